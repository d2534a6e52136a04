// The Rezova folder dialog (where the books are kept, moving them) and the Backups dialog
// (the books as they were before each day's first change, and opening one).
import * as engine from '../ledger-engine.js';
import { el } from './dom.js';
import { ask, closeDialog } from './dialog.js';
import { toast } from './toast.js';
import { change } from './change.js';
import { setBooks } from './state.js';
import { needWho } from './who.js';
import { disk, diskRead, diskConflict, getJSON } from './disk.js';

const noStore = { cache: 'no-store' };

export function openDisk() {
  const field = el('input', { id: 'dk-path', value: disk.folder, spellcheck: 'false', autocomplete: 'off', autocapitalize: 'off' });
  const count = disk.backups === 1 ? '1 backup' : `${disk.backups} backups`;
  const backupsButton = el('button', { type: 'button', id: 'dk-backups' }, 'Backups…');
  backupsButton.addEventListener('click', () => {
    closeDialog('dlg-ask');
    openBackups();
  });
  ask({
    title: 'The Rezova folder',
    body: [
      ['The books are kept in ', el('strong', null, disk.folder), ' (books.json), on this computer: nothing is sent anywhere. Before the first change of each day they are copied to its ',
        el('strong', null, 'Backups'), ` folder (${count} so far: each day's for 90 days, the first of each month always).`],
      'To work with the accountant or a bookkeeper on another computer, keep them in a folder on a drive the company already shares (a server, OneDrive, Google Drive or Dropbox), and choose the same folder in Rezova there. If books are already in that folder, those are opened; otherwise these are copied there. One person at a time: if both change the books at once, Rezova asks which to keep.',
      el('label', { class: 'field' }, 'Keep the books in', field),
      disk.err ? el('p', { class: 'note negative' }, 'The last save failed: ' + disk.err) : null,
    ],
    ok: 'Keep them there',
    extra: [backupsButton],
    onOk: () => diskMove(field.value),
  });
  field.focus();
}

// Moves the Rezova folder to the path typed; the books there are opened, or these copied there.
export async function diskMove(typed) {
  const path = String(typed ?? '').trim();
  if (!path || path === disk.folder) return;
  const hadChanges = disk.dirty || !!disk.err;
  try {
    const answer = await fetch('/api/ledger/folder', {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ path }), cache: 'no-store',
    });
    if (!answer.ok) throw new Error((await answer.text()).trim() || `error ${answer.status}`);
    const moved = await answer.json();
    disk.folder = moved.folder;
    disk.err = '';
    if (hadChanges && moved.had) {
      // Changes not saved here meet the books already there: the user chooses, as in any conflict,
      // rather than losing these unasked.
      toast('Opened the books already in ' + disk.folder, 6000);
      disk.dirty = true;
      diskConflict(await getJSON('/api/ledger/books'));
      return;
    }
    disk.dirty = false;
    // The copy made there is the last saved one; changes not yet saved here are saved over it.
    await diskRead({ atStart: true, keepHere: hadChanges && !moved.had });
    toast(moved.had ? 'Opened the books already in ' + disk.folder : 'The books are now kept in ' + disk.folder, 6000);
  } catch (error) {
    toast('Could not use that folder: ' + (error?.message || error), 8000);
  }
}

function backupDate(name) {
  const match = /^books (\d{4}-\d{2}-\d{2})\.json$/.exec(name);
  return match ? match[1] : name;
}

function kilobytes(size) {
  return Math.max(1, Math.round((Number(size) || 0) / 1024)) + ' KB';
}

export async function openBackups() {
  let list = [];
  try {
    const answer = await fetch('/api/ledger/backups', noStore);
    if (answer.ok) list = await answer.json();
    if (!Array.isArray(list)) list = [];
  } catch {
    list = [];
  }
  const intro = 'The books as they were before each day\'s first change. Opening one puts it in place of the books now (today\'s are kept in today\'s backup).';
  const table = el('table', { class: 'dlg-table', id: 'backups-table' },
    el('thead', null, el('tr', null, el('th', null, 'Before the changes of'), el('th', null, 'Size'), el('th', null, ''))),
    el('tbody', null, list.map((backup) => el('tr', null,
      el('td', null, engine.fmtDate(backupDate(backup.name))),
      el('td', { class: 'num' }, kilobytes(backup.size)),
      el('td', null, el('button', { type: 'button', onclick: () => openBackup(backup.name) }, 'Open these'))))));
  ask({
    title: 'Backups',
    body: list.length ? [intro, table] : 'None yet: the first is made with the first change of a day after the books were saved.',
    ok: 'Close',
    cancel: false,
  });
}

export async function openBackup(name) {
  const date = engine.fmtDate(backupDate(name));
  try {
    const answer = await fetch('/api/ledger/backups/' + encodeURIComponent(name), noStore);
    if (!answer.ok) throw new Error((await answer.text()).trim() || `error ${answer.status}`);
    const file = JSON.parse(await answer.text());
    const books = engine.clean(file && typeof file === 'object' && 'books' in file ? file.books : file);
    if (!books.companies.length) throw new Error('it holds no books');
    closeDialog('dlg-ask');
    const text = 'Opened the backup of ' + date;
    ask({
      title: `Open the backup of ${date}?`,
      body: `Its books (${books.companies.map((c) => c.name).join(', ')}) take the place of the books now. Everything done since is lost, unless you Save a copy of these first.`,
      ok: 'Open it',
      onOk: () => needWho(() => change(text, ({ who, now }) => {
        setBooks(books);
        engine.log(engine.company(books), who, 'import', '', text, now);
      })),
    });
  } catch (error) {
    toast('Could not open that backup: ' + (error?.message || error), 6000);
  }
}
