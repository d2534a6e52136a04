// A shared folder for the books: where the browser offers a folder picker, the books are also
// kept in one file of a folder the company shares (a cloud drive, a server), written 700 ms
// after the last change and read in when the page is next in view.
import * as engine from '../ledger-engine.js';
import { el } from './dom.js';
import { state, setBooks, store, who } from './state.js';
import { render } from './shell.js';
import { toast } from './toast.js';
import { ask, dialogOpen } from './dialog.js';
import { localTime } from './time.js';
import { readHandle, keepHandle, forgetHandle, readLastMod, keepLastMod, forgetLastMod } from './folder-store.js';

export const FOLDER_FILE = 'Quillmontane Rezova books.json';
const WRITE_WAIT_MS = 700;

// Tests only: with this local-storage flag set before the page loads, choosing a folder takes
// the origin-private folder of that name instead of asking the browser's picker.
const TEST_FLAG = 'qm-ledger-test-folder';
const testFolder = (() => {
  try {
    return localStorage.getItem(TEST_FLAG) || '';
  } catch {
    return '';
  }
})();

// state: 'none' (no folder), 'ok' (may read and write), 'needs' (its permission must be granted again).
export const folder = { handle: null, name: '', state: 'none', lastMod: 0, dirty: false, busy: false };

// Counts changes made here, so a change that came in during a write is written after it.
let changesMade = 0;
let writeTimer = 0;
// While the user is asked which books to keep, nothing is written over theirs.
let asking = false;
// While a folder just chosen is looked at and its question is open, no pull takes its books
// unasked (the window gets the focus back as the picker closes) and nothing is written there.
let choosing = false;

export function pickerOffered() {
  return Boolean(testFolder) || typeof globalThis.showDirectoryPicker === 'function';
}

async function pickFolder() {
  if (testFolder) {
    const root = await navigator.storage.getDirectory();
    return root.getDirectoryHandle(testFolder, { create: true });
  }
  return globalThis.showDirectoryPicker({ id: 'qm-ledger', mode: 'readwrite' });
}

function forgetInMemory() {
  Object.assign(folder, { handle: null, name: '', state: 'none', lastMod: 0, dirty: false });
}

// At start: the folder kept from before, with its permission as the browser grants it unasked.
export async function folderInit() {
  if (!pickerOffered()) return;
  try {
    const handle = await readHandle();
    if (!handle) return;
    folder.handle = handle;
    folder.name = handle.name;
    const permission = await handle.queryPermission({ mode: 'readwrite' });
    folder.state = permission === 'granted' ? 'ok' : 'needs';
    folder.lastMod = readLastMod();
  } catch {
    forgetInMemory();
    return;
  }
  render();
  if (folder.state === 'ok') await folderPull(false);
}

// After each change through the change cycle.
export function folderChanged() {
  if (folder.state !== 'ok') return;
  markChanged();
}

function markChanged() {
  folder.dirty = true;
  changesMade += 1;
  folderWrite();
}

// Writes 700 ms after the last call; each call restarts the wait.
export function folderWrite() {
  clearTimeout(writeTimer);
  writeTimer = setTimeout(writeNow, WRITE_WAIT_MS);
}

// The books file's text: the books with savedAt and savedBy after their own members.
function folderText() {
  return JSON.stringify({ ...state.books, savedAt: new Date().toISOString(), savedBy: who() }, null, 1);
}

async function writeNow() {
  if (folder.state !== 'ok' || folder.busy || asking || choosing) return;
  folder.busy = true;
  const sent = changesMade;
  let changedMeanwhile = false;
  try {
    const fileHandle = await folder.handle.getFileHandle(FOLDER_FILE, { create: true });
    const writable = await fileHandle.createWritable();
    await writable.write(folderText());
    await writable.close();
    const file = await fileHandle.getFile();
    folder.lastMod = file.lastModified;
    changedMeanwhile = changesMade !== sent;
    folder.dirty = changedMeanwhile;
    keepLastMod(folder.lastMod);
  } catch (error) {
    folder.state = 'needs';
    render();
    toast(`Could not write to the shared folder (${error?.message || error}): click its chip to reconnect`, 7000);
  } finally {
    folder.busy = false;
  }
  if (changedMeanwhile) folderWrite();
}

function takeTheirs(books, file, savedBy) {
  setBooks(books);
  folder.lastMod = file.lastModified;
  folder.dirty = false;
  keepLastMod(folder.lastMod);
  store();
  render();
  toast('Brought up to date from the shared folder' + (savedBy ? ': saved by ' + savedBy : ''), 5000);
}

function askWhich(books, file, record) {
  const savedBy = typeof record.savedBy === 'string' ? record.savedBy : '';
  const savedAt = typeof record.savedAt === 'string' ? record.savedAt : '';
  asking = true;
  ask({
    title: 'The books were changed in two places',
    body: [
      ['The copy in the shared folder was saved', savedBy ? [' by ', el('strong', null, savedBy)] : null,
        savedAt ? ` at ${localTime(savedAt)}` : null, ', while changes were made here too.'],
      'Keep theirs (the changes here are lost), or keep these (theirs are written over)? Save a copy first to keep both.',
    ],
    ok: 'Keep theirs',
    cancel: 'Keep these',
    onOk: () => takeTheirs(books, file, savedBy),
    onClose: () => {
      asking = false;
      if (!folder.dirty) return;
      folder.lastMod = file.lastModified;
      folderWrite();
    },
  });
}

// Reads the folder's books file when it is newer than what was last written or taken here;
// manual: the user asked, so every outcome is told.
export async function folderPull(manual = false) {
  if (folder.state !== 'ok' || folder.busy || choosing || dialogOpen()) return;
  try {
    let fileHandle;
    try {
      fileHandle = await folder.handle.getFileHandle(FOLDER_FILE);
    } catch (error) {
      if (error?.name !== 'NotFoundError') throw error;
      if (manual) toast('No books in the folder yet: they are written there with the next change');
      return;
    }
    const file = await fileHandle.getFile();
    if (file.lastModified <= folder.lastMod) {
      if (manual) toast('The books here are the same as the shared folder\'s');
      // Changes kept back while the folder could not be written go out now.
      if (folder.dirty) folderWrite();
      return;
    }
    const record = JSON.parse(await file.text());
    const books = engine.clean(record);
    // A file without books is taken for damage: taking it would empty the books here.
    if (!books.companies.length) throw new Error('it holds no books');
    if (folder.busy || choosing || dialogOpen()) return;
    if (!folder.dirty) takeTheirs(books, file, typeof record.savedBy === 'string' ? record.savedBy : '');
    else askWhich(books, file, record);
  } catch (error) {
    if (manual) toast(`Could not read the shared folder: ${error?.message || error}`, 6000);
  }
}

async function readExisting(handle) {
  let fileHandle;
  try {
    fileHandle = await handle.getFileHandle(FOLDER_FILE);
  } catch {
    return null;
  }
  const file = await fileHandle.getFile();
  let holds = 'a file Rezova cannot read';
  let savedBy = '';
  try {
    const record = JSON.parse(await file.text());
    const names = engine.clean(record).companies.map((company) => company.name);
    if (names.length) holds = names.join(', ');
    if (typeof record?.savedBy === 'string') savedBy = record.savedBy;
  } catch {
    /* it stays a file Rezova cannot read */
  }
  return { file, holds, savedBy };
}

// The folder picker; the folder chosen becomes the page's, and its books are opened here or
// these written there.
export async function folderChoose() {
  let handle;
  try {
    handle = await pickFolder();
  } catch (error) {
    if (error?.name !== 'AbortError') toast(`Could not use that folder: ${error?.message || error}`, 7000);
    return;
  }
  if (!handle) return;
  Object.assign(folder, { handle, name: handle.name, state: 'ok', lastMod: 0, dirty: false });
  choosing = true;
  try {
    await keepHandle(handle);
  } catch {
    /* kept for this visit only */
  }
  render();
  let existing = null;
  try {
    existing = await readExisting(handle);
  } catch {
    existing = null;
  }
  if (!existing) {
    choosing = false;
    markChanged();
    toast(`The books are now kept in ${folder.name} too`);
    return;
  }
  let opened = false;
  ask({
    title: `Books are already in ${folder.name}`,
    body: [
      [`${FOLDER_FILE} there holds `, el('strong', null, existing.holds), existing.savedBy ? `, saved by ${existing.savedBy}` : '', '.'],
      'Open them here (the books in this browser are replaced: save a copy first to keep them), or Cancel and write these over them with the next change.',
    ],
    ok: 'Open them here',
    onOk: () => {
      opened = true;
      choosing = false;
      folderPull(true);
    },
    onClose: () => {
      choosing = false;
      if (opened) return;
      folder.lastMod = existing.file.lastModified;
      markChanged();
    },
  });
}

// Asks the browser for the folder's permission again (it may ask the user).
export async function folderReconnect() {
  if (!folder.handle) return;
  try {
    const permission = await folder.handle.requestPermission({ mode: 'readwrite' });
    folder.state = permission === 'granted' ? 'ok' : 'needs';
  } catch {
    folder.state = 'needs';
  }
  render();
  if (folder.state === 'ok') await folderPull(true);
}

export async function folderStop() {
  forgetInMemory();
  forgetLastMod();
  try {
    await forgetHandle();
  } catch {
    /* the handle is forgotten for this visit all the same */
  }
  render();
  toast('The books are kept in this browser only. The file in the folder is left as it is.');
}
