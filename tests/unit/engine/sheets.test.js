import { test } from 'node:test';
import assert from 'node:assert/strict';
import zlib from 'node:zlib';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  updateAccount,
  importPlan,
  trialBalance,
  profitLoss,
  balanceSheet,
  generalLedger,
  reportSheet,
  journalSheet,
  chartSheet,
  logSheet,
  plain,
} from '../../../web/ledger/ledger-engine.js';
import { writeXlsx, readXlsxSync, toCSV, parseCSV, toSerial } from '../../../web/ledger/ledger-sheet.js';
import { pythonJSON } from '../sheet/python.js';
import { WHO, NOW, booksOf, enter, idOf, accountNumbered } from './fixture.js';

const b = (v) => ({ v, s: 'b' });
const m = (v) => ({ v, s: 'money' });
const bm = (v) => ({ v, s: 'bmoney' });
const d = (v) => ({ v, s: 'date' });

const asTrialBalance = (company, asOf, sub) => ({ ...trialBalance(company, asOf), kind: 'tb', title: 'Trial balance', sub });

test('a trial balance of all-zero accounts gives its top rows and a Total row of zeros', () => {
  const sheet = reportSheet(asTrialBalance(booksOf(), '2026-12-05', 'Keel Works · as of Dec 5, 2026'));
  assert.deepEqual(sheet, {
    name: 'Trial balance',
    rows: [
      [b('Trial balance')],
      ['Keel Works · as of Dec 5, 2026'],
      [],
      [b('Number'), b('Account'), b('Type'), b('Debit'), b('Credit')],
      ['', b('Total'), '', bm(0), bm(0)],
    ],
    cols: [10, 44, 22, 15, 15],
    freeze: 4,
  });
});

test('a trial balance lists only accounts with a debit or a credit, with their type labels', () => {
  const company = booksOf();
  enter(company, '2026-03-01 Sale: Dr 1000 1500, Cr 4000 1500');
  enter(company, '2026-03-02 Rent: Dr 6200 400.5, Cr 1000 400.5');
  const rows = reportSheet(asTrialBalance(company, '2026-12-05', '')).rows;
  const income = accountNumbered(company, '4000');
  const rent = accountNumbered(company, '6200');
  assert.deepEqual(rows.slice(4), [
    ['1000', 'Checking', 'Bank', m(1099.5), ''],
    ['4000', income.name, 'Income', '', m(1500)],
    ['6200', rent.name, 'Expense', m(400.5), ''],
    ['', b('Total'), '', bm(1500), bm(1500)],
  ]);
});

test('a trial balance row of an unknown type, such as a carried-forward line, has an empty type label', () => {
  const sheet = reportSheet({
    kind: 'tb', title: 'Trial balance', sub: 's', debit: 5, credit: 5,
    rows: [{ acct: '', num: '', name: 'Odd', type: 'nonsense', debit: 5, credit: 0 }, { acct: 'x', num: '1', name: 'Even', type: 're', debit: 0, credit: 5 }],
  });
  assert.deepEqual(sheet.rows.slice(4, 6), [['', 'Odd', '', m(5), ''], ['1', 'Even', 'Retained earnings', '', m(5)]]);
});

test('a general ledger of an account with only an opening balance gives heading, opening, total and an empty row', () => {
  const company = booksOf();
  enter(company, '2026-01-10 Owner money: Dr 1000 250, Cr 3000 250');
  const report = generalLedger(company, '2026-06-01', '2026-06-30', [idOf(company, '1000')]);
  const sheet = reportSheet(report);
  assert.equal(sheet.name, 'General ledger');
  assert.deepEqual(sheet.cols, [12, 8, 12, 46, 15, 15, 15]);
  assert.equal(sheet.freeze, 4);
  assert.deepEqual(sheet.rows, [
    [b('General ledger')],
    [report.sub],
    [],
    ['Date', 'Entry', 'Ref', 'Memo', 'Debit', 'Credit', 'Balance'].map(b),
    [b('1000 Checking')],
    ['', '', '', 'Opening balance', '', '', m(250)],
    ['', '', '', b('Total and closing balance'), bm(0), bm(0), bm(250)],
    [],
  ]);
});

test('a general ledger lists each line with its date, number, ref, memo, side and running balance', () => {
  const company = booksOf();
  enter(company, '2026-02-01 Sale: Dr 1000 100 (deposit), Cr 4000 100').ref = 'INV-7';
  enter(company, '2026-02-03 Fuel: Dr 6000 30, Cr 1000 30');
  const report = generalLedger(company, '2026-01-01', '2026-12-31', [idOf(company, '1000')]);
  assert.deepEqual(reportSheet(report).rows.slice(4), [
    [b('1000 Checking')],
    ['', '', '', 'Opening balance', '', '', m(0)],
    [d('2026-02-01'), 1, 'INV-7', 'deposit', m(100), '', m(100)],
    [d('2026-02-03'), 2, '', 'Fuel', '', m(30), m(70)],
    ['', '', '', b('Total and closing balance'), bm(100), bm(30), bm(70)],
    [],
  ]);
});

test('an account without a number heads its general-ledger block with its name alone', () => {
  const rows = reportSheet({ kind: 'gl', title: 'General ledger', sub: '', accounts: [{ num: '', name: 'Cash jar', opening: 0, lines: [], debit: 0, credit: 0, closing: 0 }] }).rows;
  assert.deepEqual(rows[4], [b('Cash jar')]);
});

test('a balance-sheet account two steps in reads six spaces then 1000 Checking; totals are bold money', () => {
  const company = booksOf();
  enter(company, '2026-01-10 Owner money: Dr 1000 250, Cr 3000 250');
  const report = balanceSheet(company, '2026-12-05');
  const sheet = reportSheet(report);
  assert.equal(sheet.name, 'Balance sheet');
  assert.deepEqual(sheet.cols, [50, 15]);
  assert.deepEqual(sheet.rows[3], [b('Account'), b('Total')]);
  const body = sheet.rows.slice(4);
  assert.deepEqual(body[0], [b('Assets')], 'a heading carries no values');
  assert.ok(body.some((row) => row.length === 2 && row[0] === '      1000 Checking' && row[1].v === 250 && row[1].s === 'money'));
  assert.ok(body.some((row) => row[0].v === 'Total assets' && row[1].v === 250 && row[1].s === 'bmoney'));
  assert.ok(body.some((row) => row.length === 0), 'the empty line stays an empty row');
  for (const [index, row] of report.rows.entries()) {
    if (row.t === 'gap') assert.deepEqual(body[index], []);
    else if (row.t === 'a') assert.equal(typeof body[index][0], 'string');
    else assert.equal(body[index][0].s, 'b');
  }
});

test('a profit-and-loss account one step in has three spaces before its number; month columns are 15 wide', () => {
  const company = booksOf();
  enter(company, '2026-01-15 Sale: Dr 1000 100, Cr 4000 100');
  enter(company, '2026-03-05 Sale: Dr 1000 50, Cr 4000 50');
  const report = profitLoss(company, '2026-01-15', '2026-03-10', { byMonth: true });
  const sheet = reportSheet(report);
  assert.equal(sheet.name, 'Profit and loss');
  assert.deepEqual(sheet.rows[3], ['Account', 'Jan 2026', 'Feb 2026', 'Mar 2026', 'Total'].map(b));
  assert.deepEqual(sheet.cols, [50, 15, 15, 15, 15]);
  const income = accountNumbered(company, '4000');
  assert.deepEqual(sheet.rows.find((row) => row[0] === '   4000 ' + income.name), ['   4000 ' + income.name, m(100), m(0), m(50), m(150)]);
  const net = sheet.rows[sheet.rows.length - 1];
  assert.deepEqual(net, [b('Net income'), bm(100), bm(0), bm(50), bm(150)]);
});

test('personal books name their sheets in their own words', () => {
  const company = booksOf({ chart: 'personal' });
  assert.equal(reportSheet(profitLoss(company, '2026-01-01', '2026-12-31')).name, 'Income and spending');
  assert.equal(reportSheet(balanceSheet(company, '2026-12-31')).name, 'Net worth');
});

test('the journal sheet has one row per line, in the order given, laid out for bringing back in', () => {
  const company = booksOf();
  const sale = enter(company, '2026-02-01 Sale: Dr 1000 100 (deposit), Cr 4000 100');
  sale.ref = 'INV-7';
  const draft = enter(company, 'draft - Unfinished: Dr 6000 12.5');
  draft.lines.push({ acct: '', debit: 0, credit: 0, memo: '' });
  draft.id = 'e' + 'lmno1k3j2q';
  const adjusting = enter(company, '2026-02-05 Accrual: Dr 6000 40, Cr 2200 40');
  adjusting.adjusting = true;
  const empty = enter(company, 'draft 2026-02-06 No lines: ');
  const sheet = journalSheet(company, [adjusting, draft, empty, sale]);
  const expense = accountNumbered(company, '6000');
  const accrued = accountNumbered(company, '2200');
  const income = accountNumbered(company, '4000');
  assert.deepEqual(sheet, {
    name: 'Journal',
    rows: [
      ['Date', 'Entry', 'Ref', 'Memo', 'Account', 'Line memo', 'Debit', 'Credit', 'Status'].map(b),
      [d('2026-02-05'), 2, '', 'Accrual', '6000 · ' + expense.name, '', m(40), '', 'Posted, adjusting'],
      [d('2026-02-05'), 2, '', 'Accrual', '2200 · ' + accrued.name, '', '', m(40), 'Posted, adjusting'],
      ['', 'D-k3j2q', '', 'Unfinished', '6000 · ' + expense.name, '', m(12.5), '', 'Draft'],
      ['', 'D-k3j2q', '', 'Unfinished', '?', '', '', '', 'Draft'],
      [d('2026-02-01'), 1, 'INV-7', 'Sale', '1000 · Checking', 'deposit', m(100), '', 'Posted'],
      [d('2026-02-01'), 1, 'INV-7', 'Sale', '4000 · ' + income.name, '', '', m(100), 'Posted'],
    ],
    cols: [12, 8, 12, 36, 34, 30, 14, 14, 9],
    freeze: 1,
  });
});

test('a journal line whose account is not in the chart shows ?', () => {
  const company = booksOf();
  const entry = enter(company, '2026-02-01 Sale: Dr 1000 100, Cr 4000 100');
  entry.lines[1].acct = 'a-gone';
  assert.equal(journalSheet(company, [entry]).rows[2][4], '?');
});

test('the chart sheet lists every account in chart order with its balance at the date', () => {
  const company = booksOf();
  enter(company, '2025-06-01 Last year sale: Dr 1000 300, Cr 4000 300');
  enter(company, '2026-02-01 Sale: Dr 1000 100, Cr 4000 100');
  const petty = accountNumbered(company, '1050');
  updateAccount(company, petty.id, { inactive: true, desc: 'Tin in the office' }, WHO, NOW);
  const sheet = chartSheet(company, '2026-12-05');
  assert.equal(sheet.name, 'Chart of accounts');
  assert.deepEqual(sheet.cols, [10, 40, 24, 40, 9, 16]);
  assert.equal(sheet.freeze, 1);
  assert.deepEqual(sheet.rows[0], ['Number', 'Name', 'Type', 'Description', 'Inactive', 'Balance 2026-12-05'].map(b));
  assert.deepEqual(sheet.rows.slice(1, 4), [
    ['1000', 'Checking', 'Bank', '', '', m(400)],
    ['1010', 'Savings', 'Bank', '', '', m(0)],
    ['1050', petty.name, 'Bank', 'Tin in the office', 'Yes', m(0)],
  ]);
  const income = sheet.rows.find((row) => row[0] === '4000');
  assert.deepEqual(income[5], m(100), 'income counts from the fiscal year only');
  assert.deepEqual(sheet.rows.slice(1).map((row) => row[0]), [...company.accounts].map((a) => a.num).sort());
});

test('the audit trail sheet shows each line oldest first with its time cut to the second', () => {
  const company = booksOf();
  enter(company, '2026-02-01 Sale: Dr 1000 100, Cr 4000 100');
  const sheet = logSheet(company);
  assert.equal(sheet.name, 'Audit trail');
  assert.deepEqual(sheet.cols, [20, 16, 10, 14, 90]);
  assert.deepEqual(sheet.rows[0], ['When', 'Who', 'What', 'Entry or account', 'Details'].map(b));
  assert.equal(sheet.rows.length, company.log.length + 1);
  assert.deepEqual(sheet.rows[1], ['2026-04-01 09:30:00', WHO, 'company', '', company.log[0].text]);
  assert.deepEqual(sheet.rows.at(-1).slice(0, 4), ['2026-04-01 09:30:00', WHO, 'post', '1']);
});

test('plain replaces each styled cell by its value and leaves the rest', () => {
  const rows = [[b('Total'), m(0), '', 7, 'text', d('2026-12-05')], []];
  assert.deepEqual(plain(rows), [['Total', 0, '', 7, 'text', '2026-12-05'], []]);
  assert.deepEqual(rows[0][0], b('Total'), 'the rows given are not changed');
});

test('a report sheet written as CSV through plain reads back as its values', () => {
  const company = booksOf();
  enter(company, '2026-03-01 Sale, cash: Dr 1000 1234.5, Cr 4000 1234.5');
  const sheet = reportSheet(asTrialBalance(company, '2026-12-05', 'Keel Works · as of Dec 5, 2026'));
  const back = parseCSV(toCSV(plain(sheet.rows)));
  assert.deepEqual(back[0], ['Trial balance']);
  assert.deepEqual(back[4], ['1000', 'Checking', 'Bank', '1234.5', '']);
  assert.deepEqual(back.at(-1), ['', 'Total', '', '1234.5', '1234.5']);
});

test('every core sheet written into one workbook opens in openpyxl with its formats and frozen rows', () => {
  const company = booksOf();
  enter(company, '2026-03-01 Sale: Dr 1000 1234.5, Cr 4000 1234.5');
  enter(company, '2026-03-09 Refund <over & above>: Dr 4000 34.5, Cr 1000 34.5');
  const sheets = [
    reportSheet(asTrialBalance(company, '2026-12-05', 'Keel Works · as of Dec 5, 2026')),
    reportSheet(profitLoss(company, '2026-01-01', '2026-12-31')),
    reportSheet(balanceSheet(company, '2026-12-05')),
    reportSheet(generalLedger(company, '2026-01-01', '2026-12-31')),
    journalSheet(company, company.entries),
    chartSheet(company, '2026-12-05'),
    logSheet(company),
  ];
  const bytes = writeXlsx(sheets);
  const path = join(mkdtempSync(join(tmpdir(), 'rezova-sheets-')), 'books.xlsx');
  writeFileSync(path, bytes);
  const view = pythonJSON(
    `import openpyxl,json,sys
wb=openpyxl.load_workbook(sys.argv[1])
out=[]
for ws in wb.worksheets:
    out.append({'title':ws.title,'freeze':ws.freeze_panes,'A1':ws['A1'].value,'A1bold':bool(ws['A1'].font.b),
      'widthA':ws.column_dimensions['A'].width,'rows':ws.max_row})
gl=wb['General ledger']
out.append({'glDate':[c.number_format for c in gl['A'] if c.value is not None and c.number_format!='General'][:1],
  'glMoney':gl['G7'].number_format,'journalDebit':wb['Journal']['G2'].value,'journalMemo':wb['Journal']['D4'].value})
print(json.dumps(out))`,
    [path],
  );
  assert.deepEqual(view.slice(0, 7).map((sheet) => [sheet.title, sheet.freeze, sheet.A1, sheet.A1bold, sheet.widthA]), [
    ['Trial balance', 'A5', 'Trial balance', true, 10],
    ['Profit and loss', 'A5', 'Profit and loss', true, 50],
    ['Balance sheet', 'A5', 'Balance sheet', true, 50],
    ['General ledger', 'A5', 'General ledger', true, 12],
    ['Journal', 'A2', 'Date', true, 12],
    ['Chart of accounts', 'A2', 'Number', true, 10],
    ['Audit trail', 'A2', 'When', true, 20],
  ]);
  assert.deepEqual(view[7], { glDate: ['mm-dd-yy'], glMoney: '#,##0.00;(#,##0.00)', journalDebit: 1234.5, journalMemo: 'Refund <over & above>' });
  // Our own reader gives the journal's dates back as day numbers.
  const journal = readXlsxSync(bytes, zlib.inflateRawSync).find((sheet) => sheet.name === 'Journal');
  assert.equal(journal.rows[1][0], toSerial('2026-03-01'));
});

test('the journal sheet, written as a workbook or as CSV, comes back in through the import as the same entries', () => {
  const company = booksOf({}, `2026-02-01 Sale: Dr 1000 100 (deposit), Cr 4000 100
2026-02-03 Fuel, "diesel": Dr 6000 30.25, Cr 1000 30.25`);
  const sheet = journalSheet(company, company.entries);
  const carriers = {
    workbook: () => readXlsxSync(writeXlsx([sheet]), zlib.inflateRawSync)[0].rows,
    csv: () => parseCSV(toCSV(plain(sheet.rows))),
  };
  for (const [carrier, rowsBack] of Object.entries(carriers)) {
    const fresh = booksOf();
    const plan = importPlan(fresh, 'entries', rowsBack());
    const byNumber = (num) => idOf(fresh, num);
    assert.deepEqual(plan.unknown, [], carrier);
    assert.deepEqual(
      plan.entries.map((entry) => [entry.date, entry.memo, entry.lines.map((line) => [line.acct, line.debit, line.credit, line.memo])]),
      [
        ['2026-02-01', 'Sale', [[byNumber('1000'), 100, 0, 'deposit'], [byNumber('4000'), 0, 100, '']]],
        ['2026-02-03', 'Fuel, "diesel"', [[byNumber('6000'), 30.25, 0, ''], [byNumber('1000'), 0, 30.25, '']]],
      ],
      carrier,
    );
  }
});

test('the chart sheet comes back in through the import as the same accounts', () => {
  const company = booksOf();
  const rowsBack = readXlsxSync(writeXlsx([chartSheet(company, '2026-12-05')]), zlib.inflateRawSync)[0].rows;
  const plan = importPlan(booksOf({ chart: 'blank' }), 'accounts', rowsBack);
  assert.deepEqual(
    plan.items.map((item) => [item.num, item.name, item.type]),
    [...company.accounts].sort((a, b) => (a.num < b.num ? -1 : 1)).map((account) => [account.num, account.name, account.type]),
  );
});
