// The books kept by the desktop program in its Rezova folder: read at start, saved 400 ms after
// the last change with the revision they are based on, brought up to date when another window
// or computer saved, and a question when both changed.
import * as engine from '../ledger-engine.js';
import { el } from './dom.js';
import { state, setBooks, storeSoon, booksText, booksTextMade, who } from './state.js';
import { render, drawTopBar } from './shell.js';
import { toast } from './toast.js';
import { ask, dialogOpen } from './dialog.js';
import { localTime } from './time.js';
import { inProgram } from './program.js';

export const disk = { on: false, folder: '', rev: 0, dirty: false, busy: false, again: false, err: '', backups: 0 };

// Counts changes made here, so an answer that arrives after a newer change never replaces it.
let changesMade = 0;
let writeTimer = 0;
let retryTimer = 0;
const WRITE_WAIT_MS = 400;
const RETRY_MS = 15000;

const noStore = { cache: 'no-store' };

export async function getJSON(path) {
  const answer = await fetch(path, noStore);
  if (!answer.ok) throw new Error((await answer.text()).trim() || `error ${answer.status}`);
  return answer.json();
}

// At start, in the program only: the store's "info", then its books. Any failure: not in the program.
export async function diskInit(onReady) {
  if (!inProgram()) return;
  // The books are asked for at once beside "info" (a read changes nothing); they are used only
  // once "info" has answered, so large books arrive sooner.
  const since = changesMade;
  const early = getJSON('/api/ledger/books');
  early.catch(() => {});
  let info;
  try {
    info = await getJSON('/api/ledger/info');
  } catch {
    return;
  }
  disk.on = true;
  disk.folder = typeof info.folder === 'string' ? info.folder : '';
  disk.backups = Number.isFinite(info.backups) ? info.backups : 0;
  if (onReady) onReady();
  await diskRead({ atStart: true, record: early, since });
}

function hasCompanies(books) {
  return !!books && typeof books === 'object' && !Array.isArray(books) && Array.isArray(books.companies);
}

// Reads the store's books. atStart: taken silently (or, with none there, these are saved there).
// keepHere: the folder's copy is known to be older than the books here; these are saved over it.
// record: the answer of a read already asked for, when the change count was `since`.
export async function diskRead({ atStart = false, keepHere = false, record: asked = null, since = changesMade } = {}) {
  const before = since;
  let record;
  try {
    record = await (asked || getJSON('/api/ledger/books'));
  } catch {
    return;
  }
  // A change made here while the books were on their way stays; its save meets the conflict.
  if (changesMade !== before) return;
  const rev = Number.isFinite(record?.rev) ? record.rev : 0;
  if (keepHere) {
    disk.rev = rev;
    markChanged();
    render();
    return;
  }
  if (hasCompanies(record.books)) {
    setBooks(engine.clean(record.books));
    disk.rev = rev;
    disk.dirty = false;
    // The books here are now the folder's own: an earlier failed save has nothing left to save.
    disk.err = '';
    render();
    storeSoon();
    if (!atStart) {
      toast('Brought up to date from the Rezova folder' + (record.savedBy ? ': saved by ' + record.savedBy : ''), 5000);
    }
    return;
  }
  disk.rev = rev;
  if (atStart && state.books.companies.length) markChanged();
  render();
}

function markChanged() {
  disk.dirty = true;
  changesMade += 1;
  diskWrite();
}

// After each change: the books go to the folder shortly.
export function diskChanged() {
  if (disk.on) markChanged();
}

// Saves 400 ms after the last call; each call restarts the wait.
export function diskWrite() {
  clearTimeout(writeTimer);
  writeTimer = setTimeout(saveNow, WRITE_WAIT_MS);
}

async function saveNow() {
  if (!disk.on) return;
  if (disk.busy) {
    disk.again = true;
    return;
  }
  disk.busy = true;
  disk.again = false;
  const sent = changesMade;
  let failure = '';
  try {
    const text = booksText();
    booksTextMade(text.length);
    const body = '{"books":' + text + ',"by":' + JSON.stringify(who()) + '}';
    const answer = await fetch('/api/ledger/books?base=' + disk.rev,
      { method: 'PUT', headers: { 'Content-Type': 'application/json' }, body, cache: 'no-store' });
    if (answer.status === 409) {
      disk.busy = false;
      let record = null;
      try {
        record = await answer.json();
      } catch {
        record = null;
      }
      diskConflict(record);
      return;
    }
    if (!answer.ok) {
      failure = (await answer.text()).trim() || `error ${answer.status}`;
    } else {
      const saved = await answer.json();
      disk.rev = saved.rev;
      disk.dirty = disk.again || changesMade !== sent;
      disk.err = '';
    }
  } catch (error) {
    failure = error?.message || String(error);
  }
  if (failure) {
    const first = !disk.err;
    disk.err = failure;
    if (first) {
      render();
      toast(`Could not save the books in the Rezova folder (${failure}). They are kept in this window: Save a copy to be safe.`, 9000);
    }
  }
  disk.busy = false;
  clearTimeout(retryTimer);
  if (disk.err) retryTimer = setTimeout(diskWrite, RETRY_MS);
  else if (disk.again) saveNow();
  else drawTopBar();
}

// A save refused because the store moved on: take theirs when nothing changed here, else ask.
export function diskConflict(record) {
  if (!disk.dirty) {
    diskRead();
    return;
  }
  const savedBy = record?.savedBy || '';
  const savedAt = record?.savedAt || '';
  ask({
    title: 'The books were changed in two places',
    body: [
      ['The books in the Rezova folder were saved', savedBy ? [' by ', el('strong', null, savedBy)] : null,
        savedAt ? ` at ${localTime(savedAt)}` : null,
        ' (another window, or another computer on the shared drive), while changes were made here too.'],
      'Keep theirs (the changes here are lost), or keep these (theirs are written over; they stay in today\'s backup)? Save a copy first to keep both.',
    ],
    ok: 'Keep theirs',
    cancel: 'Keep these',
    onOk: () => {
      disk.dirty = false;
      diskRead();
    },
    onClose: async () => {
      if (!disk.dirty) return;
      if (Number.isFinite(record?.rev)) disk.rev = record.rev;
      else {
        try {
          disk.rev = (await getJSON('/api/ledger/info')).rev;
        } catch {
          /* the next try meets the conflict again */
        }
      }
      diskWrite();
    },
  });
}

// Newer books from the store, unless a save is under way, changes are unsaved or a dialog is open.
export async function diskPull() {
  if (!disk.on || disk.busy || disk.dirty || dialogOpen()) return;
  try {
    const info = await getJSON('/api/ledger/info');
    if (Number.isFinite(info.backups)) disk.backups = info.backups;
    if (Number.isFinite(info.rev) && info.rev > disk.rev && !disk.busy && !disk.dirty && !dialogOpen()) await diskRead();
  } catch {
    /* the program may have closed */
  }
}

function lastSegment(path) {
  const parts = String(path).split(/[\\/]/).filter(Boolean);
  return parts.length ? parts[parts.length - 1] : String(path);
}

// The Rezova folder's chip of the top bar.
export function diskChip(openDisk) {
  if (!disk.on) return null;
  if (disk.err) {
    return { id: 'chip-disk', kind: 'warn', text: 'Not saved: ' + disk.err.slice(0, 40), title: disk.folder, onclick: openDisk };
  }
  const saving = disk.dirty || disk.busy ? ' (saving…)' : '';
  return { id: 'chip-disk', kind: 'good', text: 'Books: ' + lastSegment(disk.folder) + saving, title: disk.folder, onclick: openDisk };
}
