// The change cycle: every change to the books runs through `change`, so a change the books'
// rules refuse loses nothing and keeps nothing half-done.
import * as engine from '../ledger-engine.js';
import { state, booksText, setBooks, booksChanged, store, who } from './state.js';
import { folderChanged } from './keepers.js';
import { toast } from './toast.js';
import { render } from './shell.js';

// Runs fn({books, company, who, now}) as one change. fn works on state.books in place, or puts
// whole new books in place with setBooks. A thrown error restores the books as they were (read
// through `clean`), shows its message for 7 s and gives false. Otherwise the books are kept,
// the other keepers told, the page redrawn and the message (text, or a function of fn's
// result) shown for `ms`; gives true. fn must be synchronous.
export function change(message, fn, { ms } = {}) {
  const copy = booksText();
  let result;
  try {
    result = fn({ books: state.books, company: engine.company(state.books) || null, who: who(), now: new Date().toISOString() });
    if (result && typeof result.then === 'function') throw new Error('A change must not wait.');
  } catch (error) {
    setBooks(engine.clean(JSON.parse(copy)), copy);
    if (!(error instanceof Error) || error.constructor !== Error) console.error(error);
    toast(error?.message || String(error), 7000);
    render();
    return false;
  }
  booksChanged();
  store();
  folderChanged();
  render();
  const text = typeof message === 'function' ? message(result) : message;
  if (text) toast(text, ms);
  return true;
}
