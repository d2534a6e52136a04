import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FIELDS, KINDS } from '../../../web/ledger/engine/import-fields.js';
import { findHeader, guessColumns, layoutSignature, rememberColumns } from '../../../web/ledger/engine/import-columns.js';
import { generalBooks, sheet } from './import-fixtures.js';

test('KINDS offers the four kinds of sheet in order with their descriptions', () => {
  assert.deepEqual(Object.entries(KINDS), [
    ['accounts', 'A chart of accounts'],
    ['entries', 'Journal entries (balanced lines)'],
    ['register', "One account's register (bank, card, cash)"],
    ['opening', 'Opening balances'],
  ]);
});

test('FIELDS lists each kind’s fields in order with their labels', () => {
  const keys = Object.fromEntries(Object.entries(FIELDS).map(([kind, fields]) => [kind, fields.map((each) => each.key)]));
  assert.deepEqual(keys, {
    accounts: ['num', 'name', 'type', 'desc'],
    entries: ['date', 'entry', 'ref', 'memo', 'acct', 'lmemo', 'debit', 'credit', 'amount'],
    register: ['date', 'ref', 'memo', 'acct', 'in', 'out', 'amount'],
    opening: ['acct', 'debit', 'credit', 'balance'],
  });
  assert.equal(FIELDS.entries.find((each) => each.key === 'amount').label, 'Amount (+ debit, - credit)');
  assert.equal(FIELDS.register.find((each) => each.key === 'acct').label, 'Account (the other side)');
});

// [kind, heading as the sheet writes it, the field it is found by, or '' for none]
const HEADINGS = [
  ['accounts', 'Account No.', 'num'],
  ['accounts', 'acct#', 'num'],
  ['accounts', 'Code', 'num'],
  ['accounts', 'Account', 'name'],
  ['accounts', 'Account  Name', 'name'],
  ['accounts', 'Description of account', 'name'],
  ['accounts', 'Title', 'name'],
  ['accounts', 'Account Type', 'type'],
  ['accounts', 'Detail type', 'type'],
  ['accounts', 'Notes', 'desc'],
  ['accounts', 'Balance', ''],
  ['entries', 'Transaction date', 'date'],
  ['entries', 'JE #', 'entry'],
  ['entries', 'Txn ID', 'entry'],
  ['entries', 'No.', 'entry'],
  ['entries', 'Check no', 'ref'],
  ['entries', 'Description', 'memo'],
  ['entries', 'Line description', 'lmemo'],
  ['entries', 'Split memo', 'lmemo'],
  ['entries', 'GL', 'acct'],
  ['entries', 'Category', 'acct'],
  ['entries', 'Dr.', 'debit'],
  ['entries', 'Credits', 'credit'],
  ['entries', 'Net', 'amount'],
  ['entries', 'Amount due', ''],
  ['register', 'Posting Date', 'date'],
  ['register', 'Check Number', 'ref'],
  ['register', 'Doc no.', 'ref'],
  ['register', 'Payee', 'memo'],
  ['register', 'Class', 'acct'],
  ['register', 'Deposits', 'in'],
  ['register', 'Receipts', 'in'],
  ['register', 'Withdrawals', 'out'],
  ['register', 'Charges', 'out'],
  ['register', 'Debit', 'out'],
  ['register', 'Credit', 'in'],
  ['register', 'Running balance', ''],
  ['opening', 'GL', 'acct'],
  ['opening', 'Account name', 'acct'],
  ['opening', 'DR', 'debit'],
  ['opening', 'Debits', ''],
  ['opening', 'Closing balance', 'balance'],
  ['opening', 'Amount', 'balance'],
];

test('guessColumns finds each field by the heading rule of its kind', () => {
  for (const [kind, heading, expected] of HEADINGS) {
    const cols = guessColumns(undefined, kind, [[heading]], 0);
    const found = Object.keys(cols).find((key) => cols[key] === 0) || '';
    assert.equal(found, expected, kind + ': ' + heading);
  }
});

test('guessColumns gives a column to the earlier field when two fields would take it', () => {
  // "Account number" is the register's Ref (it holds num) before it could be its Account.
  assert.deepEqual(guessColumns(undefined, 'register', [['Date', 'Account number', 'Amount']], 0), { date: 0, ref: 1, amount: 2 });
  // Description is exactly the Memo heading, Account the Account field.
  assert.deepEqual(guessColumns(undefined, 'entries', [['Description', 'Account', 'Debit', 'Credit']], 0), {
    memo: 0, acct: 1, debit: 2, credit: 3,
  });
  // A second Date column is left over: a column serves one field, a field one column.
  assert.deepEqual(guessColumns(undefined, 'entries', [['Date', 'Due date', 'Account']], 0), { date: 0, acct: 2 });
});

test('guessColumns cleans headings: no-break spaces, runs of spaces and case do not matter', () => {
  assert.deepEqual(guessColumns(undefined, 'entries', [['  DATE ', 'Line\u00a0 Memo', 'ACCOUNT']], 0), { date: 0, lmemo: 1, acct: 2 });
});

test('findHeader takes the row under a title block that has the most headings', () => {
  const rows = sheet(`
Harbor Supply general journal,,,
For January 2026,,,
Date,Account,Debit,Credit
2026-01-05,Checking,100,
`);
  assert.equal(findHeader('entries', rows), 2);
});

test('findHeader needs two headings in a row; otherwise it takes the first row with anything in it', () => {
  assert.equal(findHeader('entries', [[], ['', '  '], ['Account'], ['Checking']]), 2);
  assert.equal(findHeader('entries', [[], [0, ''], ['Account']]), 1, 'a number is something in a row');
  assert.equal(findHeader('entries', []), 0);
  assert.equal(findHeader('entries', [[''], ['']]), 0);
});

test('findHeader counts text cells only, the first row on a tie, and looks at the first ten rows', () => {
  assert.equal(findHeader('entries', [['Date', 'Memo'], ['Date', 'Account']]), 0);
  assert.equal(findHeader('opening', [['Account', 45123, 46000], ['Account', 'Debit']]), 1);
  const late = Array.from({ length: 10 }, () => ['title']).concat([['Date', 'Account', 'Debit']]);
  assert.equal(findHeader('entries', late), 0);
});

test('the layout signature is the kind and every heading in lower case', () => {
  assert.equal(layoutSignature('entries', [['x'], ['Date', ' Entry ', 'ACCOUNT', 'Debit', 'Credit']], 1), 'entries|date|entry|account|debit|credit');
});

test('rememberColumns keeps the matches as the user left them for the next sheet laid out the same way', () => {
  const company = generalBooks();
  const first = [['Date', 'Account', 'Debit', 'Credit', 'Note']];
  const chosen = { date: 0, acct: 1, debit: 3, credit: 2, lmemo: 4 };
  rememberColumns(company, 'entries', first, 0, chosen);
  chosen.memo = 4;
  assert.deepEqual(company.maps['entries|date|account|debit|credit|note'], { header: 0, cols: { date: 0, acct: 1, debit: 3, credit: 2, lmemo: 4 } });
  const second = [['Ledger export'], ['DATE', 'account', 'DEBIT', 'Credit', 'note'], ['2026-01-01', 'Checking', 5, '', '']];
  assert.deepEqual(guessColumns(company, 'entries', second, 1), { date: 0, acct: 1, debit: 3, credit: 2, lmemo: 4 });
  // The same headings as another kind, or in another order, are another layout.
  assert.deepEqual(guessColumns(company, 'opening', first, 0), { acct: 1, debit: 2, credit: 3 });
  assert.deepEqual(guessColumns(company, 'entries', [['Account', 'Date', 'Debit', 'Credit', 'Note']], 0), { date: 1, acct: 0, debit: 2, credit: 3 });
});

test('rememberColumns replaces what was kept for the layout, including columns taken away', () => {
  const company = generalBooks();
  const rows = [['Date', 'Account', 'Amount']];
  rememberColumns(company, 'entries', rows, 0, { date: 0, acct: 1, amount: 2 });
  rememberColumns(company, 'entries', rows, 0, { date: 0, acct: 1, amount: -1 });
  assert.deepEqual(guessColumns(company, 'entries', rows, 0), { date: 0, acct: 1, amount: -1 });
  assert.equal(Object.keys(company.maps).length, 1);
});
