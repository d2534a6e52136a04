// Saving a copy of all the books and opening it, in the real program and in a fresh browser
// profile, with the files read back from the browser's downloads.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { startProgramWith, inPage, startCompany, keepEntry, toastText, downloadOf, appAddress } from './harness.js';

let program;
let page;
let saved;

before(async () => {
  program = await startProgramWith({ who: 'Olive Owner' });
  page = program.page;
});

after(async () => {
  await program?.stop();
});

const today = () => page.evaluate(async () => (await import('/ledger/ledger-engine.js')).todayISO());

// A page in a new, empty browser profile that behaves as an ordinary browser: no program's
// books store answers it.
async function freshPage() {
  const context = await program.browser.newContext();
  await context.route('**/api/**', (route) => route.abort());
  const fresh = await context.newPage();
  await fresh.goto(appAddress);
  await fresh.waitForSelector('#welcome:not([hidden])');
  return { context, fresh };
}

// Picks a file through "Open a saved copy" on the welcome screen, or File, Open… once books show.
async function openFile(target, file) {
  const welcome = await target.isVisible('#welcome');
  if (!welcome) await target.click('#file-button');
  const [chooser] = await Promise.all([target.waitForEvent('filechooser'),
    target.click(welcome ? '#welcome [data-act="open"]' : '#file-menu [data-act="open"]')]);
  await chooser.setFiles(file);
}

test('saving a copy with no books says so and saves nothing', async () => {
  let downloads = 0;
  page.on('download', () => { downloads += 1; });
  await page.keyboard.press('Control+s');
  assert.equal(await toastText(page), 'Nothing to save yet');
  await page.waitForTimeout(500);
  assert.equal(downloads, 0);
});

test('Ctrl+S saves every company as one JSON file indented by one space, named for today', async () => {
  await startCompany(page, { name: 'First Books', chart: 'general' });
  await startCompany(page, { name: 'Second Books', chart: 'personal' });
  await keepEntry(page, { date: '2026-02-02', memo: 'Pay day', post: true, lines: [['1000', 900], ['4000', -900]] });
  saved = await downloadOf(page, () => page.keyboard.press('Control+s'));
  assert.equal(saved.name, `Rezova ${await today()}.json`);
  assert.equal(await toastText(page), `All the books saved: ${saved.name}`);
  const text = saved.bytes.toString('utf8');
  assert.match(text, /^\{\n "app": "Quillmontane Rezova",\n "version": 1,\n "current": "c/);
  const books = JSON.parse(text);
  assert.deepEqual(books.companies.map((c) => c.name), ['First Books', 'Second Books']);
  assert.equal(books.companies[1].entries[0].memo, 'Pay day');
  const inMemory = await inPage(page, (app) => JSON.stringify(app.state.books));
  assert.deepEqual(books, JSON.parse(inMemory));
});

test('the saved copy opens at once in a fresh profile, with nothing asked', async () => {
  const { context, fresh } = await freshPage();
  try {
    await openFile(fresh, { name: saved.name, mimeType: 'application/json', buffer: saved.bytes });
    await fresh.waitForSelector('#company-bar:not([hidden])');
    assert.equal(await toastText(fresh), `Opened ${saved.name}`);
    const names = await fresh.$$eval('#company-pick option', (options) => options.map((o) => o.textContent));
    assert.deepEqual(names, ['First Books', 'Second Books', '+ New set of books…']);
    const core = (books) => ({ current: books.current, companies: books.companies.map(({ id, name, accounts, entries, log }) => ({ id, name, accounts, entries, log })) });
    const opened = await fresh.evaluate(() => JSON.parse(localStorage.getItem('qm-ledger-v1')).books);
    assert.deepEqual(core(opened), core(JSON.parse(readFileSync(saved.path, 'utf8'))));
    assert.equal(await fresh.isVisible('#dlg-ask'), false);
  } finally {
    await context.close();
  }
});

test('opening over books here asks first, naming them; Cancel keeps them and Open it replaces them, keeping the choices', async () => {
  const { context, fresh } = await freshPage();
  try {
    await startCompany(fresh, { name: 'Here Already', chart: 'general' });
    await fresh.click('#tabs [data-tab="accts"]');
    const copy = { name: 'From the accountant.json', mimeType: 'application/json', buffer: saved.bytes };
    await openFile(fresh, copy);
    await fresh.waitForSelector('#dlg-ask[open]');
    assert.equal(await fresh.textContent('#dlg-ask .dlg-title'), 'Open From the accountant.json?');
    assert.equal(await fresh.textContent('#dlg-ask .dlg-body'),
      'Its books take the place of the ones in this browser (Here Already). Save a copy of these first to keep them.');
    assert.equal(await fresh.textContent('#dlg-ask [data-role=ok]'), 'Open it');
    await fresh.click('#dlg-ask [data-role=cancel]');
    assert.deepEqual(await inPage(fresh, (app) => app.state.books.companies.map((c) => c.name)), ['Here Already']);
    await openFile(fresh, copy);
    await fresh.click('#dlg-ask [data-role=ok]');
    assert.equal(await toastText(fresh), 'Opened From the accountant.json');
    const after = await inPage(fresh, (app) => ({ names: app.state.books.companies.map((c) => c.name), tab: app.state.ui.tab }));
    assert.deepEqual(after, { names: ['First Books', 'Second Books'], tab: 'accts' });
  } finally {
    await context.close();
  }
});

test('a file that is not JSON, or JSON without books, is refused with its reason and changes nothing', async () => {
  const before = await inPage(page, (app) => JSON.stringify(app.state.books));
  const readerMessage = await page.evaluate(() => {
    try {
      JSON.parse('this is not json');
    } catch (error) {
      return error.message;
    }
    return '';
  });
  const cases = [
    ['notes.json', 'this is not json', readerMessage],
    ['empty.json', '{"app": "Quillmontane Rezova", "companies": []}', 'it holds no books'],
  ];
  for (const [name, text, reason] of cases) {
    await openFile(page, { name, mimeType: 'application/json', buffer: Buffer.from(text) });
    await page.waitForFunction((wanted) => document.getElementById('toast').textContent === wanted, `Could not open ${name}: ${reason}`);
    assert.equal(await page.isVisible('#dlg-ask'), false, name);
  }
  assert.equal(await inPage(page, (app) => JSON.stringify(app.state.books)), before);
});
