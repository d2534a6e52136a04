import { test } from 'node:test';
import assert from 'node:assert/strict';
import { importPlan } from '../../../web/ledger/engine/import-plan.js';
import { booksWith, byNumber, generalBooks, sheet } from './import-fixtures.js';

const line = (acct, text, debit, credit, memo = '') => ({ acct, text, debit, credit, memo });

test('a chart of accounts in another program’s words comes in with the types a person would pick', () => {
  const company = booksWith(`
1000 | Checking | bank
4000 | Sales | income
`);
  const rows = sheet(`
Account,Type,Description,Number
Checking,Bank,Main operating account,1000
Accounts Receivable,Accounts Receivable,,1100
Undeposited Funds,Other Current Asset,Deposits not yet at the bank,1200
Delivery truck,Fixed Asset,,1510
Accounts Payable,Accounts Payable,,2000
Visa,Credit Card,,2100
Sales Tax Payable,Other Current Liability,,2300
Truck loan,Long Term Liability,,2700
Owner's Equity,Equity,,3000
Sales,Income,,4010
Cost of Goods Sold,Cost of Goods Sold,,5000
Rent,Expense,,6500
Interest Earned,Other Income,,7000
Finance charges,Other Expense,,8000
,,,
6990 Miscellaneous,,,
`);
  const plan = importPlan(company, 'accounts', rows);
  assert.equal(plan.header, 0);
  assert.deepEqual(plan.cols, { num: 3, name: 0, type: 1, desc: 2 });
  const item = (num, name, type, desc, exists, row) => ({ num, name, type, desc, exists, row });
  assert.deepEqual(plan.items, [
    item('1000', 'Checking', 'bank', 'Main operating account', byNumber(company, '1000').id, 2),
    item('1100', 'Accounts Receivable', 'ar', '', '', 3),
    item('1200', 'Undeposited Funds', 'curasset', 'Deposits not yet at the bank', '', 4),
    item('1510', 'Delivery truck', 'fixed', '', '', 5),
    item('2000', 'Accounts Payable', 'ap', '', '', 6),
    item('2100', 'Visa', 'card', '', '', 7),
    item('2300', 'Sales Tax Payable', 'curliab', '', '', 8),
    item('2700', 'Truck loan', 'ltliab', '', '', 9),
    item('3000', "Owner's Equity", 'equity', '', '', 10),
    item('4010', 'Sales', 'income', '', byNumber(company, '4000').id, 11),
    item('5000', 'Cost of Goods Sold', 'cogs', '', '', 12),
    item('6500', 'Rent', 'expense', '', '', 13),
    item('7000', 'Interest Earned', 'othinc', '', '', 14),
    item('8000', 'Finance charges', 'othexp', '', '', 15),
    item('6990', 'Miscellaneous', 'expense', '', '', 17),
  ]);
  assert.equal(plan.rows, 15);
  assert.deepEqual([plan.entries, plan.unknown, plan.skipped], [[], [], []]);
});

test('a chart row with only a number takes the number as its name; one with only a name is split', () => {
  const company = booksWith('1000 | Checking | bank');
  const plan = importPlan(company, 'accounts', [['Number', 'Name'], ['1400', ''], ['', 'Assets:Current:Checking'], ['', 'Prepaid rent']]);
  assert.deepEqual(
    plan.items.map(({ num, name, type, exists }) => [num, name, type, exists]),
    [
      ['1400', '1400', 'curasset', ''],
      ['', 'Checking', 'expense', byNumber(company, '1000').id],
      ['', 'Prepaid rent', 'expense', ''],
    ],
  );
});

test('a bank’s CSV with a title block, brackets, a trailing minus and a total row plans one entry per line', () => {
  const company = generalBooks();
  const checking = byNumber(company, '1000');
  const rows = sheet(`
First Prairie Bank,,,,,
Business Checking ending 4821,,,,,
Activity from 01/01/2026 to 01/31/2026,,,,,
,,,,,
Date,Description,Check Number,Category,Amount,Balance
01/02/2026,DEPOSIT - SHOP SALES,,Sales,"1,250.00","6,250.00"
01/05/2026,CITY ELECTRIC,,Utilities,(45.10),"6,204.90"
01/07/2026,CHECK 1042 - R. ALVAREZ,1042,Subcontractors,350.00-,"5,854.90"
01/09/2026,OFFICE DEPOT #221,,6450 · Office expenses,-18.99,"5,835.91"
01/12/2026,MONTHLY SERVICE FEE,,,0.00,"5,835.91"
1/15/26,TRANSFER TO SAVINGS,,1010 Savings,-500,"5,335.91"
,Total,,,335.91,
`);
  const plan = importPlan(company, 'register', rows, { regAcct: checking.id });
  assert.equal(plan.header, 4);
  assert.deepEqual(plan.cols, { date: 0, ref: 2, memo: 1, acct: 3, amount: 4 });
  const label = '1000 · Checking';
  const entry = (date, ref, memo, lines) => ({ date, ref, memo, lines, mixed: false });
  assert.deepEqual(plan.entries, [
    entry('2026-01-02', '', 'DEPOSIT - SHOP SALES', [line(checking.id, label, 1250, 0), line(byNumber(company, '4000').id, 'Sales', 0, 1250)]),
    entry('2026-01-05', '', 'CITY ELECTRIC', [line(checking.id, label, 0, 45.1), line(byNumber(company, '6900').id, 'Utilities', 45.1, 0)]),
    entry('2026-01-07', '1042', 'CHECK 1042 - R. ALVAREZ', [line(checking.id, label, 0, 350), line('?subcontractors', 'Subcontractors', 350, 0)]),
    entry('2026-01-09', '', 'OFFICE DEPOT #221', [line(checking.id, label, 0, 18.99), line(byNumber(company, '6450').id, '6450 · Office expenses', 18.99, 0)]),
    entry('2026-01-15', '', 'TRANSFER TO SAVINGS', [line(checking.id, label, 0, 500), line(byNumber(company, '1010').id, '1010 Savings', 500, 0)]),
  ]);
  assert.deepEqual(plan.unknown, [{ text: 'Subcontractors', num: '', name: 'Subcontractors', type: 'expense', count: 1 }]);
  assert.deepEqual(plan.skipped, ['Row 12: no date it can read (empty)']);
  assert.equal(plan.rows, 5);
});

// [cells of Date, Payee, Deposits, Withdrawals, Amount, flip] → Checking's [debit, credit] or null when left out
const REGISTER_ROWS = [
  [['2026-02-01', 'Client', '100', '', ''], false, [100, 0]],
  [['2026-02-01', 'Store', '', '20.5', ''], false, [0, 20.5]],
  [['2026-02-01', 'Both', '100', '30', ''], false, [70, 0]],
  [['2026-02-01', 'Amount only', '', '', '-45.10'], false, [0, 45.1]],
  [['2026-02-01', 'Amount only', '', '', '-45.10'], true, [45.1, 0]],
  [['2026-02-01', 'Amount only', '', '', '45.10'], true, [0, 45.1]],
  [['2026-02-01', 'Nothing moved', '', '', ''], false, null],
  [[46054, 'Day number', '12', '', ''], false, [12, 0]],
];

test('a register row’s figure is money in less money out, else the amount, negated with flip', () => {
  const company = generalBooks();
  const checking = byNumber(company, '1000');
  for (const [cells, flip, expected] of REGISTER_ROWS) {
    const plan = importPlan(company, 'register', [['Date', 'Payee', 'Deposits', 'Withdrawals', 'Amount'], cells], { regAcct: checking.id, flip });
    const first = plan.entries[0];
    assert.deepEqual(first ? [first.lines[0].debit, first.lines[0].credit] : null, expected, JSON.stringify(cells) + (flip ? ' flip' : ''));
    if (first) assert.deepEqual([first.lines[1].acct, first.lines[1].text], ['', ''], 'no other side named: no account');
  }
  const dated = importPlan(company, 'register', [['Date', 'Payee', 'Deposits'], [46054, 'Day number', '12']], { regAcct: checking.id });
  assert.equal(dated.entries[0].date, '2026-02-01');
});

test('register rows without a readable date are noted when they carry anything, else left out quietly', () => {
  const company = generalBooks();
  const rows = [
    ['Date', 'Description', 'Amount'],
    ['', '', ''],
    ['', 'Opening note', ''],
    ['31/01/2026', 'Day first', '12'],
    ['pending', '', '5'],
    ['2026-01-31', 'Real one', '9'],
  ];
  const plan = importPlan(company, 'register', rows, { regAcct: byNumber(company, '1000').id });
  assert.deepEqual(plan.skipped, [
    'Row 3: no date it can read (empty)',
    'Row 4: no date it can read (31/01/2026)',
    'Row 5: no date it can read (pending)',
  ]);
  assert.equal(plan.entries.length, 1);
  assert.equal(plan.rows, 1);
});

test('a register plan without its account, or with one not in the chart, only says to choose it', () => {
  const company = generalBooks();
  const rows = [['Date', 'Amount'], ['2026-01-02', '5']];
  for (const regAcct of [undefined, '', 'a-not-here']) {
    const plan = importPlan(company, 'register', rows, { regAcct });
    assert.deepEqual([plan.entries, plan.skipped, plan.rows], [[], ['Choose the account this sheet is the register of.'], 0]);
  }
});

test('opening balances in a Balance column are read in each account’s own sense, the rest to opening balance equity', () => {
  const company = generalBooks();
  const rows = sheet(`
Account,Balance
Checking,"5,000.00"
Credit card,"2,000.00"
`);
  const plan = importPlan(company, 'opening', rows, { date: '2025-12-31' });
  assert.deepEqual(plan.entries, [
    {
      date: '2025-12-31',
      ref: '',
      memo: 'Opening balances as of Dec 31, 2025',
      lines: [
        line(byNumber(company, '1000').id, 'Checking', 5000, 0, 'Opening balance'),
        line(byNumber(company, '2100').id, 'Credit card', 0, 2000, 'Opening balance'),
        line('?opening balance equity', 'Opening balance equity', 0, 3000, 'The difference, to be moved to the right accounts'),
      ],
      mixed: false,
    },
  ]);
  assert.deepEqual(plan.unknown, [{ text: 'Opening balance equity', num: '3050', name: 'Opening balance equity', type: 'equity', count: 1 }]);
  assert.equal(plan.rows, 2);

  company.accounts.push({ id: 'a-taken', num: '3050', name: 'Partner capital', type: 'equity', desc: '', inactive: false });
  assert.equal(importPlan(company, 'opening', rows, { date: '2025-12-31' }).unknown[0].num, '3051');
});

test('opening balances that do not balance put the difference on the chart’s own opening balance equity', () => {
  const company = booksWith(`
1000 | Checking | bank
1100 | Accounts receivable | ar
2000 | Accounts payable | ap
2100 | Credit card | card
3050 | OPENING BALANCE EQUITY | equity
6900 | Utilities | expense
`);
  const rows = sheet(`
Trial balance as of Dec 31 2025,,
Account,Debit,Credit
1000 · Checking,"12,500.00",
1100 · Accounts receivable,"3,200.00",
2000 · Accounts payable,,"1,850.00"
2100 · Credit card,,640.25
Equipment loan,,"8,000.00"
6900 · Utilities,0.00,
Total,"15,700.00","10,490.25"
`);
  const plan = importPlan(company, 'opening', rows, { date: '2025-12-31' });
  assert.equal(plan.header, 1);
  const id = (num) => byNumber(company, num).id;
  assert.deepEqual(plan.entries[0].lines, [
    line(id('1000'), '1000 · Checking', 12500, 0, 'Opening balance'),
    line(id('1100'), '1100 · Accounts receivable', 3200, 0, 'Opening balance'),
    line(id('2000'), '2000 · Accounts payable', 0, 1850, 'Opening balance'),
    line(id('2100'), '2100 · Credit card', 0, 640.25, 'Opening balance'),
    line('?equipment loan', 'Equipment loan', 0, 8000, 'Opening balance'),
    line(id('3050'), 'OPENING BALANCE EQUITY', 0, 5209.75, 'The difference, to be moved to the right accounts'),
  ]);
  assert.deepEqual(plan.unknown, [{ text: 'Equipment loan', num: '', name: 'Equipment loan', type: 'expense', count: 1 }]);
  assert.equal(plan.rows, 5);
});

test('a balance of an account the chart lacks is read in the sense its number gives, else as a debit', () => {
  const company = generalBooks();
  const rows = [['Account', 'Balance'], ['2500 Truck loan', '8,000'], ['Tools', '300'], ['4000', '0'], ['Sales', '1,200']];
  const plan = importPlan(company, 'opening', rows, { date: '2025-12-31' });
  const lines = plan.entries[0].lines;
  assert.deepEqual(lines.slice(0, 3).map((each) => [each.text, each.debit, each.credit]), [
    ['2500 Truck loan', 0, 8000],
    ['Tools', 300, 0],
    ['Sales', 0, 1200],
  ]);
  // Credits of 9,200.00 against debits of 300.00: the difference is a debit to the equity account.
  assert.deepEqual([lines[3].text, lines[3].debit, lines[3].credit], ['Opening balance equity', 8900, 0]);
});

test('opening balances that balance need no equity line; an all-zero sheet plans nothing', () => {
  const company = generalBooks();
  const even = importPlan(company, 'opening', [['Account', 'Debit', 'Credit'], ['Checking', '10', ''], ['Sales', '', '10']], { date: '2025-12-31' });
  assert.equal(even.entries[0].lines.length, 2);
  assert.deepEqual(even.unknown, []);
  const empty = importPlan(company, 'opening', [['Account', 'Debit', 'Credit'], ['Checking', '0', '']], { date: '2025-12-31' });
  assert.deepEqual([empty.entries, empty.skipped], [[], []]);
});

test('opening balances without a valid as-of date only say to choose it', () => {
  const company = generalBooks();
  for (const date of [undefined, '', '2025-02-30', '12/31/2025']) {
    const plan = importPlan(company, 'opening', [['Account', 'Balance'], ['Checking', '5']], { date });
    assert.deepEqual([plan.entries, plan.unknown, plan.skipped], [[], [], ['Choose the date the opening balances are as of.']]);
  }
});

test('importPlan uses the heading row and columns it is given instead of its own guesses', () => {
  const company = generalBooks();
  const rows = [['Date', 'Account', 'Debit', 'Credit'], ['2026-01-02', 'Checking', '5', ''], ['2026-01-02', 'Sales', '', '5']];
  const plan = importPlan(company, 'entries', rows, { header: 1, cols: { acct: 1, debit: 3, credit: 2, date: -1 } });
  assert.equal(plan.header, 1);
  assert.deepEqual(plan.entries.map((entry) => entry.lines.map((each) => [each.text, each.debit, each.credit])), [[['Sales', 5, 0]]]);
  assert.equal(plan.entries[0].date, '');
});

test('an unknown kind of sheet plans nothing', () => {
  const plan = importPlan(generalBooks(), 'invoices', [['Date', 'Amount'], ['2026-01-01', '5']]);
  assert.deepEqual([plan.items, plan.entries, plan.unknown, plan.skipped, plan.rows], [[], [], [], [], 0]);
});
