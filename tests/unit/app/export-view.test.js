import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as engine from '../../../web/ledger/ledger-engine.js';
import { parseCSV } from '../../../web/ledger/ledger-sheet.js';
import { viewSheet, sheetFile, registerViewSheet, reportViewSheet } from '../../../web/ledger/app/export-view.js';
import { workbookPeriod, workbookSheets, workbookFile } from '../../../web/ledger/app/export-workbook.js';
import { FIRST_UI } from '../../../web/ledger/app/state.js';
import { currentReport } from '../../../web/ledger/app/reports-make.js';
import { companyWith, makeCompany } from './fixture.js';

const TODAY = '2026-03-20';

function books() {
  return companyWith(
    'posted 2026-01-05 | January sale | 1000 100 | 4000 -100',
    'posted 2026-02-07 | February sale | 1000 250 | 4000 -250',
    'draft 2026-03-01 | A draft | 6500 80 | 1000 -80',
  );
}

const ui = (changes) => ({ ...FIRST_UI, ...changes });

test('the Journal, the Review tab and any tab without a sheet of its own export the journal, oldest posted first then drafts', () => {
  const company = books();
  for (const tab of ['journal', 'review', 'bank']) {
    const sheet = viewSheet(company, ui({ tab }), TODAY);
    assert.equal(sheet.name, 'Journal', tab);
    const memos = sheet.rows.slice(1).map((row) => row[3]);
    assert.deepEqual(memos, ['January sale', 'January sale', 'February sale', 'February sale', 'A draft', 'A draft'], tab);
  }
});

test('the journal exported is what the Journal\'s filters list', () => {
  const company = books();
  const sheet = viewSheet(company, ui({ tab: 'journal', jstatus: 'posted', jfrom: '2026-02-01' }), TODAY);
  assert.deepEqual(sheet.rows.slice(1).map((row) => row[3]), ['February sale', 'February sale']);
});

test('the Accounts tab exports the chart with balances at its date, today when none is set', () => {
  const company = books();
  const today = viewSheet(company, ui({ tab: 'accts' }), TODAY);
  assert.equal(today.name, 'Chart of accounts');
  assert.equal(engine.plain([today.rows[0]])[0].at(-1), 'Balance 2026-03-20');
  const atJanuary = viewSheet(company, ui({ tab: 'accts', aasof: '2026-01-31' }), TODAY);
  const checking = atJanuary.rows.find((row) => row[0] === '1000');
  assert.equal(engine.plain([checking])[0].at(-1), 100);
});

test('the Audit trail tab exports the audit trail and the Reports tab the report on screen', () => {
  const company = books();
  assert.equal(viewSheet(company, ui({ tab: 'log' }), TODAY).name, 'Audit trail');
  const cases = [['tb', 'Trial balance'], ['pl', 'Profit and loss'], ['bs', 'Balance sheet'], ['gl', 'General ledger']];
  for (const [rkind, name] of cases) assert.equal(viewSheet(company, ui({ tab: 'reports', rkind }), TODAY).name, name, rkind);
  const tb = reportViewSheet(company, ui({ rkind: 'tb', rperiod: 'custom', rfrom: '2026-01-01', rto: '2026-01-31' }), TODAY);
  assert.deepEqual(engine.plain(tb.rows.slice(0, 2)), [['Trial balance'], [`${company.name} · as of Jan 31, 2026`]]);
});

test('a personal company\'s Reports tab on a business-only report exports its income and spending', () => {
  const company = makeCompany({ chart: 'personal', name: 'Home' });
  assert.equal(viewSheet(company, ui({ tab: 'reports', rkind: 'arag' }), TODAY).name, 'Income and spending');
});

test('a later tab\'s sheet takes the place of the journal once registered', () => {
  const company = books();
  registerViewSheet('jobs', (c) => ({ name: 'Jobs', rows: [[c.name]] }));
  assert.equal(viewSheet(company, ui({ tab: 'jobs' }), TODAY).name, 'Jobs');
});

test('a CSV export is the byte-order mark and the plain rows, named safely after the company, sheet and day', () => {
  const company = books();
  company.name = 'A/B: C*';
  const file = sheetFile(company, viewSheet(company, ui({ tab: 'journal' }), TODAY), 'csv', TODAY);
  assert.equal(file.name, 'A B C Journal 2026-03-20.csv');
  assert.equal(file.type, 'text/csv');
  assert.equal(file.data[0], '\uFEFF');
  const rows = parseCSV(file.data);
  assert.deepEqual(rows[0], ['Date', 'Entry', 'Ref', 'Memo', 'Account', 'Line memo', 'Debit', 'Credit', 'Status']);
  assert.deepEqual(rows[1], ['2026-01-05', '1', '', 'January sale', '1000 · Checking', '', '100', '', 'Posted']);
  const xlsx = sheetFile(company, viewSheet(company, ui({ tab: 'journal' }), TODAY), 'xlsx', TODAY);
  assert.equal(xlsx.name, 'A B C Journal 2026-03-20.xlsx');
  assert.ok(xlsx.data instanceof Uint8Array);
});

test('the accountant\'s workbook of a small company has its nine sheets in order', () => {
  const company = books();
  const names = workbookSheets(company, workbookPeriod(company, FIRST_UI, TODAY)).map((sheet) => sheet.name);
  assert.deepEqual(names, ['Trial balance', 'Profit and loss', 'Balance sheet', 'General ledger', 'Journal (posted)',
    'Adjusting entries', 'Chart of accounts', 'Review', 'Audit trail']);
});

test('the workbook covers this fiscal year to today, or the last fiscal year when the Reports tab shows it', () => {
  const company = books();
  company.fyStart = 4;
  assert.deepEqual(workbookPeriod(company, ui({ rperiod: 'month' }), TODAY), { from: '2025-04-01', to: TODAY });
  assert.deepEqual(workbookPeriod(company, ui({ rperiod: 'lastfy' }), TODAY), { from: '2024-04-01', to: '2025-03-31' });
  company.name = 'Steel: North';
  assert.equal(workbookFile(company, ui({ rperiod: 'lastfy' }), TODAY).name, 'Steel North books 2024-04-01 to 2025-03-31.xlsx');
});

test('the workbook\'s posted journal holds the period\'s posted entries by date, the adjusting sheet every posted adjusting entry', () => {
  const company = books();
  const late = engine.saveDraft(company, { date: '2025-12-31', memo: 'Last year accrual', adjusting: true,
    lines: [{ acct: company.accounts.find((a) => a.num === '6900').id, debit: 5 }, { acct: company.accounts.find((a) => a.num === '2200').id, credit: 5 }] }, 'Cora', '2026-03-02T00:00:00.000Z');
  engine.post(company, late.id, 'Cora', '2026-03-02T00:00:00.000Z');
  const sheets = workbookSheets(company, { from: '2026-01-01', to: TODAY });
  const memos = (name) => [...new Set(sheets.find((s) => s.name === name).rows.slice(1).map((row) => row[3]))];
  assert.deepEqual(memos('Journal (posted)'), ['January sale', 'February sale']);
  assert.deepEqual(memos('Adjusting entries'), ['Last year accrual']);
});

test('the Reports tab exports the very report it draws, month by month included', () => {
  const company = books();
  const choices = ui({ tab: 'reports', rkind: 'pl', rmonth: true, rperiod: 'custom', rfrom: '2026-01-01', rto: '2026-03-31' });
  const { report } = currentReport(company, choices, TODAY);
  assert.ok(report.cols.length > 1, 'month columns on screen');
  const sheet = reportViewSheet(company, choices, TODAY);
  assert.deepEqual(engine.plain(sheet.rows), engine.plain(engine.reportSheet(report).rows));
});
