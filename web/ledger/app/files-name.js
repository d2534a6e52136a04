// What a saved copy of the books is called and holds, and reading one back: pure, so the page
// and its tests share one answer.
import { clean } from '../ledger-engine.js';

const UNSAFE_RUN = /[\\/:*?"<>|]+/g;

// A name fit for saving: each run of \ / : * ? " < > | becomes a space, white space is
// squeezed to one space and the ends trimmed.
export function safeFileName(name) {
  return String(name ?? '').replace(UNSAFE_RUN, ' ').replace(/\s+/g, ' ').trim();
}

export function copyFileName(today) {
  return `Rezova ${today}.json`;
}

// The whole books document as a saved copy holds it: JSON indented by one space.
export function copyText(books) {
  return JSON.stringify(books, null, 1);
}

// The books of a saved copy's text, cleaned. Throws the JSON reader's own message for text that
// is not JSON, and "it holds no books" when no company is in it.
export function readCopy(text) {
  const books = clean(JSON.parse(String(text).replace(/^\uFEFF/, '')));
  if (!books.companies.length) throw new Error('it holds no books');
  return books;
}
