// The books as JSON text, the same text JSON.stringify gives, made cheaply on large books: a
// posted entry never changes except for the mark of the entry that reverses it, and audit-trail
// lines never change at all, so their texts are kept from one change to the next and only what
// is new or open is written again.

const entryTexts = new WeakMap(); // posted entry -> { reversedBy, text }
const lineTexts = new WeakMap(); // audit-trail line -> text

function entryText(entry) {
  if (!entry || typeof entry !== 'object' || entry.status !== 'posted') return json(entry);
  const kept = entryTexts.get(entry);
  if (kept && kept.reversedBy === entry.reversedBy) return kept.text;
  const text = json(entry);
  entryTexts.set(entry, { reversedBy: entry.reversedBy, text });
  return text;
}

function lineText(line) {
  if (!line || typeof line !== 'object') return json(line);
  let text = lineTexts.get(line);
  if (text === undefined) {
    text = json(line);
    lineTexts.set(line, text);
  }
  return text;
}

// JSON.stringify's text of one value; in a list, what it leaves out is written null.
function json(value) {
  const text = JSON.stringify(value);
  return text === undefined ? 'null' : text;
}

function listText(list, itemText) {
  let text = '[';
  for (let i = 0; i < list.length; i += 1) text += (i ? ',' : '') + itemText(list[i]);
  return text + ']';
}

// A record's members in their order, each written by its own writer or by JSON.stringify;
// members JSON.stringify leaves out (undefined, functions, symbols) are left out here too.
function recordText(record, writers) {
  let text = '{';
  let first = true;
  for (const key of Object.keys(record)) {
    const value = record[key];
    const writer = writers[key];
    const part = writer && Array.isArray(value) ? writer(value) : JSON.stringify(value);
    if (part === undefined) continue;
    text += (first ? '' : ',') + JSON.stringify(key) + ':' + part;
    first = false;
  }
  return text + '}';
}

const companyWriters = {
  entries: (entries) => listText(entries, entryText),
  log: (log) => listText(log, lineText),
};

function companyText(company) {
  if (!isPlainRecord(company)) return json(company);
  return recordText(company, companyWriters);
}

function isPlainRecord(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value) && typeof value.toJSON !== 'function';
}

// Exactly JSON.stringify(books), for books as the engine keeps them.
export function booksJSON(books) {
  if (!isPlainRecord(books)) return JSON.stringify(books);
  return recordText(books, { companies: (companies) => listText(companies, companyText) });
}
