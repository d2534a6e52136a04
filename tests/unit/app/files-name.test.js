import { test } from 'node:test';
import assert from 'node:assert/strict';
import { safeFileName, copyFileName, copyText, readCopy } from '../../../web/ledger/app/files-name.js';
import * as engine from '../../../web/ledger/ledger-engine.js';
import { makeCompany } from './fixture.js';

test('safeFileName turns each run of unsafe characters into one space and squeezes white space', () => {
  const cases = [
    ['A/B: C*', 'A B C'],
    ['A/B: C* Journal 2026-03-01', 'A B C Journal 2026-03-01'],
    ['back\\slash', 'back slash'],
    ['who?"me"<now>|', 'who me now'],
    ['  spaced \t out\n ', 'spaced out'],
    ['Plain name', 'Plain name'],
    ['::', ''],
  ];
  for (const [given, wanted] of cases) assert.equal(safeFileName(given), wanted, given);
});

test('copyFileName names a copy after the day it is saved', () => {
  assert.equal(copyFileName('2026-03-01'), 'Rezova 2026-03-01.json');
});

test('a saved copy is the books indented by one space and reads back the same', () => {
  const books = engine.blank();
  const company = makeCompany({ name: 'Copy Co' });
  books.companies.push(company);
  books.current = company.id;
  const text = copyText(books);
  assert.match(text, /^\{\n "app": "Quillmontane Rezova",\n "version": 1,/);
  const read = readCopy(text);
  assert.deepEqual(read, engine.clean(JSON.parse(text)));
  assert.equal(read.companies[0].name, 'Copy Co');
  assert.equal(read.current, company.id);
});

test('readCopy refuses text that is not JSON with the reader\'s own message', () => {
  let readerMessage = '';
  try {
    JSON.parse('not json');
  } catch (error) {
    readerMessage = error.message;
  }
  assert.throws(() => readCopy('not json'), { message: readerMessage });
});

test('readCopy refuses valid JSON without any company: it holds no books', () => {
  for (const text of ['{}', '{"companies": []}', '[]', '42', 'null']) {
    assert.throws(() => readCopy(text), { message: 'it holds no books' }, text);
  }
});

test('readCopy reads a copy that begins with a byte-order mark', () => {
  const books = engine.blank();
  books.companies.push(makeCompany());
  assert.equal(readCopy('\uFEFF' + copyText(books)).companies.length, 1);
});
