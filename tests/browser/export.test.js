// "Export this view" and the accountant's workbook in the real program: the files the browser
// saves are read back with openpyxl and python's csv reader.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startProgramWith, inPage, keepEntry, toastText, downloadOf, pythonJSON } from './harness.js';

let program;
let page;
let today;

const READ_WORKBOOK = `
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = []
for sheet in book.worksheets:
    rows = [[cell.value if not hasattr(cell.value, 'isoformat') else cell.value.isoformat()[:10] for cell in row] for row in sheet.iter_rows()]
    formats = [[cell.number_format for cell in row] for row in sheet.iter_rows()]
    out.append({'name': sheet.title, 'freeze': sheet.freeze_panes, 'rows': rows, 'formats': formats})
print(json.dumps(out))
`;

const READ_CSV = `
import csv, json, sys
raw = open(sys.argv[1], 'rb').read()
text = raw.decode('utf-8')
print(json.dumps({'bom': text.startswith('\\ufeff'), 'rows': list(csv.reader(text.lstrip('\\ufeff').splitlines()))}))
`;

before(async () => {
  program = await startProgramWith({ who: 'Olive Owner', company: { name: 'A/B: C*', chart: 'general' } });
  page = program.page;
  today = await inPage(page, (app, engine) => engine.todayISO());
  const year = today.slice(0, 4);
  await keepEntry(page, { date: `${year}-01-10`, memo: 'Opening cash', post: true, lines: [['1000', 5000], ['3000', -5000]] });
  await keepEntry(page, { date: `${year}-01-20`, memo: 'First sale, "rush"', post: true, lines: [['1000', 1234.5], ['4000', -1234.5]] });
  await keepEntry(page, { date: `${year}-01-25`, memo: 'Rent to check', lines: [['6500', 800], ['1000', -800]] });
});

after(async () => {
  await program?.stop();
});

async function fromMenu(key) {
  return downloadOf(page, async () => {
    await page.click('#file-button');
    await page.click(`#file-menu [data-act="${key}"]`);
  });
}

test('the Journal goes out as an Excel workbook of one sheet, posted entries oldest first, then drafts', async () => {
  await page.click('#tabs [data-tab="journal"]');
  const file = await fromMenu('xlsx');
  assert.equal(file.name, `A B C Journal ${today}.xlsx`);
  assert.equal(await toastText(page), `Journal saved: ${file.name}`);
  const [sheet, ...others] = pythonJSON(READ_WORKBOOK, [file.path]);
  assert.equal(others.length, 0);
  assert.equal(sheet.name, 'Journal');
  assert.equal(sheet.freeze, 'A2');
  assert.deepEqual(sheet.rows[0], ['Date', 'Entry', 'Ref', 'Memo', 'Account', 'Line memo', 'Debit', 'Credit', 'Status']);
  assert.deepEqual(sheet.rows.slice(1).map((row) => [row[1], row[3], row[6], row[7], row[8]]), [
    [1, 'Opening cash', 5000, null, 'Posted'],
    [1, 'Opening cash', null, 5000, 'Posted'],
    [2, 'First sale, "rush"', 1234.5, null, 'Posted'],
    [2, 'First sale, "rush"', null, 1234.5, 'Posted'],
    [sheet.rows[5][1], 'Rent to check', 800, null, 'Draft'],
    [sheet.rows[5][1], 'Rent to check', null, 800, 'Draft'],
  ]);
  assert.match(sheet.rows[5][1], /^D-[0-9a-z]{5}$/);
  assert.equal(sheet.rows[1][0], `${today.slice(0, 4)}-01-10`);
  assert.equal(sheet.formats[1][6], '#,##0.00;(#,##0.00)');
});

test('the Journal goes out as CSV with the byte-order mark, named safely, as the Journal\'s filters list it', async () => {
  await inPage(page, (app) => {
    Object.assign(app.state.ui, { jstatus: 'posted' });
    app.render();
  });
  const file = await fromMenu('csv');
  assert.equal(file.name, `A B C Journal ${today}.csv`);
  const read = pythonJSON(READ_CSV, [file.path]);
  assert.equal(read.bom, true);
  assert.deepEqual(read.rows.map((row) => row[3]).slice(1), ['Opening cash', 'Opening cash', 'First sale, "rush"', 'First sale, "rush"']);
  assert.deepEqual(read.rows[3], [`${today.slice(0, 4)}-01-20`, '2', '', 'First sale, "rush"', '1000 · Checking', '', '1234.5', '', 'Posted']);
  await inPage(page, (app) => {
    app.state.ui.jstatus = '';
    app.render();
  });
});

test('the Review tab exports the journal', async () => {
  await page.click('#tabs [data-tab="review"]');
  const file = await fromMenu('csv');
  assert.equal(file.name, `A B C Journal ${today}.csv`);
  assert.equal(pythonJSON(READ_CSV, [file.path]).rows.length, 7);
});

test('a trial balance on the Reports tab goes out with its title, sub line, frozen headings and totals', async () => {
  await inPage(page, (app) => app.openTab('reports', { rkind: 'tb', rperiod: 'fy' }));
  const file = await fromMenu('xlsx');
  assert.equal(file.name, `A B C Trial balance ${today}.xlsx`);
  const [sheet] = pythonJSON(READ_WORKBOOK, [file.path]);
  assert.equal(sheet.name, 'Trial balance');
  assert.equal(sheet.freeze, 'A5');
  assert.equal(sheet.rows[0][0], 'Trial balance');
  assert.match(sheet.rows[1][0], /^A\/B: C\* · as of /);
  assert.deepEqual(sheet.rows[3], ['Number', 'Account', 'Type', 'Debit', 'Credit']);
  const checking = sheet.rows.find((row) => row[0] === '1000');
  assert.deepEqual(checking, ['1000', 'Checking', 'Bank', 6234.5, null]);
  assert.deepEqual(sheet.rows.at(-1), [null, 'Total', null, 6234.5, 6234.5]);

  const csv = await fromMenu('csv');
  assert.equal(csv.name, `A B C Trial balance ${today}.csv`);
  const rows = pythonJSON(READ_CSV, [csv.path]).rows;
  assert.deepEqual(rows.at(-1), ['', 'Total', '', '6234.5', '6234.5']);
});

test('the profit and loss on screen goes out month by month when the tab shows it so', async () => {
  await inPage(page, (app) => app.openTab('reports', { rkind: 'pl', rperiod: 'fy', rmonth: true }));
  const [sheet] = pythonJSON(READ_WORKBOOK, [(await fromMenu('xlsx')).path]);
  assert.equal(sheet.name, 'Profit and loss');
  assert.equal(sheet.rows[3][0], 'Account');
  assert.equal(sheet.rows[3].at(-1), 'Total');
  assert.ok(sheet.rows[3].length > 2 || today.slice(5, 7) === '01', 'a column per month');
  assert.deepEqual(sheet.rows.find((row) => String(row[0]).trim() === '4000 Sales').at(-1), 1234.5);
});

test('the accountant\'s workbook of a small company has the nine sheets in order', async () => {
  const file = await fromMenu('cpa');
  const year = today.slice(0, 4);
  assert.equal(file.name, `A B C books ${year}-01-01 to ${today}.xlsx`);
  assert.equal(await toastText(page), `The accountant's workbook saved: ${file.name}`);
  const sheets = pythonJSON(READ_WORKBOOK, [file.path]);
  assert.deepEqual(sheets.map((sheet) => sheet.name), ['Trial balance', 'Profit and loss', 'Balance sheet', 'General ledger',
    'Journal (posted)', 'Adjusting entries', 'Chart of accounts', 'Review', 'Audit trail']);
  const posted = sheets.find((sheet) => sheet.name === 'Journal (posted)');
  assert.deepEqual([...new Set(posted.rows.slice(1).map((row) => row[3]))], ['Opening cash', 'First sale, "rush"']);
  const review = sheets.find((sheet) => sheet.name === 'Review');
  assert.deepEqual(review.rows.slice(1).map((row) => [row[0], row[1]]), [['The company', 'Waiting'], ['The chart of accounts', 'Waiting']]);
  const trail = sheets.find((sheet) => sheet.name === 'Audit trail');
  assert.equal(trail.rows[1][2], 'company');
});
