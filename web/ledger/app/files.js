// Saving a copy of all the books and opening one; and `download`, through which every file the
// page writes reaches the browser's downloads.
import * as engine from '../ledger-engine.js';
import { el } from './dom.js';
import { state, setBooks } from './state.js';
import { change } from './change.js';
import { registerAction } from './shell.js';
import { toast } from './toast.js';
import { confirmBox } from './confirm.js';
import { copyFileName, copyText, readCopy } from './files-name.js';

// Hands a file to the browser to save: data is text (written as UTF-8) or bytes.
export function download(name, data, type) {
  const blob = new Blob([data], { type });
  const url = URL.createObjectURL(blob);
  const link = el('a', { href: url, download: name, hidden: true });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

export function saveCopy() {
  if (!state.books.companies.length) {
    toast('Nothing to save yet');
    return;
  }
  const name = copyFileName(engine.todayISO());
  download(name, copyText(state.books), 'application/json');
  toast(`All the books saved: ${name}`);
}

// Opens a picked file: read and cleaned first, so a bad file changes nothing; with books here,
// asked first.
export async function openCopy(file) {
  let books;
  try {
    books = readCopy(await file.text());
  } catch (error) {
    toast(`Could not open ${file.name}: ${error?.message || error}`, 6000);
    return;
  }
  const put = () => change(`Opened ${file.name}`, () => setBooks(books));
  if (!state.books.companies.length) {
    put();
    return;
  }
  const names = state.books.companies.map((company) => company.name).join(', ');
  confirmBox(`Open ${file.name}?`,
    `Its books take the place of the ones in this browser (${names}). Save a copy of these first to keep them.`,
    'Open it', put);
}

let picker = null;

function chooseCopy() {
  if (!picker) {
    picker = el('input', { type: 'file', accept: '.json,application/json', hidden: true, id: 'open-copy' });
    picker.addEventListener('change', () => {
      const file = picker.files && picker.files[0];
      picker.value = '';
      if (file) openCopy(file);
    });
    document.body.append(picker);
  }
  picker.click();
}

function wireFiles() {
  registerAction('save', saveCopy);
  registerAction('open', chooseCopy);
}

wireFiles();
