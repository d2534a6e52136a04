// Bringing in a spreadsheet through the real program: a workbook written by openpyxl and a CSV
// with the same layout, the matches changed by hand and then remembered, pasted cells, files
// the dialog refuses, a sheet of 50,000 rows, and the change cycle's slow variant refusing midway.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import {
  startProgram, waitFor, inPage, startCompany, toastText, saveArtifact, rezovaFolder, readBooksFile,
} from './harness.js';

let program;
let page;
const dir = mkdtempSync(join(tmpdir(), 'rezova-import-files-'));
const ids = {};

const HEADINGS = ['Date', 'Entry', 'Description', 'Account', 'Debit', 'Credit', 'Comment'];

async function company() {
  return inPage(page, (app, engine) => JSON.parse(JSON.stringify(engine.company(app.state.books))));
}

async function booksText() {
  return inPage(page, (app) => JSON.stringify(app.state.books));
}

async function toastSays(text) {
  await waitFor(async () => (await toastText(page)) === text, { what: `the message "${text}"`, timeout: 8000 })
    .catch(async (error) => {
      throw new Error(`${error.message}; it says "${await toastText(page)}"`);
    });
}

async function openImport() {
  await page.click('#file-button');
  await page.click('.menu-item[data-act=import]');
  await page.waitForSelector('#dlg-import[open]');
}

async function chooseFile(file) {
  await page.setInputFiles('#dlg-import .import-file', file);
}

const summary = () => page.textContent('#dlg-import .import-summary');
const mainButton = () => page.$eval('#dlg-import .import-bring', (button) => ({ text: button.textContent, enabled: !button.disabled }));
const unknownRow = (key) => `#dlg-import .import-unknown tr[data-key="${key}"]`;
const columnPicker = (field) => `#dlg-import select[data-field="${field}"]`;

async function summarySays(text) {
  await waitFor(async () => (await summary()).includes(text), { what: `the summary to say "${text}"`, timeout: 30000 })
    .catch(async (error) => {
      throw new Error(`${error.message}; it says "${await summary()}"`);
    });
}

function writeWorkbook(path) {
  execFileSync('/usr/bin/python3', ['-c', `
import sys, datetime, openpyxl
book = openpyxl.Workbook()
book.active.title = 'Cover'
sheet = book.create_sheet('Journal')
sheet.append(['Keystone Fabrication: journal for January'])
sheet.append([])
sheet.append(${JSON.stringify(HEADINGS)})
sheet.append([datetime.date(2026, 1, 5), 1, 'Steel plate from Ruhr', 'Shop supplies', 1200, None, 'plate 3/8'])
sheet.append([datetime.date(2026, 1, 5), 1, 'Steel plate from Ruhr', 'Bank - Operating', None, 1200, 'check 4410'])
sheet.append([datetime.date(2026, 1, 9), 2, "Owner's draw", "3100 Owners' draws", 500.25, None, None])
sheet.append([datetime.date(2026, 1, 9), 2, "Owner's draw", 'Bank - Operating', None, 500.25, None])
sheet.append([None, None, None, 'Total', 1700.25, 1700.25, None])
book.save(sys.argv[1])
`, path]);
}

before(async () => {
  program = await startProgram();
  page = program.page;
  await page.waitForSelector('#welcome:not([hidden])');
});

after(async () => {
  await program?.stop();
});

test('with no books yet the import asks for a company first', async () => {
  await page.evaluate(() => document.querySelector('.menu-item[data-act=import]').click());
  await toastSays('Start the books first (a company), then bring in its spreadsheets');
  await page.waitForSelector('#dlg-company[open]');
  assert.equal(await page.isVisible('#dlg-import'), false);
  await page.click('#co-cancel');
  await startCompany(page, { name: 'Keystone Fabrication', chart: 'general' });
  await page.waitForSelector('#view-journal:not([hidden])');
  for (const account of (await company()).accounts) ids[account.num] = account.id;
});

test('a workbook from openpyxl comes in as drafts with a column and an account matched by hand', async () => {
  const path = join(dir, 'journal.xlsx');
  writeWorkbook(path);
  await openImport();
  assert.equal(await page.textContent('#dlg-import .import-file-name'), 'none chosen');
  assert.match(await summary(), /^Choose a file, or paste the cells\./);
  assert.deepEqual(await mainButton(), { text: 'Bring in the entries as drafts', enabled: false });
  await chooseFile(path);
  await summarySays('4 rows read into 2 entries.');
  assert.equal(await page.textContent('#dlg-import .import-file-name'), 'journal.xlsx');
  assert.equal(await page.isVisible('#dlg-import .import-sheet-field'), false, 'the empty sheet is dropped, so no sheet picker');
  assert.equal(await page.inputValue('#dlg-import .import-kind'), 'entries');
  assert.equal(await page.inputValue('#dlg-import .import-header'), '3');
  assert.equal(await page.inputValue(columnPicker('acct')), '3');
  assert.equal(await page.inputValue(columnPicker('lmemo')), '-1', 'Comment is no heading the line memo is found by');
  assert.deepEqual(await page.$$eval('#dlg-import .import-unknown tr[data-key]', (rows) => rows.map((row) => row.dataset.key)),
    ['shop supplies', 'bank - operating']);

  await page.selectOption(columnPicker('lmemo'), '6');
  await waitFor(async () => (await page.textContent('#dlg-import .import-preview')).includes('plate 3/8'), { what: 'the line memo in the preview' });
  const bank = unknownRow('bank - operating');
  await page.fill(`${bank} .import-new-name`, 'Operating bank');
  await page.selectOption(`${bank} .import-match`, ids['1000']);
  await waitFor(() => page.isDisabled(`${bank} .import-new-name`), { what: 'the matched row\'s boxes to be disabled' });
  assert.deepEqual(await page.$$eval(`${bank} :is(input, select.import-new-type)`, (boxes) => boxes.map((box) => box.disabled)), [true, true, true]);
  await page.selectOption(`${bank} .import-match`, '');
  await waitFor(() => page.isEnabled(`${bank} .import-new-name`), { what: 'the boxes to be enabled again' });
  assert.equal(await page.inputValue(`${bank} .import-new-name`), 'Bank - Operating', 'the plan\'s name once more');
  await page.selectOption(`${bank} .import-match`, ids['1000']);
  await waitFor(() => page.isDisabled(`${bank} .import-new-name`), { what: 'the matched row\'s boxes to be disabled' });
  await page.fill(`${unknownRow('shop supplies')} .import-new-num`, '6660');
  await page.selectOption(`${unknownRow('shop supplies')} .import-new-type`, 'cogs');
  assert.deepEqual(await mainButton(), { text: 'Bring in 2 entries as drafts', enabled: true });
  saveArtifact('import-dialog.png', await page.screenshot());

  await page.click('#dlg-import .import-bring');
  await page.waitForSelector('#dlg-who[open]');
  await page.fill('#who-name', 'Tess Tester');
  await page.click('#who-ok');
  await toastSays('2 entries brought in as drafts, 1 account added. Check them, then Post.');
  await page.waitForSelector('#dlg-import', { state: 'hidden' });

  const books = await company();
  const drafts = books.entries.filter((entry) => entry.source === 'import');
  assert.deepEqual(drafts.map((entry) => [entry.status, entry.date, entry.memo, entry.note]), [
    ['draft', '2026-01-05', 'Steel plate from Ruhr', 'From journal.xlsx'],
    ['draft', '2026-01-09', "Owner's draw", 'From journal.xlsx'],
  ]);
  const supplies = books.accounts.find((account) => account.num === '6660');
  assert.deepEqual([supplies.name, supplies.type], ['Shop supplies', 'cogs']);
  assert.deepEqual(drafts[0].lines.map((line) => [line.acct, line.debit, line.credit, line.memo]),
    [[supplies.id, 1200, 0, 'plate 3/8'], [ids['1000'], 0, 1200, 'check 4410']]);
  assert.deepEqual(drafts[1].lines.map((line) => [line.acct, line.debit, line.credit]), [[ids['3100'], 500.25, 0], [ids['1000'], 0, 500.25]]);
  assert.equal(books.acctMap['bank - operating'], ids['1000']);

  const ui = await inPage(page, (app) => app.state.ui);
  assert.deepEqual([ui.tab, ui.jstatus], ['journal', 'draft']);
  const journal = await page.textContent('#view-journal');
  assert.ok(journal.includes('Steel plate from Ruhr') && journal.includes("Owner's draw"), journal);

  await page.click('#tabs [data-tab=accts]');
  await page.waitForSelector(`#view-accts tr[data-account="${supplies.id}"]`);
  await page.click('#tabs [data-tab=log]');
  await waitFor(async () => (await page.textContent('#view-log')).includes('Brought in 2 entries as drafts from journal.xlsx (journal entries (balanced lines)), 1 account added'),
    { what: 'the import line in the audit trail' });
  assert.ok((await page.textContent('#view-log')).includes('Added account 6660 · Shop supplies (Cost of goods sold), named in a sheet brought in'));

  const saved = await waitFor(() => {
    const record = readBooksFile(rezovaFolder(program.home));
    const kept = record?.books?.companies?.[0];
    return kept && kept.entries.filter((entry) => entry.source === 'import').length === 2 ? kept : null;
  }, { what: 'the drafts in the Rezova folder', timeout: 10000 });
  assert.equal(saved.acctMap['bank - operating'], ids['1000']);
});

test('a CSV laid out the same way gets the column and account matches kept from the workbook', async () => {
  const path = join(dir, 'february.csv');
  writeFileSync(path, [HEADINGS.join(','), '2026-02-02,3,Shop rent,6500 Rent,900,,Feb', '2026-02-02,3,Shop rent,Bank - Operating,,900,check 4411', ''].join('\r\n'));
  await openImport();
  await chooseFile(path);
  await summarySays('2 rows read into 1 entry.');
  assert.equal(await page.inputValue('#dlg-import .import-header'), '1');
  assert.equal(await page.inputValue(columnPicker('lmemo')), '6', 'the line memo column as the user left it');
  assert.equal(await page.$('#dlg-import .import-unknown tr[data-key]'), null, 'Bank - Operating is matched as before');
  await page.click('#dlg-import .import-bring');
  await toastSays('1 entry brought in as drafts. Check them, then Post.');
  const draft = (await company()).entries.find((entry) => entry.memo === 'Shop rent');
  assert.deepEqual(draft.lines.map((line) => [line.acct, line.memo]), [[ids['6500'], 'Feb'], [ids['1000'], 'check 4411']]);
  assert.equal(draft.note, 'From february.csv');
});

test('files the dialog cannot read get their sentence and change nothing', async () => {
  const good = join(dir, 'chart.csv');
  writeFileSync(good, 'Number,Name,Type\r\n1250,Tool crib,Other current asset\r\n');
  const files = [
    [{ name: 'photo.csv', mimeType: 'text/csv', buffer: Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]) },
      'Could not read photo.csv: it is not a spreadsheet; choose an Excel workbook (.xlsx) or a CSV file'],
    [{ name: 'Old books.xls', mimeType: 'application/vnd.ms-excel', buffer: Buffer.from('whatever') },
      'Could not read Old books.xls: the old .xls format: open it in Excel and save it as .xlsx or CSV'],
    [{ name: 'empty.csv', mimeType: 'text/csv', buffer: Buffer.alloc(0) }, 'Could not read empty.csv: it is empty'],
    [{ name: 'notes.xlsx', mimeType: 'application/octet-stream', buffer: Buffer.from('Date,Amount\n') },
      'Could not read notes.xlsx: not an Excel workbook (.xlsx)'],
  ];
  const before = await booksText();
  await openImport();
  await chooseFile(good);
  await summarySays('1 account read: 1 to add, 0 already in the chart (left as they are).');
  for (const [file, message] of files) {
    await chooseFile(file);
    await toastSays(message);
    assert.equal(await page.textContent('#dlg-import .import-file-name'), 'chart.csv', 'the dialog keeps what it had');
  }
  assert.match(await summary(), /1 account read/);
  await page.click('#dlg-import .import-cancel');
  await page.waitForSelector('#dlg-import', { state: 'hidden' });
  assert.equal(await booksText(), before);
});

test('pasted chart cells are added as accounts and the Accounts tab opens', async () => {
  await openImport();
  await page.fill('#dlg-import .import-paste', 'Number\tName\tType\n1000\tChecking\tBank\n1250\tTool crib\tOther current asset\n2450\tShop truck loan\tLong-term liability\n');
  await summarySays('3 accounts read: 2 to add, 1 already in the chart (left as they are).');
  assert.equal(await page.textContent('#dlg-import .import-file-name'), 'pasted cells');
  assert.equal(await page.inputValue('#dlg-import .import-kind'), 'accounts');
  assert.deepEqual(await page.$$eval('#dlg-import .import-preview tbody tr', (rows) => rows.map((row) => row.lastChild.textContent)),
    ['already in the chart', 'to add', 'to add']);
  assert.deepEqual(await mainButton(), { text: 'Add the accounts', enabled: true });
  await page.click('#dlg-import .import-bring');
  await toastSays('2 accounts added; 1 was already in the chart');
  assert.equal(await inPage(page, (app) => app.state.ui.tab), 'accts');
  const books = await company();
  assert.deepEqual(books.accounts.filter((account) => ['1250', '2450'].includes(account.num)).map((account) => account.type), ['curasset', 'ltliab']);
  assert.ok(books.log.some((line) => line.act === 'import' && line.text === 'Brought in a chart of accounts from a paste: 2 accounts added, 1 already in the chart'));
});

test('a pasted register waits for its account, takes a heading row of 0 as row 1, and comes in from a paste', async () => {
  await openImport();
  await page.fill('#dlg-import .import-paste', 'Date\tDescription\tAmount\n2026-03-02\tCoffee\t-4.50\n');
  await summarySays('1 row read into 1 entry.');
  assert.equal(await page.inputValue('#dlg-import .import-kind'), 'register');
  assert.equal(await page.inputValue('#dlg-import .import-register'), ids['1000'], 'the first bank account');
  await page.selectOption('#dlg-import .import-register', '');
  await summarySays('Choose the account this sheet is the register of.');
  assert.deepEqual(await mainButton(), { text: 'Bring in 0 entries as drafts', enabled: false });
  await page.fill('#dlg-import .import-header', '0');
  await waitFor(async () => (await page.$$eval(`${columnPicker('date')} option`, (options) => options.map((o) => o.textContent))).includes('A: Date'), { what: 'the columns named from row 1' });
  await page.fill('#dlg-import .import-header', '2');
  await waitFor(async () => (await page.$$eval(`${columnPicker('date')} option`, (options) => options.map((o) => o.textContent))).includes('A: 2026-03-02'), { what: 'the columns named from row 2' });
  await page.fill('#dlg-import .import-header', '1');
  await page.selectOption('#dlg-import .import-register', ids['1000']);
  await summarySays('1 row read into 1 entry.');
  await page.click('#dlg-import .import-bring');
  await toastSays('1 entry brought in as drafts. Check them, then Post.');
  const coffee = (await company()).entries.find((entry) => entry.memo === 'Coffee');
  assert.equal(coffee.note, 'From a paste');
  assert.deepEqual(coffee.lines.map((line) => [line.acct === ids['1000'], line.debit, line.credit]), [[true, 0, 4.5], [false, 4.5, 0]]);
  assert.ok((await company()).log.some((line) => line.text.startsWith('Brought in 1 entry as drafts from a paste (one account\'s register (bank, card, cash))')));
});

test('pasted opening balances are dated the day before the fiscal year and balanced through the equity account', async () => {
  await openImport();
  await page.fill('#dlg-import .import-paste', 'Account\tBalance\n1000 Checking\t5,000.00\n2100 Credit card\t2,000.00\n');
  await summarySays('2 rows read into 1 entry.');
  assert.equal(await page.inputValue('#dlg-import .import-kind'), 'opening');
  const fyStart = await inPage(page, (app, engine) => engine.fyStartOf(engine.company(app.state.books), engine.todayISO()));
  const asOf = await page.inputValue('#dlg-import .import-date');
  assert.equal(asOf, await inPage(page, (app, engine, start) => engine.addDays(start, -1), fyStart));
  const preview = await page.$$eval('#dlg-import .import-preview tr.import-entry-line', (rows) => rows.map((row) => [...row.cells].slice(2).map((cell) => cell.textContent)));
  assert.deepEqual(preview, [
    ['1000 Checking · Opening balance', '5,000.00', ''],
    ['2100 Credit card · Opening balance', '', '2,000.00'],
    ['Opening balance equity · The difference, to be moved to the right accounts', '', '3,000.00'],
  ]);
  assert.deepEqual(await page.$eval(unknownRow('opening balance equity'), (row) => [row.querySelector('.import-new-num').value, row.querySelector('.import-new-type').value]), ['3050', 'equity']);
  await page.fill('#dlg-import .import-date', '');
  await summarySays('Choose the date the opening balances are as of.');
  assert.equal((await mainButton()).enabled, false);
  await page.click('#dlg-import .import-cancel');
});

test('a sheet of 50,000 rows plans and comes in with progress, never holding the page long', async () => {
  await openImport();
  // The file is made in the page, as the file picker hands one over, so the test's own transfer
  // of two megabytes is not counted as the page's work.
  await page.evaluate(() => {
    const lines = ['Date,Description,Amount,Category'];
    for (let row = 0; row < 50000; row += 1) {
      const day = String(1 + (row % 28)).padStart(2, '0');
      lines.push(`2026-04-${day},Receipt ${row},${row % 3 ? '-' : ''}${(row % 997) + 1}.25,${row % 2 ? '6650 Supplies' : 'Shop coffee'}`);
    }
    window.tasks = [];
    window.progressSeen = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.tasks.push({ start: entry.startTime, duration: entry.duration });
    }).observe({ type: 'longtask' });
    new MutationObserver(() => {
      if (document.querySelector('#dlg-import .import-progress')) window.progressSeen += 1;
    }).observe(document.getElementById('dlg-import'), { childList: true, subtree: true });
    document.getElementById('dlg-import').addEventListener('close', () => { window.closedAt = performance.now(); }, { once: true });
    const files = new DataTransfer();
    files.items.add(new File([lines.join('\n')], 'april.csv', { type: 'text/csv' }));
    const input = document.querySelector('#dlg-import .import-file');
    input.files = files.files;
    window.phaseStart = performance.now();
    input.dispatchEvent(new Event('change'));
  });
  await summarySays('50000 rows read into 50000 entries.');
  // The longest single task between two moments, and how often progress was drawn meanwhile.
  const phase = (until) => page.evaluate((until) => {
    const end = until === 'closed' ? window.closedAt : performance.now();
    const longest = Math.max(0, ...window.tasks.filter((task) => task.start >= window.phaseStart && task.start < end).map((task) => task.duration));
    const progress = window.progressSeen;
    window.progressSeen = 0;
    window.phaseStart = performance.now();
    return { longest: Math.round(longest), progress };
  }, until);
  const planning = await phase('now');
  assert.ok(planning.progress > 3, `progress drawn while planning (${planning.progress} times)`);
  await page.click('#dlg-import .import-bring');
  await page.waitForSelector('#dlg-import .import-progress');
  saveArtifact('import-progress.png', await page.screenshot());
  await page.waitForSelector('#dlg-import', { state: 'hidden', timeout: 60000 });
  const applying = await phase('closed');
  assert.ok(applying.progress > 3, `progress drawn while applying (${applying.progress} times)`);
  const counted = await inPage(page, (app, engine) => {
    const found = engine.company(app.state.books);
    return { drafts: found.entries.filter((entry) => entry.note === 'From april.csv').length, coffee: found.accounts.some((account) => account.name === 'Shop coffee') };
  });
  assert.deepEqual(counted, { drafts: 50000, coffee: true });
  console.log(`longest task while reading and planning ${planning.longest} ms, while bringing in ${applying.longest} ms`);
  assert.ok(planning.longest < 500, `the page was held ${planning.longest} ms at once while planning`);
  assert.ok(applying.longest < 500, `the page was held ${applying.longest} ms at once while bringing it in`);
});

test('the slow change cycle refused midway leaves the books whole, and holds other changes off meanwhile', async () => {
  const seen = await inPage(page, async (app, engine) => {
    const before = JSON.stringify(app.state.books);
    let midway = null;
    const running = app.changeAsync('Not shown', async ({ company, who, now }) => {
      const checking = company.accounts.find((account) => account.num === '1000').id;
      engine.saveDraft(company, { date: '2026-05-01', memo: 'Half done', lines: [{ acct: checking, debit: 1, credit: 0 }] }, who, now);
      engine.addAccount(company, { num: '1990', name: 'Half account', type: 'curasset' }, who, now);
      await new Promise((resolve) => setTimeout(resolve, 30));
      midway = {
        running: app.changeRunning(),
        liveWhole: JSON.stringify(app.state.books) === before,
        otherChange: app.change('Other', ({ company: live }) => { live.name = 'Changed meanwhile'; }),
      };
      throw new Error('The sheet has a problem midway.');
    });
    const answer = await running;
    const toast = document.getElementById('toast').textContent;
    return { answer, midway, toast, whole: JSON.stringify(app.state.books) === before, running: app.changeRunning() };
  });
  assert.deepEqual(seen, {
    answer: false,
    midway: { running: true, liveWhole: true, otherChange: false },
    toast: 'The sheet has a problem midway.',
    whole: true,
    running: false,
  });
  const replaced = await inPage(page, async (app, engine) => {
    const pulled = engine.clean(JSON.parse(JSON.stringify(app.state.books)));
    engine.company(pulled).name = 'Pulled from elsewhere';
    const answer = await app.changeAsync('Not shown', async ({ company }) => {
      company.name = 'Changed by the slow change';
      await new Promise((resolve) => setTimeout(resolve, 10));
      app.state.books = pulled;
    });
    return { answer, name: engine.company(app.state.books).name, toast: document.getElementById('toast').textContent };
  });
  assert.deepEqual(replaced, {
    answer: false,
    name: 'Pulled from elsewhere',
    toast: 'The books were brought up to date while this ran, so nothing was changed. Try it again.',
  });
});
