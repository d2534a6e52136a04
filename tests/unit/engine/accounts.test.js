import test from 'node:test';
import assert from 'node:assert/strict';
import { addAccount, removeAccount, updateAccount, usedBy } from '../../../web/ledger/engine/accounts.js';
import { accountNumbered, booksOf, NOW, WHO } from './fixture.js';

test('addAccount cleans the fields, gives a new id, appends and logs it', () => {
  const books = booksOf({});
  const account = addAccount(books, { id: 'a-mine', num: ' 1060 ', name: ' Payroll account ', type: 'bank', desc: 'For wages' }, WHO, NOW);
  assert.notEqual(account.id, 'a-mine');
  assert.deepEqual({ ...account, id: '' }, { id: '', num: '1060', name: 'Payroll account', type: 'bank', desc: 'For wages', inactive: false });
  assert.equal(books.accounts.at(-1), account);
  assert.deepEqual(books.log.at(-1), { at: NOW, by: WHO, act: 'account', ref: '1060', text: 'Added account 1060 · Payroll account (Bank)' });
  const unnamed = addAccount(books, { type: 'nonsense' }, WHO, NOW);
  assert.equal(books.log.at(-1).text, 'Added account (no name) (Expense)');
  assert.equal(unnamed.num, '');
});

test('addAccount refuses a number another account has, compared exactly', () => {
  const books = booksOf({});
  assert.throws(() => addAccount(books, { num: '1000', name: 'Again' }, WHO, NOW), { message: 'Account number 1000 is already used.' });
  assert.equal(addAccount(books, { num: '1000.0', name: 'Close but different' }, WHO, NOW).num, '1000.0');
  addAccount(books, { name: 'No number' }, WHO, NOW);
  assert.equal(addAccount(books, { name: 'Another without' }, WHO, NOW).num, '', 'accounts without numbers never clash');
});

test('updateAccount logs each changed field in order, in its own words', () => {
  const books = booksOf({});
  const checking = accountNumbered(books, '1000');
  updateAccount(books, checking.id, { num: '1001', name: 'Main checking', type: 'card', desc: 'First Bank', inactive: true }, WHO, NOW);
  assert.deepEqual({ ...checking, id: '' }, { id: '', num: '1001', name: 'Main checking', type: 'card', desc: 'First Bank', inactive: true });
  assert.deepEqual(books.log.at(-1), {
    at: NOW, by: WHO, act: 'account', ref: '1001',
    text: 'Account 1000 · Checking: number "1000" to "1001", name "Checking" to "Main checking", type Bank to Credit card, '
      + 'description "" to "First Bank", inactive no to yes',
  });
});

test('updateAccount that changes nothing logs nothing, and cleaning applies to the changes', () => {
  const books = booksOf({});
  const checking = accountNumbered(books, '1000');
  const lines = books.log.length;
  assert.equal(updateAccount(books, checking.id, { num: '1000', name: ' Checking ' }, WHO, NOW), checking);
  assert.equal(books.log.length, lines, 'its own number is not a change');
  updateAccount(books, checking.id, { name: '', type: 'zzz' }, WHO, NOW);
  assert.deepEqual([checking.name, checking.type], ['(no name)', 'expense']);
});

test('updateAccount refuses an unknown account and a number already used', () => {
  const books = booksOf({});
  const checking = accountNumbered(books, '1000');
  assert.throws(() => updateAccount(books, 'a-none', { name: 'x' }, WHO, NOW), { message: 'No such account.' });
  assert.throws(() => updateAccount(books, checking.id, { num: '1010' }, WHO, NOW), { message: 'Account number 1010 is already used.' });
  assert.equal(checking.num, '1000');
});

test('removeAccount takes out an unused account and logs it, and says no for an unknown one', () => {
  const books = booksOf({});
  const petty = accountNumbered(books, '1050');
  assert.equal(removeAccount(books, petty.id, WHO, NOW), true);
  assert.ok(!books.accounts.includes(petty));
  assert.equal(books.log.at(-1).text, 'Removed account 1050 · Petty cash (no entries used it)');
  assert.equal(removeAccount(books, petty.id, WHO, NOW), false);
});

test('an account used by any entry, a draft included, cannot be removed', () => {
  const books = booksOf({}, 'draft - Half done: Dr 6500 10\n2026-01-05 Sale: Dr 1000 5, Cr 4000 5');
  const rent = accountNumbered(books, '6500');
  assert.throws(() => removeAccount(books, rent.id, WHO, NOW), { message: '6500 · Rent is used by entries: make it inactive instead.' });
  assert.deepEqual(usedBy(books, rent.id), [books.entries[0]]);
  assert.deepEqual(usedBy(books, accountNumbered(books, '4000').id), [books.entries[1]]);
  assert.deepEqual(usedBy(books, accountNumbered(books, '6900').id), []);
});
