import test from 'node:test';
import assert from 'node:assert/strict';
import { accountBalances, fyEndOf, fyStartOf, monthsOf, sums } from '../../../web/ledger/engine/reports.js';
import { trialBalance } from '../../../web/ledger/engine/reports.trial.js';
import { removeAccount } from '../../../web/ledger/engine/accounts.js';
import { clean } from '../../../web/ledger/engine/clean.js';
import { booksOf, idOf, WHO, NOW } from './fixture.js';
import { julyBooks } from './reports-fixtures.js';

test('the fiscal year around a date follows the company\'s first month', () => {
  const july = { fyStart: 7 };
  const cases = [
    [july, '2026-03-15', '2025-07-01', '2026-06-30'], [july, '2026-07-01', '2026-07-01', '2027-06-30'],
    [july, '2026-06-30', '2025-07-01', '2026-06-30'], [{ fyStart: 1 }, '2026-12-31', '2026-01-01', '2026-12-31'],
    [{}, '2026-05-05', '2026-01-01', '2026-12-31'], [{ fyStart: 12 }, '2026-11-30', '2025-12-01', '2026-11-30'],
    [{ fyStart: 3 }, '2024-02-29', '2023-03-01', '2024-02-29'],
  ];
  for (const [company, date, start, end] of cases) {
    assert.equal(fyStartOf(company, date), start, `${company.fyStart} ${date}`);
    assert.equal(fyEndOf(company, date), end, `${company.fyStart} ${date}`);
  }
});

test('monthsOf clips the first and last months to the period and stops at 120 months', () => {
  assert.deepEqual(monthsOf('2026-01-15', '2026-03-10'), [
    { from: '2026-01-15', to: '2026-01-31', label: 'Jan 2026' }, { from: '2026-02-01', to: '2026-02-28', label: 'Feb 2026' },
    { from: '2026-03-01', to: '2026-03-10', label: 'Mar 2026' },
  ]);
  assert.deepEqual(monthsOf('2026-05-01', '2026-05-31'), [{ from: '2026-05-01', to: '2026-05-31', label: 'May 2026' }]);
  assert.deepEqual(monthsOf('2026-05-02', '2026-05-01'), []);
  const long = monthsOf('2000-01-01', '2029-12-31');
  assert.equal(long.length, 120);
  assert.deepEqual(long.at(-1), { from: '2009-12-01', to: '2009-12-31', label: 'Dec 2009' });
});

test('sums totals posted lines from..to in cents, both ends included, empty ends unbounded', () => {
  const books = julyBooks();
  const checking = idOf(books, '1000');
  assert.equal(sums(books, '', '')[checking], 100000 + 500000 - 90000 + 1500 - 4000 + 30000);
  assert.equal(sums(books, '2025-07-10', '2025-09-30')[checking], 500000 - 90000);
  assert.equal(sums(books, '2025-07-11', '2025-09-29')[checking], 0);
  assert.equal(sums(books, '', '2025-06-20')[idOf(books, '4000')], -100000);
  assert.equal(sums(books, '2026-07-02', '')[idOf(books, '4000')], -30000);
  assert.equal(sums(books, '', '')[idOf(books, '6500')], 90000, 'the draft of 9,999.00 is not counted');
  assert.equal(sums(books, '', '')[idOf(books, '6900')], undefined, 'an account no posted line names has no sum');
});

test('the trial balance shows this fiscal year\'s income and carries earlier years into retained earnings', () => {
  const balance = trialBalance(julyBooks(), '2026-03-31');
  assert.equal(balance.fyStart, '2025-07-01');
  const listed = balance.rows.filter((row) => row.debit || row.credit).map((row) => [row.num, row.debit, row.credit]);
  assert.deepEqual(listed, [
    ['1000', 5075, 0], ['1100', 2500, 0], ['1300', 400, 0], ['2000', 0, 1200], ['2100', 0, 60], ['3000', 0, 5000],
    ['3900', 0, 1000], ['4000', 0, 2500], ['5000', 800, 0], ['6500', 900, 0], ['6850', 60, 0], ['7000', 0, 15], ['8000', 40, 0],
  ]);
  assert.deepEqual([balance.debit, balance.credit, balance.diff], [9775, 9775, 0]);
  assert.equal(balance.rows.length, 50, 'every active account is listed, zero or not');
  assert.deepEqual(Object.keys(balance.rows[0]), ['acct', 'num', 'name', 'type', 'debit', 'credit']);
});

test('a company with no posted entries has a trial balance of zeros with no difference', () => {
  const balance = trialBalance(booksOf({}, 'draft 2026-01-01 Draft: Dr 1000 5, Cr 4000 5'), '2026-12-31');
  assert.equal(balance.rows.length, 50);
  assert.ok(balance.rows.every((row) => row.debit === 0 && row.credit === 0));
  assert.deepEqual([balance.debit, balance.credit, balance.diff], [0, 0, 0]);
});

test('last year\'s income shows only in retained earnings the next year', () => {
  const books = booksOf({}, '2025-06-01 Sale: Dr 1000 1000, Cr 4000 1000');
  const rows = trialBalance(books, '2026-03-31').rows;
  const row = (num) => rows.find((each) => each.num === num);
  assert.deepEqual([row('4000').debit, row('4000').credit], [0, 0]);
  assert.deepEqual([row('3900').debit, row('3900').credit], [0, 1000]);
});

test('without a retained-earnings account the trial balance adds a row for earlier years\' net income', () => {
  const books = booksOf({}, '2025-06-01 Sale: Dr 1000 1000, Cr 4000 1000');
  removeAccount(books, idOf(books, '3900'), WHO, NOW);
  const balance = trialBalance(books, '2026-03-31');
  assert.deepEqual(balance.rows.at(-1), { acct: '', num: '', name: "Retained earnings (earlier years' net income)", type: 're', debit: 0, credit: 1000 });
  assert.equal(balance.diff, 0);
  const home = booksOf({ chart: 'personal' }, '2025-06-01 Pay: Dr 1000 10, Cr 4000 10');
  removeAccount(home, idOf(home, '3900'), WHO, NOW);
  assert.equal(trialBalance(home, '2026-03-31').rows.at(-1).name, 'Net worth from earlier years');
});

test('an inactive account is left out of the trial balance only while its figure is zero', () => {
  const books = booksOf({}, '2026-01-05 Sale: Dr 1010 25, Cr 4000 25');
  books.accounts.find((account) => account.num === '1010').inactive = true;
  books.accounts.find((account) => account.num === '1050').inactive = true;
  const numbers = trialBalance(books, '2026-12-31').rows.map((row) => row.num);
  assert.ok(numbers.includes('1010'));
  assert.ok(!numbers.includes('1050'));
});

test('a posted line on an account not in the chart shows as a trial-balance difference', () => {
  const books = clean({ companies: [{ id: 'c1', accounts: [{ id: 'a1', num: '1000', type: 'bank' }], entries: [
    { status: 'posted', no: 1, date: '2026-01-01', lines: [{ acct: 'a1', debit: 40 }, { acct: 'a-lost', credit: 40 }] }] }] }).companies[0];
  const balance = trialBalance(books, '2026-12-31');
  assert.deepEqual([balance.debit, balance.credit, balance.diff], [40, 0, 40]);
});

test('account balances are in each account\'s own sense, income and expense from the fiscal year\'s start', () => {
  const books = julyBooks();
  const balances = accountBalances(books, '2026-03-31');
  assert.equal(balances[idOf(books, '1000')], 5075);
  assert.equal(balances[idOf(books, '2000')], 1200);
  assert.equal(balances[idOf(books, '4000')], 2500);
  assert.equal(balances[idOf(books, '6500')], 900);
  assert.equal(balances[idOf(books, '3900')], 0, 'the account itself holds nothing; reports carry the earlier net');
  assert.equal(Object.keys(balances).length, 50);
  assert.equal(accountBalances(books, '2026-07-02')[idOf(books, '4000')], 300);
});
