// The shared folder in a browser outside the program. No automation answers the browser's
// folder picker, so the page is loaded with the local-storage flag "qm-ledger-test-folder",
// which hands the picker's part an origin-private folder; everything after the picker (the
// handle kept in IndexedDB, writes through createWritable, last-modified times, pulls on focus,
// the dialogs and the chip) is the page's own code.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startProgram, inPage, startCompany, keepEntry, toastText, waitFor, appAddress } from './harness.js';

const FOLDER = 'shared-books';
const FILE = 'Quillmontane Rezova books.json';

let program;
let context;
let pageA;
let pageB;

// A page of this browser profile, outside the program (its books store does not answer), with
// the test's folder flag set before the page loads. alone: it stands for another computer, so
// it does not hear the storage events the other page's changes make in this profile.
async function openPage({ alone = false, within = context } = {}) {
  const page = await within.newPage();
  await page.addInitScript(({ folder, alone }) => {
    localStorage.setItem('qm-ledger-test-folder', folder);
    if (alone) window.addEventListener('storage', (event) => event.stopImmediatePropagation(), true);
  }, { folder: FOLDER, alone });
  await page.goto(appAddress);
  await page.waitForFunction(() => document.getElementById('welcome') && document.readyState === 'complete');
  return page;
}

async function readShared(page) {
  return page.evaluate(async ({ folder, file }) => {
    try {
      const root = await navigator.storage.getDirectory();
      const dir = await root.getDirectoryHandle(folder);
      const found = await (await dir.getFileHandle(file)).getFile();
      return { text: await found.text(), mod: found.lastModified };
    } catch {
      return null;
    }
  }, { folder: FOLDER, file: FILE });
}

async function focusPull(page) {
  await page.bringToFront();
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
}

const addDraft = (page, memo) => keepEntry(page, { date: '2026-02-02', memo, lines: [['6500', 10], ['1000', -10]] });

const memos = (page) => inPage(page, (app, engine) => engine.company(app.state.books).entries.map((e) => e.memo));

async function menuFolder(page) {
  await page.click('#file-button');
  await page.click('#file-menu [data-act="folder"]');
  await page.waitForSelector('#dlg-ask[open]');
}

async function extraButton(page, label) {
  await page.click(`#dlg-ask .dlg-extra button:text-is("${label}")`);
}

// Waits until the shared file was written again after the time given (and not just made:
// the first write makes the file empty before it fills it).
async function writtenAfter(page, mod) {
  return waitFor(async () => {
    const shared = await readShared(page);
    if (!shared || shared.mod <= mod) return null;
    try {
      JSON.parse(shared.text);
      return shared;
    } catch {
      return null;
    }
  }, { what: 'the shared file to be written' });
}

before(async () => {
  program = await startProgram();
  context = await program.browser.newContext();
  await context.route('**/api/**', (route) => route.abort());
  pageA = await openPage();
  await pageA.evaluate(() => localStorage.setItem('qm-ledger-who', 'Olive Owner'));
  await startCompany(pageA, { name: 'Shared Steel', chart: 'general' });
});

after(async () => {
  await context?.close();
  await program?.stop();
});

test('outside the program the folder item opens the shared-folder dialog, with no folder yet', async () => {
  const label = await pageA.textContent('#file-menu [data-act="folder"] .menu-label');
  assert.equal(label, 'A shared folder…');
  await menuFolder(pageA);
  assert.equal(await pageA.textContent('#dlg-ask .dlg-title'), 'A shared folder');
  const body = await pageA.textContent('#dlg-ask .dlg-body');
  assert.match(body, /every change is written to Quillmontane Rezova books\.json there/);
  assert.match(body, /Now: the books are kept in this browser only\.$/);
  assert.equal(await pageA.isHidden('#dlg-ask [data-role=cancel]'), true);
  assert.equal(await pageA.textContent('#dlg-ask [data-role=ok]'), 'Close');
  assert.deepEqual(await pageA.$$eval('#dlg-ask .dlg-extra button', (b) => b.map((x) => x.textContent)), ['Choose the folder…']);
});

test('choosing an empty folder writes the books there, keeps its handle, and shows its chip', async () => {
  await extraButton(pageA, 'Choose the folder…');
  await waitFor(async () => (await toastText(pageA)) === `The books are now kept in ${FOLDER} too`, { what: 'the message' });
  assert.equal(await pageA.isVisible('#dlg-ask'), false);
  const shared = await writtenAfter(pageA, 0);
  const record = JSON.parse(shared.text);
  assert.match(shared.text, /^\{\n "app": "Quillmontane Rezova",/);
  assert.deepEqual(Object.keys(record).slice(-2), ['savedAt', 'savedBy']);
  assert.equal(record.savedBy, 'Olive Owner');
  assert.match(record.savedAt, /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
  assert.deepEqual(record.companies.map((c) => c.name), ['Shared Steel']);
  assert.equal(await pageA.textContent('#chip-folder'), `Shared folder: ${FOLDER}`);
  assert.match(await pageA.getAttribute('#chip-folder', 'class'), /chip-good/);
  const kept = await pageA.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.open('qm-ledger', 1);
    request.onsuccess = () => {
      const get = request.result.transaction('kv').objectStore('kv').get('folder');
      get.onsuccess = () => resolve({ kind: get.result?.kind, name: get.result?.name, mod: localStorage.getItem('qm-ledger-folder-mod') });
    };
  }));
  assert.deepEqual(kept, { kind: 'directory', name: FOLDER, mod: String(shared.mod) });
});

test('a page opened later reconnects to the kept folder without asking', async () => {
  pageB = await openPage({ alone: true });
  await pageB.waitForSelector('#chip-folder');
  assert.equal(await pageB.textContent('#chip-folder'), `Shared folder: ${FOLDER}`);
  assert.deepEqual(await memos(pageB), []);
});

test('a change written by one page is taken by the other when it gets the focus', async () => {
  const before = await readShared(pageA);
  await addDraft(pageA, 'Written by A');
  await writtenAfter(pageA, before.mod);
  assert.deepEqual(await memos(pageB), [], 'the other page has not looked yet');
  await focusPull(pageB);
  await waitFor(async () => (await memos(pageB)).includes('Written by A'), { what: 'the pull' });
  assert.equal(await toastText(pageB), 'Brought up to date from the shared folder: saved by Olive Owner');
});

test('"Check it now" with nothing newer says the books are the same', async () => {
  await menuFolder(pageB);
  assert.match(await pageB.textContent('#dlg-ask .dlg-body'), new RegExp(`Now: ${FOLDER}, connected\\.$`));
  assert.deepEqual(await pageB.$$eval('#dlg-ask .dlg-extra button', (b) => b.map((x) => x.textContent)),
    ['Choose another folder…', 'Check it now', 'Stop using it']);
  await extraButton(pageB, 'Check it now');
  await waitFor(async () => (await toastText(pageB)) === 'The books here are the same as the shared folder\'s', { what: 'the message' });
});

test('changes in both places ask which to keep; Keep theirs takes the folder\'s books', async () => {
  const before = await readShared(pageA);
  await addDraft(pageA, 'Second from A');
  await writtenAfter(pageA, before.mod);
  await addDraft(pageB, 'Made in B');
  await focusPull(pageB);
  await pageB.waitForSelector('#dlg-ask[open]');
  assert.equal(await pageB.textContent('#dlg-ask .dlg-title'), 'The books were changed in two places');
  assert.match(await pageB.textContent('#dlg-ask .dlg-body'),
    /^The copy in the shared folder was saved by Olive Owner at \d{4}-\d{2}-\d{2} \d{2}:\d{2}, while changes were made here too\./);
  assert.equal(await pageB.textContent('#dlg-ask [data-role=ok]'), 'Keep theirs');
  assert.equal(await pageB.textContent('#dlg-ask [data-role=cancel]'), 'Keep these');
  await pageB.waitForTimeout(1000);
  assert.equal((await readShared(pageB)).mod > before.mod, true);
  assert.doesNotMatch((await readShared(pageB)).text, /Made in B/, 'nothing is written over theirs while the question is open');
  await pageB.click('#dlg-ask [data-role=ok]');
  await waitFor(async () => (await memos(pageB)).includes('Second from A'), { what: 'theirs taken' });
  assert.equal((await memos(pageB)).includes('Made in B'), false);
});

test('Keep these writes the books here over the folder\'s', async () => {
  const before = await readShared(pageA);
  await addDraft(pageA, 'Third from A');
  const theirs = await writtenAfter(pageA, before.mod);
  await addDraft(pageB, 'Kept from B');
  await focusPull(pageB);
  await pageB.waitForSelector('#dlg-ask[open]');
  await pageB.click('#dlg-ask [data-role=cancel]');
  const ours = await writtenAfter(pageB, theirs.mod);
  const names = JSON.parse(ours.text).companies[0].entries.map((e) => e.memo);
  assert.ok(names.includes('Kept from B'));
  assert.equal(names.includes('Third from A'), false);
  assert.equal(await pageB.textContent('#dlg-ask [data-role=cancel]'), 'Cancel', 'the button reads Cancel again');
  await focusPull(pageA);
  await waitFor(async () => (await memos(pageA)).includes('Kept from B'), { what: 'A to take B\'s books' });
});

test('stopping forgets the folder and its handle and leaves the file as it is', async () => {
  const before = await readShared(pageA);
  await menuFolder(pageA);
  await extraButton(pageA, 'Stop using it');
  await waitFor(async () => (await toastText(pageA)) === 'The books are kept in this browser only. The file in the folder is left as it is.', { what: 'the message' });
  assert.equal(await pageA.$('#chip-folder'), null);
  const kept = await pageA.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.open('qm-ledger', 1);
    request.onsuccess = () => {
      const get = request.result.transaction('kv').objectStore('kv').get('folder');
      get.onsuccess = () => resolve({ handle: get.result ?? null, mod: localStorage.getItem('qm-ledger-folder-mod') });
    };
  }));
  assert.deepEqual(kept, { handle: null, mod: null });
  await addDraft(pageA, 'After stopping');
  await pageA.waitForTimeout(1000);
  assert.deepEqual(await readShared(pageA), before);
});

test('choosing a folder that already holds books offers to open them; Cancel writes these over them', async () => {
  await menuFolder(pageA);
  await extraButton(pageA, 'Choose the folder…');
  await pageA.waitForSelector('#dlg-ask[open]');
  assert.equal(await pageA.textContent('#dlg-ask .dlg-title'), `Books are already in ${FOLDER}`);
  assert.match(await pageA.textContent('#dlg-ask .dlg-body'), /^Quillmontane Rezova books\.json there holds Shared Steel, saved by Olive Owner\./);
  assert.equal(await pageA.textContent('#dlg-ask [data-role=ok]'), 'Open them here');
  const before = await readShared(pageA);
  await pageA.click('#dlg-ask [data-role=cancel]');
  const written = await writtenAfter(pageA, before.mod);
  assert.ok(JSON.parse(written.text).companies[0].entries.some((e) => e.memo === 'After stopping'));
});

test('choosing it again and opening the folder\'s books replaces the books here', async () => {
  await addDraft(pageB, 'Only in B so far');
  const written = await writtenAfter(pageB, (await readShared(pageB)).mod);
  assert.ok(written.text.includes('Only in B so far'));
  await menuFolder(pageA);
  await extraButton(pageA, 'Choose another folder…');
  await pageA.waitForSelector('#dlg-ask[open]');
  await pageA.click('#dlg-ask [data-role=ok]');
  await waitFor(async () => (await memos(pageA)).includes('Only in B so far'), { what: 'the folder\'s books opened' });
});

test('a write that fails turns the chip to reconnect, and reconnecting finds the folder again', async () => {
  await pageA.evaluate(async (folder) => {
    const root = await navigator.storage.getDirectory();
    await root.removeEntry(folder, { recursive: true });
  }, FOLDER);
  await addDraft(pageA, 'Nowhere to go');
  await waitFor(async () => (await pageA.textContent('#chip-folder')) === 'Shared folder: reconnect', { what: 'the reconnect chip' });
  assert.match(await toastText(pageA), /^Could not write to the shared folder \(.+\): click its chip to reconnect$/);
  assert.match(await pageA.getAttribute('#chip-folder', 'class'), /chip-warn/);
  await pageA.click('#chip-folder');
  await waitFor(async () => (await toastText(pageA)).startsWith('No books in the folder yet') || (await toastText(pageA)).startsWith('Could not read'), { what: 'the reconnect' });
  assert.equal(await pageA.textContent('#chip-folder'), `Shared folder: ${FOLDER}`);
});

// A page in a browser of its own (its own storage and origin-private folders), standing for a
// fresh computer, with books of its own; gives { fresh, page }.
async function freshComputer(companyName) {
  const fresh = await program.browser.newContext();
  await fresh.route('**/api/**', (route) => route.abort());
  const page = await openPage({ within: fresh });
  await page.evaluate(() => localStorage.setItem('qm-ledger-who', 'Henry Here'));
  await startCompany(page, { name: companyName, chart: 'general' });
  return { fresh, page };
}

// Writes a shared file holding another person's company, as another computer would; gives the file.
async function writeTheirs(page, companyName) {
  await page.evaluate(async ({ folder, file, companyName }) => {
    const engine = await import('/ledger/ledger-engine.js');
    const books = engine.blank();
    const there = engine.newCompany({ name: companyName, chart: 'general' }, 'Theo There', new Date().toISOString());
    books.companies.push(there);
    books.current = there.id;
    const root = await navigator.storage.getDirectory();
    const dir = await root.getDirectoryHandle(folder, { create: true });
    const writable = await (await dir.getFileHandle(file, { create: true })).createWritable();
    await writable.write(JSON.stringify({ ...books, savedAt: new Date().toISOString(), savedBy: 'Theo There' }));
    await writable.close();
  }, { folder: FOLDER, file: FILE, companyName });
  return readShared(page);
}

const companyNames = (page) => inPage(page, (app) => app.state.books.companies.map((c) => c.name));

const choosingAsked = (page) => page.waitForFunction(() => document.getElementById('dlg-ask').open
  && document.querySelector('#dlg-ask .dlg-title').textContent.startsWith('Books are already in'));

test('a pull on focus while a folder holding books is being chosen leaves the books here until the user answers', async () => {
  const { fresh, page } = await freshComputer('Here Steel');
  try {
    const theirs = await writeTheirs(page, 'There Steel');
    await menuFolder(page);
    // The window gets the focus back as the picker closes: keep giving it focus until the question shows.
    await page.evaluate(() => {
      window.focusing = setInterval(() => window.dispatchEvent(new Event('focus')), 0);
    });
    await extraButton(page, 'Choose the folder…');
    await choosingAsked(page);
    await page.evaluate(() => clearInterval(window.focusing));
    assert.deepEqual(await companyNames(page), ['Here Steel'], 'nothing is taken before the user answers');
    await page.click('#dlg-ask [data-role=cancel]');
    const written = await writtenAfter(page, theirs.mod);
    assert.deepEqual(JSON.parse(written.text).companies.map((c) => c.name), ['Here Steel']);
    assert.deepEqual(await companyNames(page), ['Here Steel']);
  } finally {
    await fresh.close();
  }
});

test('a change still waiting to be written is not written over a chosen folder\'s books while the user is asked', async () => {
  const { fresh, page } = await freshComputer('Here Works');
  try {
    await menuFolder(page);
    await extraButton(page, 'Choose the folder…');
    await writtenAfter(page, 0);
    const theirs = await writeTheirs(page, 'There Works');
    // A change, and at once another folder chosen, before the change's wait for writing is over.
    await page.evaluate(async () => {
      const app = await import('/ledger/ledger-app.js');
      app.change('', ({ company }) => { company.name = 'Here Works, renamed'; });
      document.querySelector('#file-menu [data-act="folder"]').click();
      [...document.querySelectorAll('#dlg-ask .dlg-extra button')].find((b) => b.textContent === 'Choose another folder…').click();
    });
    await choosingAsked(page);
    await page.waitForTimeout(1500);
    assert.deepEqual(await readShared(page), theirs, 'their file is left as it is while the question is open');
    await page.click('#dlg-ask [data-role=ok]');
    await waitFor(async () => (await companyNames(page))[0] === 'There Works', { what: 'their books opened' });
  } finally {
    await fresh.close();
  }
});

test('a browser without a folder picker says so and offers only Close', async () => {
  const fresh = await program.browser.newContext();
  try {
    await fresh.route('**/api/**', (route) => route.abort());
    const page = await fresh.newPage();
    await page.addInitScript(() => { delete window.showDirectoryPicker; });
    await page.goto(appAddress);
    await page.waitForFunction(() => document.getElementById('welcome') && document.readyState === 'complete');
    await startCompany(page, { name: 'Pickerless', chart: 'general' });
    await menuFolder(page);
    assert.equal(await page.textContent('#dlg-ask .dlg-title'), 'A shared folder');
    assert.equal(await page.textContent('#dlg-ask .dlg-body'),
      'This browser cannot keep the books in a folder: it takes Chrome or Edge on a computer. Use Save a copy and Open instead: send the copy to the accountant, and open the one they send back.');
    assert.deepEqual(await page.$$eval('#dlg-ask .dlg-body strong', (bold) => bold.map((b) => b.textContent)), ['Save a copy', 'Open']);
    assert.equal(await page.$$eval('#dlg-ask .dlg-extra button', (b) => b.length), 0);
    assert.equal(await page.isHidden('#dlg-ask [data-role=cancel]'), true);
    assert.equal(await page.textContent('#dlg-ask [data-role=ok]'), 'Close');
  } finally {
    await fresh.close();
  }
});

test('in the program the folder item is the Rezova folder\'s', async () => {
  const page = program.page;
  await page.waitForFunction(() => document.querySelector('#file-menu [data-act="folder"] .menu-label').textContent === 'The Rezova folder…');
  await page.click('#file-button');
  await page.click('#file-menu [data-act="folder"]');
  await page.waitForSelector('#dlg-ask[open]');
  assert.equal(await page.textContent('#dlg-ask .dlg-title'), 'The Rezova folder');
});
