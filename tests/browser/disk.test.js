// The books kept in the program's Rezova folder: start-up, saving in bursts, another saver in
// between, failing saves, moving the folder, backups, and a full browser storage.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync, readdirSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import {
  startProgram, rezovaFolder, readBooksFile, waitFor, inPage, startCompany, toastText, api,
} from './harness.js';

let program;
let page;
let folder;
const puts = [];
const bookReads = [];

const rev = () => readBooksFile(folder)?.rev ?? 0;

async function settled() {
  await waitFor(() => inPage(page, (app) => !app.disk.dirty && !app.disk.busy), { what: 'the save to end' });
}

// Books as another window or computer would save them, through the host's own service.
async function saveElsewhere(name, by = 'Other desk') {
  const record = readBooksFile(folder);
  const books = structuredClone(record.books);
  books.companies[0].name = name;
  const answer = await api(`/api/ledger/books?base=${record.rev}`, {
    method: 'PUT', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ books, by }),
  });
  assert.equal(answer.status, 200, answer.text);
  return answer.json.rev;
}

const companyNames = () => page.$$eval('#company-pick option', (options) => options.slice(0, -1).map((o) => o.textContent));

before(async () => {
  program = await startProgram();
  page = program.page;
  folder = rezovaFolder(program.home);
  page.on('request', (request) => {
    if (request.url().includes('/api/ledger/books?base=')) puts.push(request.url());
    if (request.method() === 'GET' && request.url().endsWith('/api/ledger/books')) bookReads.push(request.url());
  });
  await page.waitForFunction(() => document.getElementById('welcome') && !document.getElementById('welcome').hidden);
  await startCompany(page, { name: 'Acme Steel', chart: 'general' });
  await waitFor(() => rev() === 1, { what: 'the first save' });
  await settled();
});

after(async () => {
  await program?.stop();
});

test('three changes within 400 ms make one save', async () => {
  puts.length = 0;
  await inPage(page, (app, engine) => {
    for (const word of ['one', 'two', 'three']) {
      app.change('', ({ company, who, now }) => engine.log(company, who, 'settings', '', `Burst ${word}`, now));
    }
  });
  await waitFor(() => rev() === 2, { what: 'the burst saved' });
  await page.waitForTimeout(900);
  assert.equal(puts.length, 1);
  assert.match(puts[0], /base=1$/);
  const texts = readBooksFile(folder).books.companies[0].log.map((line) => line.text);
  assert.deepEqual(texts.slice(-3), ['Burst one', 'Burst two', 'Burst three']);
});

test('a change made while a save is under way makes exactly one more save, based on the new revision', async () => {
  await settled();
  const start = rev();
  puts.length = 0;
  // The first save is held on its way to the host, so the second change meets it under way.
  let held = 0;
  await page.route('**/api/ledger/books?base=*', async (route) => {
    held += 1;
    if (held === 1) await new Promise((resolve) => setTimeout(resolve, 1200));
    await route.continue();
  });
  try {
    await inPage(page, (app, engine) => app.change('', ({ company, who, now }) => engine.log(company, who, 'settings', '', 'First', now)));
    await waitFor(() => puts.length === 1, { what: 'the first save to start' });
    await inPage(page, (app, engine) => app.change('', ({ company, who, now }) => engine.log(company, who, 'settings', '', 'Second', now)));
    await waitFor(() => rev() === start + 2, { what: 'both saved' });
    await page.waitForTimeout(900);
  } finally {
    await page.unroute('**/api/ledger/books?base=*');
  }
  assert.deepEqual(puts.map((url) => url.split('base=')[1]), [String(start), String(start + 1)]);
  assert.deepEqual(readBooksFile(folder).books.companies[0].log.slice(-2).map((l) => l.text), ['First', 'Second']);
});

test('a pull finds a newer revision, takes those books and says who saved them', async () => {
  await settled();
  await saveElsewhere('Acme Steel (their copy)', 'Sam on DESK2');
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await waitFor(async () => (await companyNames())[0] === 'Acme Steel (their copy)', { what: 'their books' });
  assert.equal(await toastText(page), 'Brought up to date from the Rezova folder: saved by Sam on DESK2');
});

test('a pull with the same revision does not read the books', async () => {
  await settled();
  bookReads.length = 0;
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await page.waitForTimeout(600);
  assert.equal(bookReads.length, 0);
});

test('a save refused because another saved in between asks; keep theirs takes their books', async () => {
  await settled();
  const theirs = await saveElsewhere('Their name', 'Sam on DESK2');
  await inPage(page, (app, engine) => app.change('', ({ company, who, now }) => engine.log(company, who, 'settings', '', 'Mine, lost', now)));
  await page.waitForSelector('#dlg-ask[open]');
  assert.equal(await page.textContent('#dlg-ask .dlg-title'), 'The books were changed in two places');
  const body = await page.textContent('#dlg-ask .dlg-body');
  assert.match(body, /^The books in the Rezova folder were saved by Sam on DESK2 at \d{4}-\d{2}-\d{2} \d{2}:\d{2} \(another window/);
  assert.equal(await page.textContent('#dlg-ask [data-role=cancel]'), 'Keep these');
  await page.click('#dlg-ask [data-role=ok]');
  await waitFor(async () => (await companyNames())[0] === 'Their name', { what: 'their books taken' });
  await page.waitForTimeout(700);
  assert.equal(rev(), theirs, 'keeping theirs writes nothing');
  const log = await inPage(page, (app, engine) => engine.company(app.state.books).log.map((l) => l.text));
  assert.ok(!log.includes('Mine, lost'));
  assert.equal(await page.textContent('#dlg-ask [data-role=cancel]'), 'Cancel');
});

test('keep these saves the books here over theirs, based on the revision the refusal gave', async () => {
  await settled();
  const theirs = await saveElsewhere('Written over', 'Sam on DESK2');
  await inPage(page, (app, engine) => app.change('', ({ company, who, now }) => engine.log(company, who, 'settings', '', 'Mine, kept', now)));
  await page.waitForSelector('#dlg-ask[open]');
  await page.click('#dlg-ask [data-role=cancel]');
  await waitFor(() => rev() === theirs + 1, { what: 'these saved over theirs' });
  const saved = readBooksFile(folder).books.companies[0];
  assert.equal(saved.name, 'Their name');
  assert.equal(saved.log.at(-1).text, 'Mine, kept');
});

// The folder is made immutable (a plain read-only folder does not stop root, who runs CI here).
function lockFolder(path, locked) {
  execFileSync('chattr', [locked ? '+i' : '-i', path], { stdio: 'ignore' });
}

// Makes a change that cannot be saved (the folder locked until the warning shows). False when
// this file system cannot lock a folder.
async function unsavedChange(text) {
  try {
    lockFolder(folder, true);
  } catch {
    return false;
  }
  try {
    await inPage(page, (app, engine, line) => app.change('', ({ company, who, now }) => engine.log(company, who, 'settings', '', line, now)), text);
    await page.waitForSelector('#chip-disk.chip-warn');
  } finally {
    lockFolder(folder, false);
  }
  return true;
}

test('a save that fails shows its message once, the chip says so, and a retry recovers', async (t) => {
  await settled();
  const before = rev();
  try {
    lockFolder(folder, true);
  } catch {
    t.skip('this file system cannot lock a folder');
    return;
  }
  try {
    await inPage(page, (app, engine) => app.change('', ({ company, who, now }) => engine.log(company, who, 'settings', '', 'While away', now)));
    await page.waitForSelector('#chip-disk.chip-warn');
    const chip = await page.textContent('#chip-disk');
    assert.match(chip, /^Not saved: .+/);
    assert.ok(chip.length <= 'Not saved: '.length + 40);
    assert.match(await toastText(page), /^Could not save the books in the Rezova folder \(.+\)\. They are kept in this window: Save a copy to be safe\.$/);
    await page.evaluate(() => { document.getElementById('toast').hidden = true; });
    await inPage(page, (app, engine) => app.change('', ({ company, who, now }) => engine.log(company, who, 'settings', '', 'Still away', now)));
    await page.waitForTimeout(900);
    assert.equal(await toastText(page), '', 'the failure is told once');
    assert.equal(rev(), before);
  } finally {
    lockFolder(folder, false);
  }
  await waitFor(async () => (await page.textContent('#chip-disk')) === 'Books: Rezova DEMO', { timeout: 20000, what: 'the retry' });
  assert.equal(rev(), before + 1);
  assert.deepEqual(readBooksFile(folder).books.companies[0].log.slice(-2).map((l) => l.text), ['While away', 'Still away']);
});

test('after failed saves, taking the books another saved meanwhile clears the warning chip', async (t) => {
  await settled();
  if (!(await unsavedChange('Lost to theirs'))) {
    t.skip('this file system cannot lock a folder');
    return;
  }
  const theirs = await saveElsewhere('Their name', 'Sam on DESK2');
  await page.waitForSelector('#dlg-ask[open]', { timeout: 20000 });
  assert.equal(await page.textContent('#dlg-ask .dlg-title'), 'The books were changed in two places');
  await page.click('#dlg-ask [data-role=ok]');
  const kept = () => inPage(page, (app, engine) => engine.company(app.state.books).log.map((l) => l.text));
  await waitFor(async () => !(await kept()).includes('Lost to theirs'), { what: 'their books taken' });
  assert.equal(rev(), theirs);
  assert.equal(await page.textContent('#chip-disk'), 'Books: Rezova DEMO');
  assert.equal(await page.getAttribute('#chip-disk', 'class'), 'chip chip-good');
  assert.equal(await inPage(page, (app) => app.disk.err), '');
});

async function moveTo(path) {
  await page.click('#file-button');
  await page.click('.menu-item[data-act=folder]');
  await page.waitForSelector('#dlg-ask[open] #dk-path');
  assert.equal(await page.textContent('#dlg-ask .dlg-title'), 'The Rezova folder');
  await page.fill('#dk-path', path);
  await page.click('#dlg-ask [data-role=ok]');
}

test('moving to an empty folder copies these books there', async () => {
  await settled();
  const empty = join(program.home.base, 'shared', 'Empty');
  mkdirSync(empty, { recursive: true });
  await moveTo(empty);
  await waitFor(async () => (await toastText(page)) === `The books are now kept in ${empty}`, { what: 'the move' });
  assert.equal(readBooksFile(empty).books.companies[0].name, 'Their name');
  assert.equal(await page.textContent('#chip-disk'), 'Books: Empty');
  assert.equal(await page.getAttribute('#chip-disk', 'title'), empty);
  folder = empty;
});

// A folder elsewhere holding these books at another revision, their first company renamed.
function folderHolding(name, rev, companyName) {
  const path = join(program.home.base, 'shared', name);
  mkdirSync(path, { recursive: true });
  const record = structuredClone(readBooksFile(folder));
  record.rev = rev;
  record.books.companies[0].name = companyName;
  writeFileSync(join(path, 'books.json'), JSON.stringify(record));
  return path;
}

test('moving to a folder that holds books opens those books', async () => {
  await settled();
  const holding = folderHolding('Holding', 7, 'Kept on the drive');
  await moveTo(holding);
  await waitFor(async () => (await toastText(page)) === `Opened the books already in ${holding}`, { what: 'the move' });
  assert.deepEqual(await companyNames(), ['Kept on the drive']);
  folder = holding;
  await inPage(page, (app, engine) => app.change('', ({ company, who, now }) => engine.log(company, who, 'settings', '', 'After the move', now)));
  await waitFor(() => rev() === 8, { what: 'a save based on that folder\'s revision' });
});

test('a move the host refuses says why and keeps the folder', async () => {
  await moveTo('   ');
  await page.waitForTimeout(300);
  assert.equal(await page.textContent('#chip-disk'), 'Books: Holding', 'an empty path does nothing');
  const blocker = join(program.home.base, 'a-file');
  writeFileSync(blocker, 'x');
  await moveTo(join(blocker, 'under'));
  await waitFor(async () => (await toastText(page)).startsWith('Could not use that folder: cannot use that folder: '), { what: 'the refusal' });
  assert.equal(await page.textContent('#chip-disk'), 'Books: Holding');
});

test('a backup opens in place of the books as one change, signed and saved', async () => {
  await settled();
  // The day's backup is made before the day's first save to a folder that held books.
  await waitFor(() => readdirSync(join(folder, 'Backups')).length === 1, { what: 'the day\'s backup' });
  await page.click('#file-button');
  await page.click('.menu-item[data-act=folder]');
  await page.waitForSelector('#dlg-ask[open] #dk-backups');
  await page.click('#dk-backups');
  await page.waitForSelector('#dlg-ask[open] #backups-table');
  assert.equal(await page.textContent('#dlg-ask .dlg-title'), 'Backups');
  const row = await page.$$eval('#backups-table tbody tr', (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent)));
  assert.equal(row.length, 1);
  assert.match(row[0][0], /^[A-Z][a-z]{2} \d{1,2}, \d{4}$/);
  assert.match(row[0][1], /^\d+ KB$/);
  await page.click('#backups-table button');
  await page.waitForFunction(() => document.querySelector('#dlg-ask[open] .dlg-title')?.textContent.startsWith('Open the backup of '));
  assert.match(await page.textContent('#dlg-ask .dlg-body'), /^Its books \(Kept on the drive\) take the place of the books now\./);
  const before = rev();
  await page.click('#dlg-ask [data-role=ok]');
  await page.waitForSelector('#dlg-who[open]');
  await page.fill('#who-name', 'Lee Park');
  await page.click('#who-ok');
  await waitFor(() => rev() === before + 1, { what: 'the opened backup saved' });
  const last = readBooksFile(folder).books.companies[0].log.at(-1);
  assert.equal(last.act, 'import');
  assert.equal(last.by, 'Lee Park');
  assert.match(last.text, /^Opened the backup of [A-Z][a-z]{2} \d{1,2}, \d{4}$/);
  const texts = readBooksFile(folder).books.companies[0].log.map((l) => l.text);
  assert.ok(!texts.includes('After the move'), 'the books are the backup\'s');
});

// Fills this browser's storage so that the books no longer fit in it.
async function fillStorage() {
  return page.evaluate(() => {
    let size = 1 << 20;
    let index = 0;
    while (size >= 1) {
      try {
        localStorage.setItem(`filler-${index}`, 'x'.repeat(size));
        index += 1;
      } catch {
        size >>= 1;
      }
    }
    return index;
  });
}

test('with the browser storage full the message shows once and every change still reaches the folder', async () => {
  await settled();
  const filled = await fillStorage();
  assert.ok(filled > 0);
  const before = rev();
  await page.evaluate(() => { document.getElementById('toast').hidden = true; });
  await inPage(page, (app, engine) => app.change('', ({ company, who, now }) => engine.log(company, who, 'settings', '', 'Full one', now)));
  const told = await waitFor(async () => {
    const text = await toastText(page);
    return text.startsWith('Could not keep') && text;
  }, { what: 'the storage message' });
  assert.match(told, /^Could not keep the books in this browser \(.+\)\. Save a copy now\.$/);
  await waitFor(() => rev() === before + 1, { what: 'the first change saved' });
  await page.evaluate(() => { document.getElementById('toast').hidden = true; });
  await inPage(page, (app, engine) => app.change('', ({ company, who, now }) => engine.log(company, who, 'settings', '', 'Full two', now)));
  await page.waitForTimeout(300);
  assert.equal(await toastText(page), '', 'told once while the folder keeps the books');
  await waitFor(() => rev() === before + 2, { what: 'the second change saved' });
  assert.deepEqual(readBooksFile(folder).books.companies[0].log.slice(-2).map((l) => l.text), ['Full one', 'Full two']);
  await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('filler-')).forEach((k) => localStorage.removeItem(k)));
});

test('with the browser storage full a refused change keeps the company chosen in the picker', async () => {
  await settled();
  await startCompany(page, { name: 'Second set', chart: 'general' });
  await settled();
  await fillStorage();
  await inPage(page, (app, engine) => app.change('', ({ company, who, now }) => engine.log(company, who, 'settings', '', 'Fills the storage', now)));
  await settled();
  const first = await page.$eval('#company-pick option', (option) => option.value);
  await page.selectOption('#company-pick', first);
  const refused = await inPage(page, (app) => app.change('', () => {
    throw new Error('Refused on purpose.');
  }));
  assert.equal(refused, false);
  assert.equal(await inPage(page, (app) => app.state.books.current), first, 'the restored books keep the company chosen');
  assert.equal(await page.$eval('#company-pick', (picker) => picker.value), first);
  await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('filler-')).forEach((k) => localStorage.removeItem(k)));
});

test('at start the folder\'s books replace whatever this browser held, without asking', async () => {
  await settled();
  await page.evaluate(() => {
    const kept = JSON.parse(localStorage.getItem('qm-ledger-v1'));
    kept.books.companies[0].name = 'Only in this browser';
    localStorage.setItem('qm-ledger-v1', JSON.stringify(kept));
  });
  await page.reload();
  await waitFor(async () => (await companyNames().catch(() => []))[0] === 'Kept on the drive', { what: 'the folder\'s books' });
  assert.equal(await page.$('#dlg-ask[open]'), null);
});

test('moving with unsaved changes to a folder that holds books asks which to keep', async (t) => {
  await settled();
  const other = folderHolding('Other', 3, 'On the other drive');
  if (!(await unsavedChange('Not saved yet'))) {
    t.skip('this file system cannot lock a folder');
    return;
  }
  await page.evaluate(() => { document.getElementById('toast').hidden = true; });
  await moveTo(other);
  await waitFor(async () => (await page.textContent('#dlg-ask[open] .dlg-title').catch(() => '')) === 'The books were changed in two places',
    { what: 'the question' });
  assert.deepEqual(readBooksFile(other).books.companies[0].name, 'On the other drive', 'nothing written before the answer');
  await page.click('#dlg-ask [data-role=cancel]');
  await waitFor(() => readBooksFile(other).rev === 4, { what: 'these books saved over theirs' });
  const { books } = readBooksFile(other);
  const saved = books.companies.find((company) => company.id === books.current);
  assert.equal(saved.log.at(-1).text, 'Not saved yet');
  folder = other;
  await settled();
});
