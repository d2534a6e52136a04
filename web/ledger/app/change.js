// The change cycle: every change to the books runs through `change`, so a change the books'
// rules refuse loses nothing and keeps nothing half-done.
import * as engine from '../ledger-engine.js';
import { state, booksText, setBooks, booksChanged, storeSoon, who } from './state.js';
import { folderChanged } from './keepers.js';
import { toast } from './toast.js';
import { render } from './shell.js';

// Runs fn({books, company, who, now}) as one change. fn works on state.books in place, or puts
// whole new books in place with setBooks. A thrown error restores the books as they were (read
// through `clean`), shows its message for 7 s and gives false. Otherwise the books are kept,
// the other keepers told, the page redrawn and the message (text, or a function of fn's
// result) shown for `ms`; gives true. fn must be synchronous. The books are kept in this
// browser right after the redraw is on screen (storeSoon), so a change shows without waiting
// for the whole books to be written out.
export function change(message, fn, { ms } = {}) {
  if (running) {
    toast(WAIT, 7000);
    return false;
  }
  const copy = booksText();
  let result;
  try {
    result = fn({ books: state.books, company: engine.company(state.books) || null, who: who(), now: new Date().toISOString() });
    if (result && typeof result.then === 'function') throw new Error('A change must not wait.');
  } catch (error) {
    setBooks(engine.clean(JSON.parse(copy)), copy);
    return refused(error);
  }
  return kept(message, result, ms);
}

// A refusal: its sentence for 7 s (anything but a plain refusal is also logged), the screen redrawn.
function refused(error) {
  if (!(error instanceof Error) || error.constructor !== Error) console.error(error);
  toast(error?.message || String(error), 7000);
  render();
  return false;
}

// A change kept: the keepers told, the screen redrawn, its message shown, the books stored.
function kept(message, result, ms) {
  booksChanged();
  folderChanged();
  render();
  const text = typeof message === 'function' ? message(result) : message;
  if (text) toast(text, ms);
  storeSoon();
  return true;
}

const WAIT = 'Wait until the change under way is finished.';
let running = false;

// True while a changeAsync runs.
export function changeRunning() {
  return running;
}

// As change, for work done in slices: fn may return a promise, and gets a copy of the books to
// work on, put in place only once it resolves, so saves and drawings meanwhile see the books
// whole and a refusal midway leaves them untouched. Other changes are refused until it ends;
// books replaced meanwhile (a pull) refuse it. Keep a dialog open while it runs, since pulls
// wait for dialogs. Gives a promise of true or false.
export async function changeAsync(message, fn, { ms } = {}) {
  if (running) {
    toast(WAIT, 7000);
    return false;
  }
  running = true;
  const copy = booksText();
  const live = state.books;
  let books;
  let result;
  try {
    books = JSON.parse(copy);
    result = await fn({ books, company: engine.company(books) || null, who: who(), now: new Date().toISOString() });
    if (state.books !== live) throw new Error('The books were brought up to date while this ran, so nothing was changed. Try it again.');
  } catch (error) {
    running = false;
    return refused(error);
  }
  running = false;
  setBooks(books);
  return kept(message, result, ms);
}
