import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { parseOFX, NOT_OFX, NO_STATEMENT } from '../../../web/ledger/ledger-sheet.js';

const fixture = (name) => readFileSync(new URL(`./fixtures/${name}`, import.meta.url), 'utf8');

const checking = {
  acctId: '0012345678',
  kind: 'bank',
  type: 'CHECKING',
  balance: 10234.55,
  balanceDate: '2026-12-05',
  txns: [
    { id: '2026120101', date: '2026-12-01', amount: -1234.56, type: 'DEBIT', name: 'AT&T MOBILITY', memo: 'Phone &amp; data', check: '' },
    { id: '2026120202', date: '2026-12-02', amount: -250, type: 'CHECK', name: 'Steel Supply Co', memo: '', check: '1042' },
    { id: '2026120303', date: '2026-12-03', amount: 4500.1, type: 'CREDIT', name: 'Customer payment', memo: '', check: 'INV-1001' },
  ],
};

test('a bank statement in SGML form reads its account, ledger balance and transactions', () => {
  assert.deepEqual(parseOFX(fixture('checking-v1.ofx')), [checking]);
});

test('the same statement in XML form gives the same result', () => {
  assert.deepEqual(parseOFX(fixture('checking-v2.ofx')), parseOFX(fixture('checking-v1.ofx')));
});

test('a bank and a card statement in one QFX file give two accounts in file order', () => {
  assert.deepEqual(parseOFX(fixture('bank-and-card.qfx')), [
    {
      acctId: '555000111',
      kind: 'bank',
      type: 'SAVINGS',
      balance: null,
      balanceDate: '',
      txns: [{ id: 'S1', date: '2026-11-30', amount: 3.21, type: 'INT', name: 'Interest', memo: '', check: '' }],
    },
    {
      acctId: '4111222233334444',
      kind: 'card',
      type: '',
      balance: -1.5,
      balanceDate: '2026-11-30',
      txns: [
        { id: 'C1', date: '2026-11-05', amount: -89.99, type: 'DEBIT', name: 'Welding <Supply>', memo: 'Rods', check: '' },
        { id: 'C2', date: '2026-11-20', amount: 500, type: 'PAYMENT', name: 'Payment - thank you', memo: '', check: '' },
      ],
    },
  ]);
});

test('a QBO file in lower-case tags with two bank statements reads both', () => {
  const accounts = parseOFX(fixture('webconnect.qbo'));
  assert.deepEqual(accounts.map((a) => [a.acctId, a.kind, a.type, a.balance, a.balanceDate, a.txns.length]), [
    ['7777', 'bank', 'CHECKING', 1200, '2026-12-06', 1],
    ['8888', 'bank', 'MONEYMRKT', null, '', 1],
  ]);
  assert.deepEqual(accounts[0].txns[0], { id: 'Q1', date: '2026-12-06', amount: -75.5, type: 'CHECK', name: 'Hardware & more', memo: '', check: '2001' });
});

test('a file with only an investment statement has no statement in it', () => {
  assert.throws(() => parseOFX(fixture('investment.ofx')), { message: NO_STATEMENT });
  assert.throws(() => parseOFX('<OFX></OFX>'), { message: NO_STATEMENT });
});

test('a text without the OFX tag is not an OFX, QFX or QBO file', () => {
  for (const text of ['', 'Date,Amount\n2026-12-05,10', '<OFXHEADER>', 'OFXHEADER:100\n<STMTRS>', undefined]) {
    assert.throws(() => parseOFX(text), { message: NOT_OFX }, String(text));
  }
});

// One SGML statement around the given transaction lines, for the field cases below.
const oneTxn = (fields) => `<OFX><STMTRS><BANKACCTFROM><ACCTID>1</BANKACCTFROM><STMTTRN>${fields}</STMTTRN></STMTRS></OFX>`;
const txnOf = (fields) => parseOFX(oneTxn(fields))[0].txns[0];

const fieldCases = [
  ['a posting date with a time and a zone in brackets gives just the date', '<DTPOSTED>20261205143000.000[-8:PST]\n<TRNAMT>1', { date: '2026-12-05' }],
  ['a posting date with a zone of a fraction of an hour gives just the date', '<DTPOSTED>20261205[+5.30:IST]\n<TRNAMT>1', { date: '2026-12-05' }],
  ['a posting date with a time and no zone gives just the date', '<DTPOSTED>20261205235959\n<TRNAMT>1', { date: '2026-12-05' }],
  ['an amount with a decimal comma reads as that amount', '<DTPOSTED>20261205\n<TRNAMT>-12,34', { amount: -12.34 }],
  ['an amount with thousands commas and a point reads whole', '<DTPOSTED>20261205\n<TRNAMT>1,234,567.89', { amount: 1234567.89 }],
  ['an amount with thousands points and a decimal comma reads whole', '<DTPOSTED>20261205\n<TRNAMT>-1.234,50', { amount: -1234.5 }],
  ['an amount with a currency sign and spaces reads as its number', '<DTPOSTED>20261205\n<TRNAMT>$ 45.10', { amount: 45.1 }],
  ['an amount is rounded to cents', '<DTPOSTED>20261205\n<TRNAMT>10.005', { amount: 10.01 }],
  ['a name of AT&amp;T reads as AT&T', '<DTPOSTED>20261205\n<TRNAMT>1\n<NAME>AT&amp;T', { name: 'AT&T' }],
  ['a name of &amp;amp; reads as &amp;', '<DTPOSTED>20261205\n<TRNAMT>1\n<NAME>&amp;amp;', { name: '&amp;' }],
  ['entities are decoded in any case', '<DTPOSTED>20261205\n<TRNAMT>1\n<MEMO>&LT;a&GT; &Quot;b&quot; &#39;c&apos;', { memo: '<a> "b" \'c\'' }],
  ['the payee is the name when there is no name', '<DTPOSTED>20261205\n<TRNAMT>1\n<PAYEE>Shop', { name: 'Shop' }],
  ['the reference is the check number when there is none', '<DTPOSTED>20261205\n<TRNAMT>1\n<REFNUM>R7', { check: 'R7' }],
  ['the transaction type is upper case', '<TRNTYPE>xfer\n<DTPOSTED>20261205\n<TRNAMT>1', { type: 'XFER' }],
  ['a value is trimmed and runs only to its line end', '<DTPOSTED>20261205\n<TRNAMT>1\n<NAME>  Two words  \r\nnext line', { name: 'Two words' }],
  ['a tag with attributes is not the tag', '<DTPOSTED>20261205\n<TRNAMT>1\n<NAME x="1">no\n<NAME>yes', { name: 'yes' }],
];

for (const [name, fields, expected] of fieldCases) {
  test(`parseOFX: ${name}`, () => {
    const txn = txnOf(fields);
    for (const [key, value] of Object.entries(expected)) assert.equal(txn[key], value, key);
  });
}

test('a transaction of 0.00, one without a date and one with an unreadable amount are left out', () => {
  const text = `<OFX><STMTRS>
<STMTTRN><DTPOSTED>20261201<TRNAMT>0.00<FITID>zero</STMTTRN>
<STMTTRN><DTPOSTED>2026-12-01<TRNAMT>5<FITID>dashes</STMTTRN>
<STMTTRN><TRNAMT>5<FITID>undated</STMTTRN>
<STMTTRN><DTPOSTED>20261201<TRNAMT>n/a<FITID>unreadable</STMTTRN>
<STMTTRN><DTPOSTED>20261201<TRNAMT>1<FITID>kept</STMTTRN>
</STMTRS></OFX>`;
  assert.deepEqual(parseOFX(text)[0].txns.map((txn) => txn.id), ['kept']);
});

test('a transaction not closed runs up to the next one or the statement end', () => {
  const text = '<OFX><STMTRS><STMTTRN><DTPOSTED>20261201<TRNAMT>1<FITID>a<STMTTRN><DTPOSTED>20261202<TRNAMT>2<FITID>b</STMTRS><STMTTRN><DTPOSTED>20261203<TRNAMT>3<FITID>outside</OFX>';
  assert.deepEqual(parseOFX(text)[0].txns.map((txn) => [txn.id, txn.amount]), [['a', 1], ['b', 2]]);
});

test('the ledger balance stops at its closing tag, so the available balance is not read for it', () => {
  const text = '<OFX><STMTRS><LEDGERBAL><DTASOF>20261201</LEDGERBAL><AVAILBAL><BALAMT>99<DTASOF>20261202</AVAILBAL></STMTRS></OFX>';
  const [account] = parseOFX(text);
  assert.equal(account.balance, 0);
  assert.equal(account.balanceDate, '2026-12-01');
});

test('the account id is the statement’s first, not a transfer’s destination', () => {
  const text = '<OFX><STMTRS><BANKACCTFROM><ACCTID>from<ACCTTYPE>CHECKING</BANKACCTFROM><STMTTRN><DTPOSTED>20261201<TRNAMT>1<BANKACCTTO><ACCTID>to<ACCTTYPE>SAVINGS</BANKACCTTO></STMTTRN></STMTRS></OFX>';
  const [account] = parseOFX(text);
  assert.equal(account.acctId, 'from');
  assert.equal(account.type, 'CHECKING');
});

test('a statement with no transactions and no balance still counts as a statement', () => {
  assert.deepEqual(parseOFX('<OFX><CCSTMTRS><CCACCTFROM><ACCTID>42</CCACCTFROM></CCSTMTRS></OFX>'), [
    { acctId: '42', kind: 'card', type: '', balance: null, balanceDate: '', txns: [] },
  ]);
});

test('a large statement of twenty thousand transactions reads quickly', () => {
  const lines = ['<OFX><STMTRS><BANKACCTFROM><ACCTID>1</BANKACCTFROM><BANKTRANLIST>'];
  for (let i = 0; i < 20000; i++) lines.push(`<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261201<TRNAMT>-${i + 1}.25<FITID>${i}<NAME>Payee ${i}</STMTTRN>`);
  lines.push('</BANKTRANLIST></STMTRS></OFX>');
  const started = Date.now();
  const [account] = parseOFX(lines.join('\n'));
  assert.equal(account.txns.length, 20000);
  assert.equal(account.txns[19999].amount, -20000.25);
  assert.ok(Date.now() - started < 5000);
});
