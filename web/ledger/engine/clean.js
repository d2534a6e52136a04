// Reading stored books: whatever came from storage, a file, the host or a backup is brought to the
// shapes described in books.js, repairing what it can and never failing. Every record is a fresh
// object, so nothing read is shared with the cleaned books. Fields this version does not know are
// kept on companies, accounts and entries, so books written by a later version lose nothing.
import { isISO } from './dates.js';
import { r2 } from './money.js';
import { isTypeKey } from './types.js';
import { isChartKey } from './charts.js';
import { uid } from './ids.js';
import { FEATURE_FIELDS } from './features.js';
import { blank } from './books.js';
import { copyPlain, isRecord, monthNumber, storedCompanyName, text, wholeNumber } from './fields.js';

function idOr(value, prefix) {
  const id = text(value);
  return id || uid(prefix);
}

// An amount of zero or more in dollars rounded to cents; negative or unreadable gives 0.
function amountOf(value) {
  if (value === 0) return 0;
  const amount = r2(typeof value === 'number' ? value : Number(value));
  return amount > 0 && amount < Infinity ? amount : 0;
}


// Copies the fields a record holds beyond the known ones onto the cleaned record.
function keepOthers(cleaned, raw, known) {
  for (const key in raw) {
    if (known.has(key) || !Object.hasOwn(raw, key) || key === '__proto__') continue;
    const value = copyPlain(raw[key]);
    if (value !== undefined) cleaned[key] = value;
  }
  return cleaned;
}

const ACCOUNT_FIELDS = new Set(['id', 'num', 'name', 'type', 'desc', 'inactive']);

// A clean account from an account-like record (used wherever an account is made).
export function cleanAccount(raw) {
  const given = isRecord(raw) ? raw : {};
  const account = {
    id: idOr(given.id, 'a'),
    num: text(given.num).trim(),
    name: text(given.name).trim() || '(no name)',
    type: isTypeKey(given.type) ? given.type : 'expense',
    desc: text(given.desc),
    inactive: given.inactive === true,
  };
  return keepOthers(account, given, ACCOUNT_FIELDS);
}

// A clean entry line; any field but these is dropped.
export function cleanLine(raw) {
  const given = raw !== null && typeof raw === 'object' ? raw : {};
  const line = { acct: text(given.acct), debit: amountOf(given.debit), credit: amountOf(given.credit), memo: text(given.memo) };
  if (given.job !== undefined) {
    const job = text(given.job);
    if (job) line.job = job;
  }
  if (given.hrs !== undefined) {
    const hours = r2(Number(given.hrs));
    if (Number.isFinite(hours) && hours !== 0) line.hrs = hours;
  }
  return line;
}

function isAmount(value) {
  return value === 0 ? Object.is(value, 0) : value > 0 && value < Infinity && r2(value) === value;
}

// True when a stored line is already exactly what cleanLine would make of it (same fields, same
// order, same values), so books read from text can keep it as it is.
function isCleanLine(line) {
  if (line === null || typeof line !== 'object') return false;
  let place = 0;
  for (const key in line) {
    const value = line[key];
    if (place === 0) { if (key !== 'acct' || typeof value !== 'string') return false; }
    else if (place === 1) { if (key !== 'debit' || !isAmount(value)) return false; }
    else if (place === 2) { if (key !== 'credit' || !isAmount(value)) return false; }
    else if (place === 3) { if (key !== 'memo' || typeof value !== 'string') return false; }
    else if (key === 'job' && place === 4) { if (typeof value !== 'string' || value === '') return false; }
    else if (key === 'hrs' && (place === 4 || (place === 5 && 'job' in line))) {
      if (typeof value !== 'number' || value === 0 || !Number.isFinite(value) || r2(value) !== value) return false;
    } else return false;
    place += 1;
  }
  return place >= 4;
}

function linesOf(lines, reuse) {
  if (!Array.isArray(lines)) return [];
  if (!reuse) return lines.map(cleanLine);
  for (let at = 0; at < lines.length; at += 1) if (!isCleanLine(lines[at])) lines[at] = cleanLine(lines[at]);
  return lines;
}

const ENTRY_FIELDS = new Set([
  'id', 'status', 'no', 'date', 'ref', 'memo', 'lines', 'source', 'reverses', 'reversedBy', 'created',
  'postedAt', 'postedBy', 'note', 'batch', 'adjusting', 'doc', 'cap',
]);
const OPTIONAL_ENTRY_TEXTS = ['note', 'batch', 'doc', 'cap'];

// With reuse (books just parsed from text, held by nobody else) lines already clean are kept.
function entryOf(raw, reuse) {
  const given = isRecord(raw) ? raw : {};
  const posted = given.status === 'posted';
  const entry = {
    id: idOr(given.id, 'e'),
    status: posted ? 'posted' : 'draft',
    no: posted ? wholeNumber(given.no) : 0,
    date: isISO(given.date) ? given.date : '',
    ref: text(given.ref),
    memo: text(given.memo),
    lines: linesOf(given.lines, reuse === true),
    source: text(given.source) || 'typed',
    reverses: text(given.reverses),
    reversedBy: text(given.reversedBy),
    created: text(given.created),
    postedAt: text(given.postedAt),
    postedBy: text(given.postedBy),
  };
  for (const key of OPTIONAL_ENTRY_TEXTS) {
    if (given[key] === undefined) continue;
    const value = text(given[key]);
    if (value) entry[key] = value;
  }
  if (given.adjusting === true) entry.adjusting = true;
  return keepOthers(entry, given, ENTRY_FIELDS);
}

export function cleanEntry(raw) {
  return entryOf(raw, false);
}

function cleanLogLine(raw) {
  const given = isRecord(raw) ? raw : {};
  return { at: text(given.at), by: text(given.by), act: text(given.act), ref: text(given.ref), text: text(given.text) };
}

function count(value) {
  const number = Number(value);
  return Number.isFinite(number) ? number : 0;
}

function cleanImport(raw) {
  const given = isRecord(raw) ? raw : {};
  return {
    id: text(given.id), at: text(given.at), by: text(given.by), file: text(given.file), kind: text(given.kind),
    drafts: count(given.drafts), added: count(given.added),
  };
}

function cleanReview(raw) {
  const given = isRecord(raw) ? raw : {};
  return {
    item: text(given.item), status: given.status === 'question' ? 'question' : 'approved', at: text(given.at),
    by: text(given.by), note: text(given.note), sig: text(given.sig),
  };
}

const listOf = (value, clean) => (Array.isArray(value) ? value.map(clean) : []);
const recordOf = (value) => (isRecord(value) ? copyPlain(value) : {});

const COMPANY_FIELDS = new Set([
  'id', 'name', 'fyStart', 'chart', 'kind', 'steel', 'created', 'accounts', 'entries', 'closedThrough', 'nextNo',
  'log', 'maps', 'acctMap', 'imports', 'reviews', ...FEATURE_FIELDS.map((field) => field.key),
]);

function companyOf(raw, reuse) {
  const given = isRecord(raw) ? raw : {};
  const kind = given.kind === 'personal' || given.chart === 'personal' ? 'personal' : 'business';
  const entries = Array.isArray(given.entries) ? given.entries.map((entry) => entryOf(entry, reuse)) : [];
  let highest = 0;
  for (const entry of entries) if (entry.no > highest) highest = entry.no;
  const stored = wholeNumber(given.nextNo) || 1;
  const company = {
    id: idOr(given.id, 'c'),
    name: storedCompanyName(given.name),
    fyStart: monthNumber(given.fyStart),
    chart: isChartKey(given.chart) ? given.chart : 'general',
    kind,
    steel: given.steel === true && kind === 'business',
    created: text(given.created),
    accounts: listOf(given.accounts, cleanAccount),
    entries,
    closedThrough: isISO(given.closedThrough) ? given.closedThrough : '',
    nextNo: stored > highest ? stored : highest + 1,
    log: listOf(given.log, cleanLogLine),
    maps: recordOf(given.maps),
    acctMap: recordOf(given.acctMap),
    imports: listOf(given.imports, cleanImport),
    reviews: listOf(given.reviews, cleanReview),
  };
  for (const field of FEATURE_FIELDS) company[field.key] = field.read(given[field.key]);
  return keepOthers(company, given, COMPANY_FIELDS);
}

export function cleanCompany(raw) {
  return companyOf(raw, false);
}

function cleanBooks(raw, reuse) {
  const books = blank();
  if (!isRecord(raw)) return books;
  books.companies = Array.isArray(raw.companies) ? raw.companies.map((each) => companyOf(each, reuse)) : [];
  const current = text(raw.current);
  const named = books.companies.find((each) => each.id === current);
  books.current = named ? named.id : books.companies.length ? books.companies[0].id : '';
  return books;
}

// Books in their clean form from anything read, every record a fresh object; never fails.
export function clean(raw) {
  return cleanBooks(raw, false);
}

// Books in their clean form from JSON text (text that is not JSON gives empty books). The same
// books as clean(JSON.parse(text)), made faster by keeping the parsed lines that are already clean.
export function readBooks(jsonText) {
  let parsed;
  try {
    parsed = JSON.parse(jsonText);
  } catch {
    parsed = undefined;
  }
  return cleanBooks(parsed, true);
}
