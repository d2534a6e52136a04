import { test } from 'node:test';
import assert from 'node:assert/strict';
import { guessKind } from '../../../web/ledger/app/import-guess.js';

test('guessKind reads the kind of sheet from the words of its first rows', () => {
  const cases = [
    [[['Number', 'Name', 'Type']], 'accounts'],
    [[['Acct', 'Title', 'Class']], 'accounts'],
    [[['Date', 'Description', 'Deposit', 'Withdrawal']], 'register'],
    [[['Date', 'Payee', 'Payment']], 'register'],
    [[['When', 'Money in', 'Money out']], 'register'],
    [[['Account', 'Balance']], 'opening'],
    [[['Date', 'Account', 'Debit', 'Credit']], 'entries'],
    [[['Date', 'Entry', 'GL', 'Amount']], 'entries'],
    [[['Date', 'Journal', 'Account', 'Net']], 'entries'],
    [[['Date', 'Description', 'Amount']], 'register'],
    // A type heading beside amounts is not a chart: the register's and journal's rules decide.
    [[['Date', 'Type', 'Account', 'Debit', 'Credit']], 'entries'],
    // "Prototype" holds "type" only inside a word.
    [[['Prototype', 'Name']], 'entries'],
    // A dated balance list is a register, not opening balances.
    [[['Date', 'Balance', 'Description']], 'register'],
  ];
  for (const [rows, kind] of cases) assert.equal(guessKind(rows, 'entries'), kind, JSON.stringify(rows));
});

test('guessKind keeps the kind chosen when no rule applies', () => {
  assert.equal(guessKind([['Who', 'What']], 'opening'), 'opening');
  assert.equal(guessKind([], 'accounts'), 'accounts');
});

test('guessKind looks at the first ten rows only, through title rows and numbers', () => {
  const titled = [['Keystone Fabrication'], ['Chart exported 2026'], [], ['Number', 'Name', 'Type'], [1000, 'Checking', 'Bank']];
  assert.equal(guessKind(titled, 'entries'), 'accounts');
  const late = [...Array.from({ length: 10 }, () => ['x']), ['Account', 'Balance']];
  assert.equal(guessKind(late, 'register'), 'register');
});
