import { test } from 'node:test';
import assert from 'node:assert/strict';
import { findAccount, splitAccountText } from '../../../web/ledger/engine/import-accounts.js';
import { booksWith } from './import-fixtures.js';

const chart = () =>
  booksWith(`
1000 | Checking | bank
1010 | Savings | bank
6900 | Electric | expense
     | Petty cash | bank
2100.10 | Visa | card
`);

const nameOf = (company, text) => {
  const account = findAccount(company, text);
  return account ? account.name : undefined;
};

// [the text a sheet writes, the account it names, or undefined]
const TEXTS = [
  ['1000 · Checking', 'Checking'],
  ['1000 Checking', 'Checking'],
  ['1000 - Checking', 'Checking'],
  ['1000 – Checking', 'Checking'],
  ['1000 — Checking', 'Checking'],
  ['1000: Checking', 'Checking'],
  ['1000 | Checking', 'Checking'],
  ['checking', 'Checking'],
  ['  CHECKING\u00a0 ', 'Checking'],
  ['1000', 'Checking'],
  ['1000 Operating account', 'Checking'],
  ['9999 Savings', 'Savings'],
  ['Utilities:Electric', 'Electric'],
  ['Expenses:Utilities:Electric ', 'Electric'],
  ['Electric', 'Electric'],
  ['petty CASH', 'Petty cash'],
  ['2100.10 Visa', 'Visa'],
  ['Checking account', undefined],
  ['1000-Checking', undefined],
  ['Utilities:', undefined],
  ['', undefined],
  ['   ', undefined],
];

test('findAccount names the chart’s account by number, name, number and name, or Parent:Child', () => {
  const company = chart();
  for (const [text, expected] of TEXTS) assert.equal(nameOf(company, text), expected, JSON.stringify(text));
});

test('findAccount takes a match the user made before, while that account is still in the chart', () => {
  const company = chart();
  const savings = company.accounts.find((account) => account.name === 'Savings');
  company.acctMap['operating acct'] = savings.id;
  company.acctMap.checking = savings.id;
  assert.equal(nameOf(company, 'Operating  ACCT'), 'Savings');
  assert.equal(nameOf(company, 'Checking'), 'Savings', 'a kept match comes before the name');
  company.acctMap['operating acct'] = 'a-gone';
  assert.equal(nameOf(company, 'Operating acct'), undefined);
});

test('findAccount compares a number exactly as text', () => {
  const company = chart();
  assert.equal(nameOf(company, '01000'), undefined);
  assert.equal(nameOf(company, '2100.1'), undefined);
});

// [text, number, name] of an account to be added
const SPLITS = [
  ['4300 · Consulting income', '4300', 'Consulting income'],
  ['4300 Consulting', '4300', 'Consulting'],
  ['A-100 - Freight in', 'A-100', 'Freight in'],
  ['4300', '4300', '4300'],
  ['4300.05', '4300.05', '4300.05'],
  ['Consulting', '', 'Consulting'],
  ['Expenses:Office:Toner', '', 'Toner'],
  ['Cash on hand 2', '', 'Cash on hand 2'],
  ['Plant: ', '', 'Plant:'],
];

test('splitAccountText gives the number and name of an account a sheet names', () => {
  for (const [text, num, name] of SPLITS) assert.deepEqual(splitAccountText(text), { num, name }, text);
});
