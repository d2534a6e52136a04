// The company dialog in the real program: starting sets of books of each kind from the welcome
// screen and the File menu, changing a company's settings, deleting its books, and the About box.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startProgramWith, inPage, toastText, waitFor } from './harness.js';

let program;
let page;

before(async () => {
  program = await startProgramWith();
  page = program.page;
});

after(async () => {
  await program?.stop();
});

async function menu(page, key) {
  await page.click('#file-button');
  await page.click(`#file-menu [data-act="${key}"]`);
}

async function dialogState(page) {
  return page.evaluate(() => ({
    title: document.getElementById('co-title').textContent,
    steelShown: !document.getElementById('co-steel-field').hidden,
    steel: document.getElementById('co-steel').checked,
    chartShown: !document.getElementById('co-chart-field').hidden,
    chart: document.getElementById('co-chart').value,
    hint: document.getElementById('co-name').placeholder,
    save: document.getElementById('co-save').textContent,
    deleteShown: !document.getElementById('co-delete').hidden,
    focused: document.activeElement?.id,
  }));
}

async function companies(page) {
  return inPage(page, (app) => app.state.books.companies.map((c) => ({ name: c.name, chart: c.chart, kind: c.kind, steel: c.steel, fyStart: c.fyStart })));
}

test('a fabricator started from the welcome screen asks the name first and opens the Journal', async () => {
  await page.click('#welcome [data-act="new-fab"]');
  await page.waitForSelector('#dlg-company[open]');
  assert.deepEqual(await dialogState(page), {
    title: 'New set of books', steelShown: true, steel: true, chartShown: true, chart: 'fabricator', hint: '',
    save: 'Start the books', deleteShown: false, focused: 'co-name',
  });
  await page.click('#co-save');
  assert.equal(await toastText(page), 'Give the company a name');
  assert.equal(await page.isVisible('#dlg-company'), true, 'the dialog stays without a name');
  await page.fill('#co-name', '  Iron Works  ');
  await page.click('#co-save');
  await page.waitForSelector('#dlg-who[open]');
  await page.fill('#who-name', 'Olive Owner');
  await page.click('#who-ok');
  await page.waitForSelector('#dlg-company', { state: 'hidden' });
  assert.equal(await toastText(page), 'Started the books for Iron Works');
  assert.deepEqual(await companies(page), [{ name: 'Iron Works', chart: 'fabricator', kind: 'business', steel: true, fyStart: 1 }]);
  assert.equal(await page.getAttribute('#tabs [data-tab="journal"]', 'aria-selected'), 'true');
  const started = await inPage(page, (app, engine) => engine.company(app.state.books).log[0]);
  assert.equal(started.by, 'Olive Owner');
  assert.equal(started.act, 'company');
});

test('choosing the personal chart hides the steel box and starts the books without it even when ticked before', async () => {
  await menu(page, 'new-co');
  await page.waitForSelector('#dlg-company[open]');
  assert.equal((await dialogState(page)).chart, 'general');
  await page.check('#co-steel');
  await page.selectOption('#co-chart', 'personal');
  const shown = await dialogState(page);
  assert.equal(shown.steelShown, false);
  assert.equal(shown.steel, false);
  assert.equal(shown.hint, "Your name, or the household's");
  await page.fill('#co-name', 'The Parks');
  await page.selectOption('#co-fy', '4');
  await page.click('#co-save');
  await page.waitForSelector('#dlg-company', { state: 'hidden' });
  const [, household] = await companies(page);
  assert.deepEqual(household, { name: 'The Parks', chart: 'personal', kind: 'personal', steel: false, fyStart: 4 });
  const chips = await page.$$eval('#chips .chip', (nodes) => nodes.map((n) => n.textContent));
  assert.ok(chips.includes('Personal finances'));
  assert.ok(chips.includes('Year from April'));
});

test('a blank chart opens the Accounts tab with no accounts', async () => {
  await page.selectOption('#company-pick', '+new');
  await page.waitForSelector('#dlg-company[open]');
  assert.equal((await dialogState(page)).title, 'New set of books');
  await page.selectOption('#co-chart', 'blank');
  await page.fill('#co-name', 'Blank Slate LLC');
  await page.click('#co-save');
  await page.waitForSelector('#dlg-company', { state: 'hidden' });
  const seen = await inPage(page, (app, engine) => ({ tab: app.state.ui.tab, accounts: engine.company(app.state.books).accounts.length }));
  assert.deepEqual(seen, { tab: 'accts', accounts: 0 });
});

test('the picker switches between the three sets of books, each with its own chips', async () => {
  const options = await page.$$eval('#company-pick option', (nodes) => nodes.map((n) => ({ value: n.value, text: n.textContent })));
  assert.deepEqual(options.map((o) => o.text), ['Iron Works', 'The Parks', 'Blank Slate LLC', '+ New set of books…']);
  const chipsOf = async (text) => {
    await page.selectOption('#company-pick', options.find((o) => o.text === text).value);
    return page.$$eval('#chips .chip', (nodes) => nodes.map((n) => n.textContent));
  };
  const iron = await chipsOf('Iron Works');
  assert.ok(iron.includes('Steel layer') && !iron.includes('Personal finances'));
  const parks = await chipsOf('The Parks');
  assert.ok(parks.includes('Personal finances') && !parks.includes('Steel layer'));
  assert.equal(await page.isHidden('#tabs [data-tab="bills"]'), true, 'no Bills tab for personal books');
  const blank = await chipsOf('Blank Slate LLC');
  assert.ok(!blank.includes('Steel layer') && !blank.includes('Personal finances'));
});

test('saving the dialog unchanged says Saved and writes nothing to the audit trail', async () => {
  await menu(page, 'co-settings');
  await page.waitForSelector('#dlg-company[open]');
  const shown = await dialogState(page);
  assert.equal(shown.title, 'This company');
  assert.equal(shown.save, 'Save');
  assert.equal(shown.chartShown, false);
  assert.equal(shown.deleteShown, true);
  assert.match(await page.textContent('#co-note'), /^Started \d{4}-\d{2}-\d{2} with blank \(bring in your own\)'s chart\. 0 accounts, 0 posted entries\.$/);
  const before = await inPage(page, (app, engine) => engine.company(app.state.books).log.length);
  await page.click('#co-save');
  await page.waitForSelector('#dlg-company', { state: 'hidden' });
  assert.equal(await toastText(page), 'Saved');
  assert.equal(await inPage(page, (app, engine) => engine.company(app.state.books).log.length), before);
});

test('changed settings are set and logged as one line of differences', async () => {
  await menu(page, 'co-settings');
  await page.waitForSelector('#dlg-company[open]');
  await page.fill('#co-name', 'Blank Slate Inc');
  await page.selectOption('#co-fy', '7');
  await page.check('#co-steel');
  await page.click('#co-save');
  await page.waitForSelector('#dlg-company', { state: 'hidden' });
  const last = await inPage(page, (app, engine) => {
    const company = engine.company(app.state.books);
    return { line: company.log.at(-1), name: company.name, fyStart: company.fyStart, steel: company.steel };
  });
  assert.equal(last.line.act, 'settings');
  assert.equal(last.line.text, 'Company settings: name "Blank Slate LLC" to "Blank Slate Inc", fiscal year start January to July, steel layer on');
  assert.deepEqual([last.name, last.fyStart, last.steel], ['Blank Slate Inc', 7, true]);
  assert.equal(await page.textContent('#company-pick option:checked'), 'Blank Slate Inc');
});

test('an existing personal company is titled These books and shows no steel box', async () => {
  const parks = await page.$eval('#company-pick', (pick) => [...pick.options].find((o) => o.textContent === 'The Parks').value);
  await page.selectOption('#company-pick', parks);
  await menu(page, 'co-settings');
  await page.waitForSelector('#dlg-company[open]');
  const shown = await dialogState(page);
  assert.equal(shown.title, 'These books');
  assert.equal(shown.steelShown, false);
  await page.click('#co-cancel');
  await page.waitForSelector('#dlg-company', { state: 'hidden' });
});

test('deleting a company asks first, removes only it and makes the first remaining one current', async () => {
  await menu(page, 'co-settings');
  await page.waitForSelector('#dlg-company[open]');
  await page.click('#co-delete');
  await page.waitForSelector('#dlg-ask[open]');
  assert.equal(await page.textContent('#dlg-ask .dlg-title'), 'Delete the books of The Parks?');
  assert.equal(await page.textContent('#dlg-ask .dlg-body strong'), 'The Parks');
  assert.equal(await page.textContent('#dlg-ask [data-role=ok]'), 'Delete them');
  await page.click('#dlg-ask [data-role=cancel]');
  assert.equal((await companies(page)).length, 3, 'Cancel deletes nothing');
  await page.click('#co-delete');
  await page.click('#dlg-ask [data-role=ok]');
  await page.waitForSelector('#dlg-company', { state: 'hidden' });
  assert.equal(await toastText(page), 'Deleted the books of The Parks');
  assert.deepEqual((await companies(page)).map((c) => c.name), ['Iron Works', 'Blank Slate Inc']);
  assert.equal(await page.textContent('#company-pick option:checked'), 'Iron Works');
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('qm-ledger-v1')).books.companies.map((c) => c.name));
  assert.deepEqual(stored, ['Iron Works', 'Blank Slate Inc']);
});

test('deleting the last company brings the welcome screen back', async () => {
  for (let left = 2; left > 0; left -= 1) {
    await menu(page, 'co-settings');
    await page.waitForSelector('#dlg-company[open]');
    await page.click('#co-delete');
    await page.click('#dlg-ask [data-role=ok]');
    await waitFor(async () => (await companies(page)).length === left - 1, { what: 'the deletion' });
  }
  await page.waitForSelector('#welcome:not([hidden])');
  assert.equal(await page.isHidden('#company-bar'), true);
});

test('the About box opens from the top bar and links the user manual in a new window', async () => {
  await page.click('.brand-icon');
  await page.waitForSelector('#dlg-about[open]');
  const about = await page.evaluate(() => ({
    first: document.querySelector('#dlg-about p strong').textContent,
    link: document.getElementById('about-manual').textContent,
    href: document.getElementById('about-manual').href,
    target: document.getElementById('about-manual').target,
    build: document.getElementById('about-build').textContent,
  }));
  assert.equal(about.first, 'Quillmontane Rezova');
  assert.equal(about.link, 'download PDF');
  assert.match(about.href, /^https:\/\/.+\.pdf$/);
  assert.equal(about.target, '_blank');
  assert.match(about.build, /^Build qmledger-v16/);
  await page.click('#about-close');
  await page.waitForSelector('#dlg-about', { state: 'hidden' });
});
