// The page's state: the books in memory, the user's choices (`ui`), and where both are kept in
// this browser. The books text kept beside them is the copy that a refused change restores, so
// a change never has to serialise the whole books twice.
import * as engine from '../ledger-engine.js';
import { booksJSON } from './books-text.js';

export const STORE_KEY = 'qm-ledger-v1';
export const WHO_KEY = 'qm-ledger-who';
export const ROLE_KEY = 'qm-ledger-role';

// The first value of every choice a screen keeps; stored choices are laid over a copy of it.
export const FIRST_UI = Object.freeze({
  tab: 'journal', jq: '', jfrom: '', jto: '', jacct: '', jstatus: '',
  aq: '', ainactive: false, aasof: '',
  rkind: 'pl', rperiod: 'fy', rfrom: '', rto: '', rmonth: false, racct: '',
  lq: '',
  dsub: 'docs', dq: '', dstatus: 'open',
  bacct: '', bstatus: 'new', bq: '',
  jdone: false, jasof: '', job: '', jsub: undefined,
});

export const state = {
  books: engine.blank(),
  ui: { ...FIRST_UI },
  today: engine.todayISO(),
  // JSON text of `books` as last kept, or null when it must be made afresh.
  booksText: null,
  // The `current` that booksText holds, so a company switch knows to serialise again.
  textCurrent: undefined,
};

export function currentCompany() {
  return engine.company(state.books) || null;
}

// The books' JSON text as they stand now (made once, then reused until the books change, or
// another company is chosen: the copy a refused change restores must keep the one on screen).
export function booksText() {
  if (state.booksText === null || state.textCurrent !== state.books.current) {
    state.booksText = booksJSON(state.books);
    state.textCurrent = state.books.current;
  }
  return state.booksText;
}

// Puts books in place of the ones in memory (already cleaned by the caller).
export function setBooks(books, text = null) {
  state.books = books;
  state.booksText = text;
  state.textCurrent = text === null ? undefined : books.current;
}

// Marks the books as changed in memory, so the next store serialises them again.
export function booksChanged() {
  state.booksText = null;
}

// Reads the books and choices kept in this browser. Anything unreadable is a fresh start.
export function load() {
  let kept = null;
  try {
    kept = JSON.parse(localStorage.getItem(STORE_KEY) || 'null');
  } catch {
    kept = null;
  }
  const ui = { ...FIRST_UI };
  if (kept && typeof kept === 'object' && kept.books) {
    setBooks(engine.clean(kept.books));
    if (kept.ui && typeof kept.ui === 'object') {
      for (const key of Object.keys(FIRST_UI)) if (key in kept.ui) ui[key] = kept.ui[key];
    }
  } else {
    setBooks(engine.blank());
  }
  state.ui = ui;
}

let storageFullHandler = null;
let keptElsewhere = () => false;
// Length of the books text the browser last refused for want of room (0: none refused).
let refusedLength = 0;

// The shell decides how a full browser storage is told, and whether another keeper holds every
// change meanwhile; see keepers.js.
export function onStorageFull(handler, othersKeepEveryChange) {
  storageFullHandler = handler;
  keptElsewhere = othersKeepEveryChange;
}

// A text of the books made for another keeper: when it would now fit, the browser gets it too.
export function booksTextMade(length) {
  if (refusedLength && length < refusedLength) flushAfterRefusal();
}

function flushAfterRefusal() {
  refusedLength = 0;
  store();
}

let storePending = false;

// Keeps the books once the redraw has been painted (one store for a burst of changes); a
// store asked for in the meantime, a page being hidden or another tab's books take it sooner.
export function storeSoon() {
  if (storePending) return;
  storePending = true;
  const run = () => {
    if (storePending) store();
  };
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => setTimeout(run, 0));
  setTimeout(run, 100);
}

// Gives true when a store was still waiting (it has now been done).
export function flushStore() {
  if (!storePending) return false;
  store();
  return true;
}

// Writes the books and `ui` under the page's key. Gives false when the browser refused.
// While the browser has no room for the books and another keeper (the Rezova folder) holds every
// change, the browser is not asked again: it would refuse them (the text is still made, once).
export function store() {
  storePending = false;
  if (refusedLength && keptElsewhere()) {
    booksText(); // still the copy the next change restores, and what the folder is sent
    return false;
  }
  const books = booksText();
  try {
    localStorage.setItem(STORE_KEY, '{"books":' + books + ',"ui":' + JSON.stringify(state.ui) + '}');
    refusedLength = 0;
    return true;
  } catch (error) {
    if (isQuota(error)) refusedLength = books.length;
    if (storageFullHandler) storageFullHandler(error);
    return false;
  }
}

function isQuota(error) {
  return error?.name === 'QuotaExceededError' || error?.code === 22 || error?.code === 1014;
}

// The name as typed, or empty.
export function whoName() {
  try {
    return (localStorage.getItem(WHO_KEY) || '').trim();
  } catch {
    return '';
  }
}

export function roleKeys() {
  return Object.keys(roleTable());
}

function roleTable() {
  return engine.ROLES;
}

export function roleLabel(key) {
  return roleTable()[key] || '';
}

// The stored role; anything but one of the three keys counts as the owner.
export function role() {
  let stored = '';
  try {
    stored = localStorage.getItem(ROLE_KEY) || '';
  } catch {
    stored = '';
  }
  return roleKeys().includes(stored) ? stored : 'owner';
}

// The signature the audit trail keeps: the name, and ", {role label}" unless the owner.
export function who() {
  const name = whoName();
  if (!name) return '';
  const key = role();
  return key === 'owner' ? name : name + ', ' + roleLabel(key);
}

export function setWho(name, roleKey) {
  localStorage.setItem(WHO_KEY, name);
  localStorage.setItem(ROLE_KEY, roleKeys().includes(roleKey) ? roleKey : 'owner');
}
