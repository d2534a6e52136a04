import { test } from 'node:test';
import assert from 'node:assert/strict';
import { isCellPaste, readPastedRow, pasteRows } from '../../../web/ledger/app/editor-paste.js';
import { editorState } from '../../../web/ledger/app/editor-lines.js';
import { makeCompany } from './fixture.js';

test('only text holding a tab or a line break inside is taken as cells', () => {
  const cases = [['1000\t50', true], ['a\nb', true], ['plain words', false], ['  trailing\n', false], ['\t\t1000\t\t', false], ['1000\t\t5', true]];
  for (const [text, expected] of cases) assert.equal(isCellPaste(text), expected, JSON.stringify(text));
});

test('a row is read by how many cells it has', () => {
  const cases = [
    [['1000', 'memo', '5', '6', 'extra'], { account: '1000', memo: 'memo', debit: '5', credit: '6' }],
    [['1000', '5', ''], { account: '1000', memo: '', debit: '5', credit: '' }],
    [['1000', '', '7'], { account: '1000', memo: '', debit: '', credit: '7' }],
    [['1000', 'office chairs', '7'], { account: '1000', memo: 'office chairs', amount: '7' }],
    [['1000', '-12'], { account: '1000', memo: '', amount: '-12' }],
    [['1000'], { account: '1000', memo: '' }],
  ];
  for (const [cells, expected] of cases) assert.deepEqual(readPastedRow(cells), expected, cells.join('|'));
});

test('two rows pasted into line 3 fill lines 3 and 4, a negative amount as a credit', () => {
  const company = makeCompany();
  const state = editorState(company, { lines: [] });
  state.lines[0].account = 'keep me';
  const count = pasteRows(company, state, 2, '6500\t1,200.00\r\nchecking\t-1200\r\n');
  assert.equal(count, 2);
  assert.equal(state.lines[0].account, 'keep me');
  assert.deepEqual([state.lines[2].account, state.lines[2].debit, state.lines[2].credit], ['6500 · Rent', '1200.00', '']);
  assert.deepEqual([state.lines[3].account, state.lines[3].debit, state.lines[3].credit], ['1000 · Checking', '', '1200.00']);
});

test('a paste past the last line adds lines, skips empty rows and drops an unreadable amount', () => {
  const company = makeCompany();
  const state = editorState(company, { lines: [] });
  const text = 'Rent\tMay rent\t900\t\n\t\t\t\nUnknown thing\tnote\tlots\t\nChecking\t\t\t900\n';
  const count = pasteRows(company, state, 3, text);
  assert.equal(count, 3);
  assert.equal(state.lines.length, 6);
  assert.deepEqual([state.lines[3].account, state.lines[3].memo, state.lines[3].debit], ['6500 · Rent', 'May rent', '900.00']);
  assert.deepEqual([state.lines[4].account, state.lines[4].memo, state.lines[4].debit, state.lines[4].credit],
    ['Unknown thing', 'note', '', '']);
  assert.deepEqual([state.lines[5].account, state.lines[5].credit], ['1000 · Checking', '900.00']);
});

test('cells copied with thousands commas in them are still read as tab-separated', () => {
  const company = makeCompany();
  const state = editorState(company, { lines: [] });
  assert.equal(pasteRows(company, state, 0, 'Rent\t1,234,567.00\nChecking\t-1,234,567.00'), 2);
  assert.deepEqual([state.lines[0].account, state.lines[0].debit], ['6500 · Rent', '1234567.00']);
  assert.deepEqual([state.lines[1].account, state.lines[1].credit], ['1000 · Checking', '1234567.00']);
});

test('a comma-separated paste is read as commas when the first line has more commas than tabs', () => {
  const company = makeCompany();
  const state = editorState(company, { lines: [] });
  assert.equal(pasteRows(company, state, 0, '6650,Gloves,25\n1000,-25'), 2);
  assert.deepEqual([state.lines[0].account, state.lines[0].memo, state.lines[0].debit], ['6650 · Supplies', 'Gloves', '25.00']);
  assert.deepEqual([state.lines[1].account, state.lines[1].credit], ['1000 · Checking', '25.00']);
});
