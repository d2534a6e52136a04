import test from 'node:test';
import assert from 'node:assert/strict';
import { generalLedger } from '../../../web/ledger/engine/reports.gl.js';
import { booksOf, idOf } from './fixture.js';
import { julyBooks } from './reports-fixtures.js';

const summary = (account) => [account.num, account.opening, account.lines.map((line) => [line.date, line.debit, line.credit, line.balance]), account.debit, account.credit, account.closing];

test('the general ledger opens each account at the period\'s start, income and expense from the fiscal year\'s', () => {
  const books = julyBooks();
  const ledger = generalLedger(books, '2026-02-01', '2026-03-31');
  assert.deepEqual([ledger.kind, ledger.title, ledger.sub, ledger.fyStart], ['gl', 'General ledger', 'Keel Works · Feb 1, 2026 to Mar 31, 2026', '2025-07-01']);
  assert.deepEqual(ledger.accounts.map(summary), [
    ['1000', 5075, [], 0, 0, 5075], ['1100', 2500, [], 0, 0, 2500], ['1300', 400, [], 0, 0, 400], ['2000', 1200, [], 0, 0, 1200],
    ['2100', 0, [['2026-02-10', 0, 60, 60]], 0, 60, 60], ['3000', 5000, [], 0, 0, 5000],
    ['4000', 2500, [], 0, 0, 2500], ['5000', 800, [], 0, 0, 800], ['6500', 900, [], 0, 0, 900],
    ['6850', 0, [['2026-02-10', 60, 0, 60]], 60, 0, 60], ['7000', 15, [], 0, 0, 15], ['8000', 40, [], 0, 0, 40],
  ]);
  const lunch = ledger.accounts.find((account) => account.num === '6850').lines[0];
  const cardLine = ledger.accounts.find((account) => account.num === '2100').lines[0];
  assert.deepEqual([lunch.memo, cardLine.memo, lunch.no, lunch.ref], ['client lunch', 'Lunch on the card', 9, '']);
  assert.equal(lunch.entry, books.entries[8].id);
});

test('a general ledger from the first day of the fiscal year opens income and expense at zero', () => {
  const ledger = generalLedger(julyBooks(), '2025-07-01', '2025-08-31', []);
  assert.deepEqual(ledger.accounts, [], 'an empty list of accounts shows none');
  const sales = generalLedger(julyBooks(), '2025-07-01', '2025-08-31').accounts.find((account) => account.num === '4000');
  assert.deepEqual(summary(sales), ['4000', 0, [['2025-08-15', 0, 2500, 2500]], 0, 2500, 2500]);
});

test('with a January year, a ledger from June opens income and expense with January to May', () => {
  const books = booksOf({}, `
    2025-12-20 Last year: Dr 1000 70, Cr 4000 70
    2026-01-10 Sale: Dr 1000 100, Cr 4000 100
    2026-05-31 Sale: Dr 1000 20, Cr 4000 20
    2026-06-01 Sale: Dr 1000 5, Cr 4000 5
  `);
  const [checking, sales] = generalLedger(books, '2026-06-01', '2026-06-30').accounts;
  assert.deepEqual(summary(checking), ['1000', 190, [['2026-06-01', 5, 0, 195]], 5, 0, 195]);
  assert.deepEqual(summary(sales), ['4000', 120, [['2026-06-01', 0, 5, 125]], 0, 5, 125]);
});

test('the running balance of income goes on across the end of the fiscal year', () => {
  const books = julyBooks();
  const [account] = generalLedger(books, '2026-06-01', '2026-07-31', [idOf(books, '4000')]).accounts;
  assert.deepEqual(summary(account), ['4000', 2500, [['2026-07-02', 0, 300, 2800]], 0, 300, 2800]);
});

test('lines come in date order, then entry number, whatever order they were posted in', () => {
  const books = booksOf({}, `
    2026-03-05 Third by date: Dr 1000 3, Cr 4000 3
    2026-03-01 First by date: Dr 1000 1, Cr 4000 1
    2026-03-05 Fourth by date: Dr 1000 4, Cr 4000 4
    2026-03-02 Second by date: Dr 1000 2, Cr 4000 2
  `);
  const [checking] = generalLedger(books, '2026-03-01', '2026-03-31', [idOf(books, '1000')]).accounts;
  assert.deepEqual(checking.lines.map((line) => [line.no, line.memo, line.balance]),
    [[2, 'First by date', 1], [4, 'Second by date', 3], [1, 'Third by date', 6], [3, 'Fourth by date', 10]]);
});

test('an account asked for is shown even with no lines and no opening balance; unasked ones are left out', () => {
  const books = julyBooks();
  const ledger = generalLedger(books, '2026-02-01', '2026-03-31', [idOf(books, '6900'), 'a-not-in-the-chart', idOf(books, '1000')]);
  assert.deepEqual(ledger.accounts.map(summary), [['1000', 5075, [], 0, 0, 5075], ['6900', 0, [], 0, 0, 0]]);
  assert.deepEqual(Object.keys(ledger.accounts[0]), ['acct', 'num', 'name', 'type', 'opening', 'lines', 'debit', 'credit', 'closing']);
});
