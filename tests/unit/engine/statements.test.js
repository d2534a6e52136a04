import test from 'node:test';
import assert from 'node:assert/strict';
import { profitLoss } from '../../../web/ledger/engine/reports.pl.js';
import { balanceSheet } from '../../../web/ledger/engine/reports.bs.js';
import { removeAccount } from '../../../web/ledger/engine/accounts.js';
import { clean } from '../../../web/ledger/engine/clean.js';
import { booksOf, idOf, NOW, WHO } from './fixture.js';
import { householdBooks, julyBooks } from './reports-fixtures.js';

// Rows as [kind, label, values, indent], the way they are read on the page.
const laidOut = (report) => report.rows.map((row) => [row.t, row.label, row.v, row.indent]);

test('the profit and loss for a fiscal year from July, worked out by hand', () => {
  const books = julyBooks();
  const report = profitLoss(books, '2025-07-01', '2026-06-30');
  assert.deepEqual([report.kind, report.title, report.sub, report.cols, report.net],
    ['pl', 'Profit and loss', 'Keel Works · Jul 1, 2025 to Jun 30, 2026', ['Total'], 715]);
  assert.deepEqual(laidOut(report), [
    ['h', 'Income', [], 0], ['a', 'Sales', [2500], 1], ['s', 'Total income', [2500], 0],
    ['h', 'Cost of goods sold', [], 0], ['a', 'Cost of goods sold', [800], 1], ['s', 'Total cost of goods sold', [800], 0],
    ['s', 'Gross profit', [1700], 0],
    ['h', 'Expenses', [], 0], ['a', 'Rent', [900], 1], ['a', 'Meals', [60], 1], ['s', 'Total expenses', [960], 0],
    ['s', 'Net operating income', [740], 0],
    ['h', 'Other income', [], 0], ['a', 'Interest income', [15], 1], ['s', 'Total other income', [15], 0],
    ['h', 'Other expenses', [], 0], ['a', 'Interest expense', [40], 1], ['s', 'Total other expenses', [40], 0],
    ['g', 'Net income', [715], 0],
  ]);
  const sales = report.rows[1];
  assert.deepEqual([sales.num, sales.acct], ['4000', idOf(books, '4000')]);
});

test('the profit and loss month by month has clipped month columns and a total', () => {
  const report = profitLoss(julyBooks(), '2025-07-15', '2025-10-10', { byMonth: true });
  assert.deepEqual(report.cols, ['Jul 2025', 'Aug 2025', 'Sep 2025', 'Oct 2025', 'Total']);
  assert.deepEqual(laidOut(report), [
    ['h', 'Income', [], 0], ['a', 'Sales', [0, 2500, 0, 0, 2500], 1], ['s', 'Total income', [0, 2500, 0, 0, 2500], 0],
    ['h', 'Cost of goods sold', [], 0], ['a', 'Cost of goods sold', [0, 0, 800, 0, 800], 1],
    ['s', 'Total cost of goods sold', [0, 0, 800, 0, 800], 0], ['s', 'Gross profit', [0, 2500, -800, 0, 1700], 0],
    ['h', 'Expenses', [], 0], ['a', 'Rent', [0, 0, 900, 0, 900], 1], ['s', 'Total expenses', [0, 0, 900, 0, 900], 0],
    ['s', 'Net operating income', [0, 2500, -1700, 0, 800], 0],
    ['h', 'Other income', [], 0], ['a', 'Interest income', [0, 0, 0, 15, 15], 1], ['s', 'Total other income', [0, 0, 0, 15, 15], 0],
    ['g', 'Net income', [0, 2500, -1700, 15, 815], 0],
  ]);
  assert.equal(report.net, 815);
  assert.deepEqual(profitLoss(julyBooks(), '2025-08-01', '2025-08-31', { byMonth: true }).cols, ['Total'], 'one month has only the total');
});

test('a profit and loss with nothing in it has only the net income row', () => {
  const report = profitLoss(booksOf({}), '2026-01-01', '2026-12-31');
  assert.deepEqual(laidOut(report), [['g', 'Net income', [0], 0]]);
  assert.equal(report.net, 0);
});

test('personal books read as income and spending, with no net operating income for an income account named Other income', () => {
  const report = profitLoss(householdBooks(), '2026-01-01', '2026-12-31');
  assert.equal(report.title, 'Income and spending');
  assert.deepEqual(laidOut(report), [
    ['h', 'Income', [], 0], ['a', 'Wages and salary', [2000], 1], ['a', 'Other income', [50], 1], ['s', 'Total income', [2050], 0],
    ['h', 'Spending', [], 0], ['a', 'Groceries', [150], 1], ['s', 'Total spending', [150], 0],
    ['g', 'Saved (income less spending)', [1900], 0],
  ]);
});

test('an other-expense section alone still brings the net operating income row', () => {
  const books = booksOf({}, '2026-01-05 Fee: Dr 8100 30, Cr 1000 30');
  assert.deepEqual(laidOut(profitLoss(books, '2026-01-01', '2026-12-31')), [
    ['s', 'Net operating income', [0], 0], ['h', 'Other expenses', [], 0], ['a', 'Other expenses', [30], 1],
    ['s', 'Total other expenses', [30], 0], ['g', 'Net income', [-30], 0],
  ]);
});

test('the balance sheet for a fiscal year from July, worked out by hand', () => {
  const books = julyBooks();
  const report = balanceSheet(books, '2026-03-31');
  assert.deepEqual([report.kind, report.title, report.sub, report.cols], ['bs', 'Balance sheet', 'Keel Works · as of Mar 31, 2026', ['Total']]);
  assert.deepEqual(laidOut(report), [
    ['h', 'Assets', [], 0], ['h', 'Current assets', [], 1],
    ['a', 'Checking', [5075], 2], ['a', 'Accounts receivable', [2500], 2], ['a', 'Inventory', [400], 2],
    ['s', 'Total current assets', [7975], 1], ['g', 'Total assets', [7975], 0], ['gap', '', [], 0],
    ['h', 'Liabilities and equity', [], 0], ['h', 'Current liabilities', [], 1],
    ['a', 'Accounts payable', [1200], 2], ['a', 'Credit card', [60], 2], ['s', 'Total current liabilities', [1260], 1],
    ['s', 'Total liabilities', [1260], 1],
    ['h', 'Equity', [], 1], ['a', "Owners' capital", [5000], 2], ['a', 'Retained earnings', [1000], 2], ['a', 'Net income', [715], 2],
    ['s', 'Total equity', [6715], 1], ['g', 'Total liabilities and equity', [7975], 0],
  ]);
  assert.deepEqual([report.assets, report.le, report.diff, report.net], [7975, 7975, 0, 715]);
  const retained = report.rows.find((row) => row.label === 'Retained earnings');
  assert.deepEqual([retained.num, retained.acct], ['3900', idOf(books, '3900')]);
  const yearNet = report.rows.find((row) => row.label === 'Net income');
  assert.deepEqual([yearNet.num, yearNet.acct], ['', '']);
});

test('a balance sheet with nothing posted has its headings and zero totals', () => {
  assert.deepEqual(laidOut(balanceSheet(booksOf({}), '2026-12-31')), [
    ['h', 'Assets', [], 0], ['g', 'Total assets', [0], 0], ['gap', '', [], 0],
    ['h', 'Liabilities and equity', [], 0], ['g', 'Total liabilities and equity', [0], 0],
  ]);
});

test('last year\'s income is retained earnings on this year\'s balance sheet, with no net income line', () => {
  const books = booksOf({}, '2025-06-01 Sale: Dr 1000 1000, Cr 4000 1000');
  const labels = laidOut(balanceSheet(books, '2026-06-30'));
  assert.deepEqual(labels.slice(-4), [['h', 'Equity', [], 1], ['a', 'Retained earnings', [1000], 2], ['s', 'Total equity', [1000], 1],
    ['g', 'Total liabilities and equity', [1000], 0]]);
  removeAccount(books, idOf(books, '3900'), WHO, NOW);
  const retained = balanceSheet(books, '2026-06-30').rows.find((row) => row.label === 'Retained earnings');
  assert.deepEqual([retained.v, retained.num, retained.acct], [[1000], '', '']);
});

test('personal books read as net worth, with their own words in every heading and total', () => {
  const report = balanceSheet(householdBooks(), '2026-12-31');
  assert.equal(report.title, 'Net worth');
  assert.equal(report.sub, 'Keel Home · as of Dec 31, 2026');
  assert.deepEqual(laidOut(report), [
    ['h', 'What you own', [], 0], ['h', 'Current assets', [], 1], ['a', 'Checking', [5050], 2], ['s', 'Total current assets', [5050], 1],
    ['g', 'Total what you own', [5050], 0], ['gap', '', [], 0],
    ['h', 'What you owe, and net worth', [], 0], ['h', 'Current liabilities', [], 1], ['a', 'Credit card', [150], 2],
    ['s', 'Total current liabilities', [150], 1], ['s', 'Total owed', [150], 1],
    ['h', 'Net worth', [], 1], ['a', 'Net worth from earlier years', [3000], 2], ['a', 'Saved this year', [1900], 2],
    ['s', 'Total net worth', [4900], 1], ['g', 'Total what you owe and net worth', [5050], 0],
  ]);
});

test('a posted line on an account not in the chart makes the balance sheet\'s totals differ', () => {
  const books = clean({ companies: [{ id: 'c1', accounts: [{ id: 'a1', num: '1000', name: 'Checking', type: 'bank' }], entries: [
    { status: 'posted', no: 1, date: '2026-01-01', lines: [{ acct: 'a1', debit: 40 }, { acct: 'a-lost', credit: 40 }] }] }] }).companies[0];
  const report = balanceSheet(books, '2026-12-31');
  assert.deepEqual([report.assets, report.le, report.diff], [40, 0, 40]);
});

test('a contra asset lowers its group and an owner\'s draw lowers equity', () => {
  const books = booksOf({}, `
    2026-01-02 Truck: Dr 1510 30000, Cr 2700 30000
    2026-06-30 Depreciation: Dr 6200 3000, Cr 1590 3000
    2026-07-01 Draw: Dr 3100 500, Cr 1000 500
  `);
  const rows = laidOut(balanceSheet(books, '2026-12-31'));
  assert.deepEqual(rows.filter((row) => ['Vehicles', 'Accumulated depreciation', 'Total fixed assets', "Owners' draws", 'Net income'].includes(row[1])), [
    ['a', 'Vehicles', [30000], 2], ['a', 'Accumulated depreciation', [-3000], 2], ['s', 'Total fixed assets', [27000], 1],
    ['a', "Owners' draws", [-500], 2], ['a', 'Net income', [-3000], 2],
  ]);
  assert.equal(balanceSheet(books, '2026-12-31').diff, 0);
});
