import test from 'node:test';
import assert from 'node:assert/strict';
import { reverse } from '../../../web/ledger/engine/entries.reverse.js';
import { post, saveDraft } from '../../../web/ledger/engine/entries.js';
import { trialBalance } from '../../../web/ledger/engine/reports.trial.js';
import { booksOf, enter, idOf, NOW, WHO } from './fixture.js';

const LATER = '2026-04-03T12:00:00.000Z';

test('reversing posts an entry with every debit and credit swapped and marks the first reversed', () => {
  const books = booksOf({}, '2026-01-05 Sale: Dr 1000 100 (deposit), Cr 4000 100');
  const sale = books.entries[0];
  sale.ref = 'INV-7';
  const reversal = reverse(books, sale.id, '2026-01-20', WHO, LATER);
  assert.equal(books.entries.at(-1), reversal);
  assert.deepEqual([reversal.status, reversal.no, reversal.date, reversal.ref, reversal.memo, reversal.source, reversal.reverses],
    ['posted', 2, '2026-01-20', 'INV-7', 'Reverses entry 1: Sale', 'reversal', sale.id]);
  assert.deepEqual(reversal.lines, [
    { acct: idOf(books, '1000'), debit: 0, credit: 100, memo: 'deposit' }, { acct: idOf(books, '4000'), debit: 100, credit: 0, memo: '' }]);
  assert.equal(sale.reversedBy, reversal.id);
  assert.equal(reversal.created, LATER);
  assert.deepEqual(books.log.slice(-2).map((line) => [line.act, line.ref, line.text]), [
    ['post', '2', 'Posted entry 2, Jan 20, 2026, $100.00: Reverses entry 1: Sale'],
    ['reverse', '1', 'Entry 1 reversed by entry 2, Jan 20, 2026'],
  ]);
  assert.equal(trialBalance(books, '2026-12-31').rows.every((row) => row.debit === 0 && row.credit === 0), true);
});

test('a reversal takes the memo given and may be dated before the entry', () => {
  const books = booksOf({}, '2026-03-05 Rent: Dr 6500 500, Cr 1000 500');
  const reversal = reverse(books, books.entries[0].id, '2026-02-01', WHO, NOW, { memo: 'Wrong month' });
  assert.deepEqual([reversal.memo, reversal.date], ['Wrong month', '2026-02-01']);
  const plain = booksOf({});
  const entry = enter(plain, '2026-03-05 : Dr 6500 5, Cr 1000 5');
  assert.equal(reverse(plain, entry.id, '2026-03-06', WHO, NOW).memo, 'Reverses entry 1');
});

test('the reversal of a labor line negates its hours and keeps its job', () => {
  const books = booksOf({});
  const draft = saveDraft(books, { date: '2026-01-05', lines: [
    { acct: idOf(books, '6950'), debit: 240, job: 'j1', hrs: 8 }, { acct: idOf(books, '1000'), credit: 240 }] }, WHO, NOW);
  post(books, draft.id, WHO, NOW);
  const reversal = reverse(books, draft.id, '2026-01-06', WHO, NOW);
  assert.deepEqual(reversal.lines[0], { acct: idOf(books, '6950'), debit: 0, credit: 240, memo: '', job: 'j1', hrs: -8 });
});

test('reverse refuses what cannot be reversed, each with its sentence', () => {
  const books = booksOf({}, `
    2026-01-05 Sale: Dr 1000 100, Cr 4000 100
    draft 2026-01-06 Draft: Dr 1000 1, Cr 4000 1
  `);
  const [sale, draft] = books.entries;
  const cases = [
    ['an unknown entry', 'e-none', 'Only a posted entry is reversed.'],
    ['a draft', draft.id, 'Only a posted entry is reversed.'],
  ];
  for (const [what, id, message] of cases) assert.throws(() => reverse(books, id, '2026-02-01', WHO, NOW), { message }, what);
  const reversal = reverse(books, sale.id, '2026-02-01', WHO, NOW);
  assert.throws(() => reverse(books, sale.id, '2026-02-02', WHO, NOW), { message: 'Entry 1 is already reversed (by entry 2).' });
  assert.throws(() => reverse(books, reversal.id, '2026-02-02', WHO, NOW), { message: 'Entry 2 is itself a reversal; post the entry again instead.' });
  sale.reversedBy = 'e-lost';
  assert.throws(() => reverse(books, sale.id, '2026-02-02', WHO, NOW), { message: 'Entry 1 is already reversed (by entry ?).' });
});

test('an entry made by an invoice, bill or payment is reversed only when its document says linked', () => {
  const books = booksOf({}, `
    2026-01-05 Invoice: Dr 1100 100, Cr 4000 100
    2026-01-06 Bill: Dr 6500 50, Cr 2000 50
    2026-01-07 Payment: Dr 1000 100, Cr 1100 100
  `);
  const [invoice, bill, payment] = books.entries;
  books.docs = [{ id: 'd1', kind: 'invoice', no: '1001' }, { id: 'd2', kind: 'bill', no: 'V-88' }];
  invoice.doc = 'd1';
  bill.doc = 'd2';
  payment.doc = 'p1';
  assert.throws(() => reverse(books, invoice.id, '2026-02-01', WHO, NOW), { message: 'Entry 1 was made by invoice 1001: change or void it there.' });
  assert.throws(() => reverse(books, bill.id, '2026-02-01', WHO, NOW), { message: 'Entry 2 was made by bill V-88: change or void it there.' });
  assert.throws(() => reverse(books, payment.id, '2026-02-01', WHO, NOW), { message: 'Entry 3 was made by a payment: change or void it there.' });
  assert.equal(reverse(books, invoice.id, '2026-02-01', WHO, NOW, { linked: true }).status, 'posted');
});

test('a reversal must itself be postable: no closed date, no inactive account, a valid date', () => {
  const books = booksOf({}, '2026-01-05 Rent: Dr 6500 500, Cr 1000 500');
  const rent = books.entries[0];
  books.closedThrough = '2026-01-31';
  assert.throws(() => reverse(books, rent.id, '2026-01-31', WHO, NOW),
    { message: 'Its date, Jan 31, 2026, is in a closed period (the books are closed through Jan 31, 2026).' });
  assert.throws(() => reverse(books, rent.id, 'next week', WHO, NOW), { message: 'It has no date.' });
  books.closedThrough = '';
  books.accounts.find((account) => account.num === '6500').inactive = true;
  assert.throws(() => reverse(books, rent.id, '2026-02-01', WHO, NOW), { message: "Line 1's account, 6500 · Rent, is inactive." });
  assert.deepEqual([books.entries.length, rent.reversedBy, books.nextNo], [1, '', 2], 'a refused reversal leaves nothing behind');
});
