import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { review, reviewSheet, updateAccount } from '../../../web/ledger/ledger-engine.js';
import { writeXlsx } from '../../../web/ledger/ledger-sheet.js';
import { pythonJSON } from '../sheet/python.js';
import { booksOf, accountNumbered, WHO, NOW } from './fixture.js';

const b = (v) => ({ v, s: 'b' });
const CPA = 'Ada Ledger';
const ask = (company, item, status, note, at) => review(company, item, status, note, CPA, 'accountant', at);

test('a new company’s review sheet shows both items waiting, with their details', () => {
  const sheet = reviewSheet(booksOf());
  assert.deepEqual(sheet, {
    name: 'Review',
    rows: [
      ['What', 'Status', 'When', 'By', 'Note'].map(b),
      ['The company', 'Waiting', '', '', 'Keel Works, fiscal year from January'],
      ['The chart of accounts', 'Waiting', '', '', '50 accounts'],
    ],
    cols: [44, 22, 18, 24, 70],
    freeze: 1,
  });
});

test('a review item approved, questioned and approved again gives three rows in that order', () => {
  const company = booksOf();
  ask(company, 'chart', 'approved', '', '2026-12-01T09:15:59.000Z');
  ask(company, 'chart', 'question', 'Why two banks?', '2026-12-02T10:00:00.000Z');
  ask(company, 'chart', 'approved', 'Fine now', '2026-12-03T11:30:00.000Z');
  assert.deepEqual(reviewSheet(company).rows.slice(2), [
    ['The chart of accounts', 'Approved', '2026-12-01 09:15', CPA, ''],
    ['The chart of accounts', 'Question', '2026-12-02 10:00', CPA, 'Why two banks?'],
    ['The chart of accounts', 'Approved', '2026-12-03 11:30', CPA, 'Fine now'],
  ]);
});

test('an item changed since it was approved gets one more row saying so, and loses it when changed back', () => {
  const company = booksOf();
  ask(company, 'chart', 'approved', '', '2026-12-01T09:15:00.000Z');
  const checking = accountNumbered(company, '1000');
  updateAccount(company, checking.id, { name: 'Main checking' }, WHO, NOW);
  assert.deepEqual(reviewSheet(company).rows.slice(2), [
    ['The chart of accounts', 'Approved', '2026-12-01 09:15', CPA, ''],
    ['The chart of accounts', 'Changed since approved', '', '', ''],
  ]);
  updateAccount(company, checking.id, { name: 'Checking' }, WHO, NOW);
  assert.equal(reviewSheet(company).rows.length, 3);
});

test('a questioned item shows its question and no changed row', () => {
  const company = booksOf();
  ask(company, 'settings', 'approved', '', '2026-12-01T09:15:00.000Z');
  company.fyStart = 7;
  ask(company, 'settings', 'question', 'Why July?', '2026-12-02T09:15:00.000Z');
  assert.deepEqual(reviewSheet(company).rows.slice(1, 3), [
    ['The company', 'Approved', '2026-12-01 09:15', CPA, ''],
    ['The company', 'Question', '2026-12-02 09:15', CPA, 'Why July?'],
  ]);
});

test('the review sheet opens in openpyxl with its frozen heading row and widths', () => {
  const company = booksOf();
  ask(company, 'chart', 'question', 'Is 1590 "contra"? <yes> & no', '2026-12-02T10:00:00.000Z');
  const path = join(mkdtempSync(join(tmpdir(), 'rezova-review-')), 'review.xlsx');
  writeFileSync(path, writeXlsx([reviewSheet(company)]));
  const view = pythonJSON(
    `import openpyxl,json,sys
ws=openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps([ws.title,ws.freeze_panes,ws.column_dimensions['E'].width,ws['E3'].value,bool(ws['A1'].font.b)]))`,
    [path],
  );
  assert.deepEqual(view, ['Review', 'A2', 70, 'Is 1590 "contra"? <yes> & no', true]);
});
