import { test } from 'node:test';
import assert from 'node:assert/strict';
import { importPlan } from '../../../web/ledger/engine/import-plan.js';
import { byNumber, generalBooks, sheet } from './import-fixtures.js';

// Each entry as [date, ref, memo, [[account text, debit, credit], …]], and mixed when set.
const shape = (plan) =>
  plan.entries.map((entry) => {
    const cells = [entry.date, entry.ref, entry.memo, entry.lines.map((each) => [each.text, each.debit, each.credit])];
    return entry.mixed ? cells.concat('mixed') : cells;
  });

test('without an entry column, a new entry starts each time the running total is back to zero', () => {
  const rows = [
    ['Date', 'Account', 'Debit', 'Credit'],
    ['2026-01-05', 'Checking', '100', ''],
    ['2026-01-05', 'Sales', '', '100'],
    ['2026-01-05', 'Rent', '50', ''],
    ['2026-01-05', 'Checking', '', '50'],
  ];
  assert.deepEqual(shape(importPlan(generalBooks(), 'entries', rows)), [
    ['2026-01-05', '', '', [['Checking', 100, 0], ['Sales', 0, 100]]],
    ['2026-01-05', '', '', [['Rent', 50, 0], ['Checking', 0, 50]]],
  ]);
});

test('without an entry column, a change of date or reference starts a new entry even when unbalanced', () => {
  const rows = [
    ['Date', 'Ref', 'Account', 'Amount'],
    ['2026-01-05', 'A1', 'Checking', '100'],
    ['2026-01-06', 'C3', 'Sales', '-60'],
    ['', '', 'Sales', '-40'],
    ['', 'B7', 'Rent', '10'],
    ['', '', 'Checking', '-10'],
  ];
  assert.deepEqual(shape(importPlan(generalBooks(), 'entries', rows)), [
    ['2026-01-05', 'A1', '', [['Checking', 100, 0]]],
    ['2026-01-06', 'C3', '', [['Sales', 0, 60], ['Sales', 0, 40]]],
    ['', 'B7', '', [['Rent', 10, 0], ['Checking', 0, 10]]],
  ]);
});

test('with an entry column, rows are gathered by their key and a row with no key stays in the entry', () => {
  const rows = [
    ['Entry', 'Date', 'Account', 'Debit', 'Credit'],
    ['1', '2026-01-05', 'Checking', '100', ''],
    ['1', '2026-01-05', 'Sales', '', '60'],
    ['', '2026-01-05', 'Services', '', '40'],
    ['2', '2026-01-06', 'Rent', '75', ''],
    ['2', '2026-01-07', 'Checking', '', '75'],
  ];
  assert.deepEqual(shape(importPlan(generalBooks(), 'entries', rows)), [
    ['2026-01-05', '', '', [['Checking', 100, 0], ['Sales', 0, 60], ['Services', 0, 40]]],
    ['2026-01-06', '', '', [['Rent', 75, 0], ['Checking', 0, 75]], 'mixed'],
  ]);
});

test('a journal exported with a heading line per entry takes each heading’s date, number and memo', () => {
  const company = generalBooks();
  const rows = sheet(`
Harbor Supply,,,,,
Journal,,,,,
"January 1 - 31, 2026",,,,,
Date,Num,Memo,Account,Debit,Credit
01/03/2026,JE-101,Owner puts in money,,,
,,,1000 · Checking,"5,000.00",
,,,3000 · Owners' capital,,"5,000.00"
,,,Total,"5,000.00","5,000.00"
01/04/2026,JE-102,Truck bought on a loan,,,
,,,1510 · Vehicles,"12,000.00",
,,,2700 · Notes payable,,"10,000.00"
,,,1000 · Checking,,"2,000.00"
,,,Total,"12,000.00","12,000.00"
01/31/2026,JE-103,Nothing but a heading,,,
01/31/2026,JE-104,Depreciation,,,
,,,6200 · Depreciation,250.00,
,,,1590 · Accumulated depreciation,,200.00
,,,Total,250.00,200.00
,,,,,
Total,,,,"17,250.00","17,200.00"
`);
  const plan = importPlan(company, 'entries', rows);
  assert.equal(plan.header, 3);
  assert.deepEqual(plan.cols, { date: 0, entry: 1, memo: 2, acct: 3, debit: 4, credit: 5 });
  assert.deepEqual(shape(plan), [
    ['2026-01-03', '', 'Owner puts in money', [['1000 · Checking', 5000, 0], ["3000 · Owners' capital", 0, 5000]]],
    ['2026-01-04', '', 'Truck bought on a loan', [['1510 · Vehicles', 12000, 0], ['2700 · Notes payable', 0, 10000], ['1000 · Checking', 0, 2000]]],
    ['2026-01-31', '', 'Depreciation', [['6200 · Depreciation', 250, 0], ['1590 · Accumulated depreciation', 0, 200]]],
  ]);
  const accounts = plan.entries[1].lines.map((each) => each.acct);
  assert.deepEqual(accounts, [byNumber(company, '1510').id, byNumber(company, '2700').id, byNumber(company, '1000').id]);
  assert.deepEqual([plan.unknown, plan.skipped, plan.rows], [[], [], 7]);
});

test('a heading line with neither an entry number nor a readable date is skipped', () => {
  const rows = [
    ['Entry', 'Date', 'Memo', 'Account', 'Amount'],
    ['7', '2026-02-01', 'Payroll', '', ''],
    ['', '', 'a note line', '', ''],
    ['7', '2026-02-01', '', 'Wages', '900'],
    ['', '', '', 'Checking', '-900'],
    ['', 'pending', 'Accrual', '', ''],
  ];
  const plan = importPlan(generalBooks(), 'entries', rows);
  assert.deepEqual(shape(plan), [['2026-02-01', '', 'Payroll', [['Wages', 900, 0], ['Checking', 0, 900]]]]);
  assert.deepEqual([plan.skipped, plan.rows], [[], 2]);
});

test('a heading line without an entry column starts an entry that takes the next row whatever its date', () => {
  const rows = [
    ['Date', 'Memo', 'Account', 'Debit', 'Credit'],
    ['2026-02-01', 'Payroll', '', '', ''],
    ['2026-02-02', '', 'Wages', '900', ''],
    ['', '', 'Checking', '', '900'],
  ];
  assert.deepEqual(shape(importPlan(generalBooks(), 'entries', rows)), [['2026-02-01', '', 'Payroll', [['Wages', 900, 0], ['Checking', 0, 900]], 'mixed']]);
});

test('an entry takes its date, reference and memo from the first row that has them', () => {
  const rows = [
    ['Entry', 'Date', 'Ref', 'Description', 'Account', 'Line memo', 'Amount'],
    ['5', '', '', '', 'Checking', 'first', '-20'],
    ['5', 'Feb 3, 2026', 'INV-9', 'Supplies run', 'Supplies', 'second', '20'],
    ['5', '2026-02-03', 'INV-10', 'Other words', 'Supplies', '', '0'],
  ];
  const plan = importPlan(generalBooks(), 'entries', rows);
  assert.deepEqual(shape(plan), [['2026-02-03', 'INV-9', 'Supplies run', [['Checking', 0, 20], ['Supplies', 20, 0], ['Supplies', 0, 0]]]]);
  assert.deepEqual(plan.entries[0].lines.map((each) => each.memo), ['first', 'second', '']);
});

test('a date that cannot be read is noted while its entry has no date yet, and the entry comes in undated', () => {
  const rows = [
    ['Entry', 'Date', 'Account', 'Amount'],
    ['1', '31.13.2026', 'Checking', '10'],
    ['1', 'soon', 'Sales', '-10'],
    ['2', '2026-03-01', 'Checking', '5'],
    ['2', 'later', 'Sales', '-5'],
  ];
  const plan = importPlan(generalBooks(), 'entries', rows);
  assert.deepEqual(plan.skipped, ['Row 2: a date it cannot read (31.13.2026)', 'Row 3: a date it cannot read (soon)']);
  assert.deepEqual(plan.entries.map((entry) => entry.date), ['', '2026-03-01']);
});

test('rows naming a total are left out, and the accounts the chart lacks are counted per line', () => {
  const rows = [
    ['Date', 'Account', 'Debit', 'Credit'],
    [46000, 'Consulting income', '', '300'],
    [46000, 'Checking', '300', ''],
    [46001, 'consulting INCOME', '', '50'],
    [46001, 'Expenses:Office:Toner', '50', ''],
    ['', 'TOTAL', '350', '350'],
    ['', 'Totals for January', '350', '350'],
  ];
  const plan = importPlan(generalBooks(), 'entries', rows);
  assert.deepEqual(plan.entries.map((entry) => entry.date), ['2025-12-09', '2025-12-10']);
  assert.deepEqual(plan.unknown, [
    { text: 'Consulting income', num: '', name: 'Consulting income', type: 'expense', count: 2 },
    { text: 'Expenses:Office:Toner', num: '', name: 'Toner', type: 'expense', count: 1 },
  ]);
  assert.deepEqual(plan.entries[1].lines.map((each) => each.acct), ['?consulting income', '?expenses:office:toner']);
  assert.equal(plan.rows, 4);
});

test('an amount that cannot be read counts as nothing, and a line without an account keeps its figure', () => {
  const rows = [
    ['Date', 'Account', 'Debit', 'Credit', 'Amount'],
    ['2026-01-05', 'Checking', 'n/a', '', '12'],
    ['2026-01-05', '', '', '12', ''],
  ];
  const plan = importPlan(generalBooks(), 'entries', rows);
  assert.deepEqual(shape(plan), [['2026-01-05', '', '', [['Checking', 12, 0], ['', 0, 12]]]]);
  assert.equal(plan.entries[0].lines[1].acct, '');
});
