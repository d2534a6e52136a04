import test from 'node:test';
import assert from 'node:assert/strict';
import { problems, totals, verify } from '../../../web/ledger/engine/checks.js';
import { clean } from '../../../web/ledger/engine/clean.js';
import { booksOf, idOf } from './fixture.js';

test('totals sums in cents and gives the difference, debits less credits', () => {
  const entry = { lines: [{ debit: 0.1, credit: 0 }, { debit: 0.2, credit: 0 }, { debit: 0, credit: 0.3 }, { debit: 0, credit: 0.05 }] };
  assert.deepEqual(totals(entry), { debit: 0.3, credit: 0.35, diff: -0.05 });
  assert.ok(Object.is(totals({ lines: [{ debit: 5, credit: 0 }, { debit: 0, credit: 5 }] }).diff, 0));
});

test('problems lists everything that keeps an entry from posting, in order', () => {
  const books = booksOf({});
  books.accounts.find((account) => account.num === '6500').inactive = true;
  const line = (num, debit, credit) => ({ acct: num ? idOf(books, num) : '', debit, credit, memo: '' });
  const cases = [
    ['an entry that can post', { date: '2026-01-05', lines: [line('1000', 10, 0), line('4000', 0, 10)] }, []],
    ['an empty first line and a line with only an account', { date: '2026-01-05', lines: [line('', 0, 0), line('1000', 0, 0)] },
      ['It needs at least two lines.', 'Line 1 has no amount.', 'It has no amounts.']],
    ['no date and one line', { date: '', lines: [line('1000', 5, 0)] },
      ['It has no date.', 'It needs at least two lines.', 'Debits (5.00) and credits (0.00) differ by 5.00.']],
    ['a line with no account, one outside the chart, one inactive', { date: '2026-01-05', lines: [
      line('', 1, 0), { acct: 'a-gone', debit: 1, credit: 0, memo: '' }, line('6500', 0, 2)] },
    ['Line 1 has no account.', "Line 2's account is not in the chart of accounts.", "Line 3's account, 6500 · Rent, is inactive."]],
    ['a line with both sides', { date: '2026-01-05', lines: [line('1000', 5, 5), line('4000', 0, 0)] },
      ['Line 1 has both a debit and a credit.', 'Line 2 has no amount.']],
    ['credits above debits', { date: '2026-01-05', lines: [line('1000', 1000, 0), line('4000', 0, 1234.56)] },
      ['Debits (1,000.00) and credits (1,234.56) differ by 234.56.']],
  ];
  for (const [what, entry, expected] of cases) assert.deepEqual(problems(books, entry), expected, what);
});

test('problems counts only the lines in use when it numbers them', () => {
  const books = booksOf({});
  const entry = { date: '2026-01-05', lines: [
    { acct: '', debit: 0, credit: 0, memo: 'a note only' }, { acct: idOf(books, '1000'), debit: 5, credit: 0, memo: '' },
    { acct: '', debit: 0, credit: 5, memo: '' }] };
  assert.deepEqual(problems(books, entry), ['Line 2 has no account.']);
});

test('problems refuses a date on or before the closed-through date', () => {
  const books = booksOf({});
  books.closedThrough = '2026-03-31';
  const lines = [{ acct: idOf(books, '1000'), debit: 5, credit: 0 }, { acct: idOf(books, '4000'), debit: 0, credit: 5 }];
  assert.deepEqual(problems(books, { date: '2026-03-31', lines }),
    ['Its date, Mar 31, 2026, is in a closed period (the books are closed through Mar 31, 2026).']);
  assert.deepEqual(problems(books, { date: '2026-04-01', lines }), []);
});

test('verify reports damaged posted entries in stored order and ignores drafts', () => {
  const books = clean({ companies: [{
    id: 'c1', accounts: [{ id: 'a1', type: 'bank' }, { id: 'a2', type: 'income', inactive: true }], closedThrough: '2026-12-31',
    entries: [
      { status: 'posted', no: 1, date: '2026-01-01', lines: [{ acct: 'a1', debit: 5 }, { acct: 'a2', credit: 5 }] },
      { status: 'posted', no: 2, date: '', lines: [{ acct: 'a1', debit: 5 }, { acct: 'a9', credit: 4 }] },
      { status: 'posted', no: 1, date: '2026-01-03', lines: [{ acct: '', debit: 5 }, { acct: 'a1', credit: 5 }] },
      { status: 'draft', date: '', lines: [{ acct: 'zz', debit: 5 }] },
      { status: 'posted', no: 1, date: '2026-01-04', lines: [{ acct: 'a1', debit: 5 }, { acct: 'a1', credit: 5 }] },
    ],
  }] }).companies[0];
  assert.deepEqual(verify(books), [
    'Entry 2 does not balance.', 'Entry 2 names an account that is not in the chart.', 'Entry 2 has no date.',
    'Entry 1 names an account that is not in the chart.', 'Entry number 1 is used twice.',
    'Entry number 1 is used twice.',
  ]);
});
