// The Rezova folder when it holds no books yet, the words of its dialogs, a backup with no
// books, and the hand-off keys the page mirrors between this browser and the host.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import {
  startProgram, rezovaFolder, readBooksFile, waitFor, inPage, startCompany, toastText, api,
} from './harness.js';

let program;
let page;
const puts = [];

const settled = () => waitFor(() => inPage(page, (app) => app.disk.on && !app.disk.dirty && !app.disk.busy), { what: 'the save to end' });
const companyNames = () => page.$$eval('#company-pick option', (options) => options.slice(0, -1).map((o) => o.textContent));

before(async () => {
  program = await startProgram();
  page = program.page;
  page.on('request', (request) => {
    if (request.url().includes('/api/ledger/books?base=')) puts.push(request.url());
  });
  await page.waitForSelector('#welcome:not([hidden])');
  await startCompany(page, { name: 'Harbor Steel', chart: 'general' });
  await waitFor(() => readBooksFile(rezovaFolder(program.home))?.rev === 1, { what: 'the first save' });
  await settled();
});

after(async () => {
  await program?.stop();
});

test('at start with no books in the Rezova folder the books here are saved there, based on revision 0', async () => {
  // The folder is moved behind the page's back and its copied books taken away.
  const fresh = join(program.home.base, 'Fresh');
  const moved = await api('/api/ledger/folder', { method: 'POST', body: JSON.stringify({ path: fresh }) });
  assert.equal(moved.status, 200, moved.text);
  rmSync(join(fresh, 'books.json'));
  puts.length = 0;
  await page.reload();
  await waitFor(() => readBooksFile(fresh)?.rev === 1, { what: 'the books saved in the new folder' });
  assert.deepEqual(puts.map((url) => url.split('base=')[1]), ['0']);
  assert.equal(readBooksFile(fresh).books.companies[0].name, 'Harbor Steel');
  await settled();
  assert.equal(await page.textContent('#chip-disk'), 'Books: Fresh');
  assert.equal(await page.getAttribute('#chip-disk', 'title'), fresh);
});

test('the Rezova folder dialog says where the books are and how many backups it holds', async () => {
  await settled();
  const folder = await inPage(page, (app) => app.disk.folder);
  for (const [count, words] of [[0, '0 backups'], [1, '1 backup'], [3, '3 backups']]) {
    await inPage(page, (app, engine, count) => {
      app.disk.backups = count;
      app.act('folder');
    }, count);
    await page.waitForSelector('#dlg-ask[open] #dk-path');
    const body = await page.$$eval('#dlg-ask .dlg-body p', (paragraphs) => paragraphs.map((p) => p.textContent));
    assert.equal(body[0], `The books are kept in ${folder} (books.json), on this computer: nothing is sent anywhere. `
      + `Before the first change of each day they are copied to its Backups folder (${words} so far: `
      + 'each day\'s for 90 days, the first of each month always).');
    assert.equal(body[1], 'To work with the accountant or a bookkeeper on another computer, keep them in a folder on a drive '
      + 'the company already shares (a server, OneDrive, Google Drive or Dropbox), and choose the same folder in Rezova there. '
      + 'If books are already in that folder, those are opened; otherwise these are copied there. One person at a time: '
      + 'if both change the books at once, Rezova asks which to keep.');
    const buttons = await page.$$eval('#dlg-ask .dlg-foot button:not([hidden])', (nodes) => nodes.map((b) => b.textContent));
    assert.deepEqual(buttons, ['Backups…', 'Cancel', 'Keep them there']);
    const field = await page.$eval('#dk-path', (input) => ({
      value: input.value, label: input.closest('label').firstChild.textContent, spellcheck: input.spellcheck, autocomplete: input.autocomplete,
    }));
    assert.deepEqual(field, { value: folder, label: 'Keep the books in', spellcheck: false, autocomplete: 'off' });
    await page.click('#dlg-ask [data-role=cancel]');
  }
});

test('a backup whose books hold no company is refused and the books stay as they are', async () => {
  await settled();
  const folder = await inPage(page, (app) => app.disk.folder);
  mkdirSync(join(folder, 'Backups'), { recursive: true });
  writeFileSync(join(folder, 'Backups', 'books 2020-01-02.json'), JSON.stringify({ rev: 3, books: { companies: [] } }));
  await inPage(page, (app) => app.act('folder'));
  await page.click('#dlg-ask[open] #dk-backups');
  await page.waitForSelector('#dlg-ask[open] #backups-table');
  const rows = await page.$$eval('#backups-table tbody tr', (list) => list.map((r) => [...r.cells].map((c) => c.textContent)));
  assert.deepEqual(rows, [['Jan 2, 2020', '1 KB', 'Open these']]);
  await page.click('#backups-table button');
  await waitFor(async () => (await toastText(page)) === 'Could not open that backup: it holds no books', { what: 'the refusal' });
  assert.deepEqual(await companyNames(), ['Harbor Steel']);
  await page.click('#dlg-ask [data-role=ok]');
});

test('the Backups dialog with none yet says when the first is made', async () => {
  const folder = await inPage(page, (app) => app.disk.folder);
  rmSync(join(folder, 'Backups'), { recursive: true, force: true });
  await inPage(page, (app) => app.act('folder'));
  await page.click('#dlg-ask[open] #dk-backups');
  await page.waitForFunction(() => document.querySelector('#dlg-ask[open] .dlg-title')?.textContent === 'Backups');
  assert.equal(await page.textContent('#dlg-ask .dlg-body'), 'None yet: the first is made with the first change of a day after the books were saved.');
  const buttons = await page.$$eval('#dlg-ask .dlg-foot button:not([hidden])', (nodes) => nodes.map((b) => b.textContent));
  assert.deepEqual(buttons, ['Close']);
  await page.click('#dlg-ask [data-role=ok]');
});

test('a hand-off key is taken into this browser only when the host holds different text', async () => {
  const key = 'qm-cashflow-link';
  const sync = () => inPage(page, (app, engine, key) => app.handSync(key), key);
  await page.evaluate((key) => localStorage.removeItem(key), key);
  assert.equal(await sync(), false, 'the host holds nothing yet (204)');
  const text = '{"link": "one",  "spaced": true}\n';
  assert.equal((await api(`/api/handoff/${key}`, { method: 'PUT', body: text })).status, 204);
  assert.equal(await sync(), true);
  assert.equal(await page.evaluate((key) => localStorage.getItem(key), key), text, 'kept byte for byte');
  assert.equal(await sync(), false, 'the same text again changes nothing');
});

test('a hand-off key is sent from this browser byte for byte, and an empty one leaves the host as it was', async () => {
  const key = 'qm-cashflow-link';
  const put = () => inPage(page, (app, engine, key) => app.handPut(key), key);
  await page.evaluate((key) => localStorage.setItem(key, '{"from": "here", "é": 1}'), key);
  await put();
  assert.equal((await api(`/api/handoff/${key}`)).text, '{"from": "here", "é": 1}');
  await page.evaluate((key) => localStorage.removeItem(key), key);
  await put();
  assert.equal((await api(`/api/handoff/${key}`)).text, '{"from": "here", "é": 1}');
});

test('what Zadovoda hands over is taken in once, when it changes', async () => {
  const key = 'qm-material-ledger';
  await inPage(page, (app, engine, key) => {
    window.takenIn = 0;
    app.registerHandIn(key, () => { window.takenIn += 1; });
  }, key);
  await api(`/api/handoff/${key}`, { method: 'PUT', body: '{"purchases": []}' });
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await waitFor(() => page.evaluate(() => window.takenIn === 1), { what: 'the hand-over taken in' });
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await page.waitForTimeout(500);
  assert.equal(await page.evaluate(() => window.takenIn), 1, 'the same text is not taken in again');
  assert.equal(await page.evaluate((key) => localStorage.getItem(key), key), '{"purchases": []}');
});
