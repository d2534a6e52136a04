// The journal's rules for drafts and posting: keeping, deleting, posting (numbered one after
// another and logged), posting every draft that can post, and copying an entry as a new draft.
import { fmtDate, isISO } from './dates.js';
import { cents, money } from './money.js';
import { cleanEntry } from './clean.js';
import { entryById } from './books.js';
import { uid } from './ids.js';
import { log, signer } from './audit.js';
import { accountsMap, problemsWith, totals } from './checks.js';
import { noteAppended, notePosted, noteRemoved } from './journal-index.js';

// An unsaved draft: no id yet, dated when a valid date is given.
export function newDraft(date) {
  return { status: 'draft', no: 0, date: isISO(date) ? date : '', ref: '', memo: '', lines: [], source: 'typed' };
}

function hasSomething(line) {
  return Boolean(line.acct) || cents(line.debit) !== 0 || cents(line.credit) !== 0 || Boolean(line.memo);
}

// Appends a new entry record (already clean) to the journal.
export function appendEntry(company, entry, now) {
  entry.id = uid('e', now);
  entry.created = now === undefined || now === null ? '' : String(now);
  company.entries.push(entry);
  noteAppended(company, entry);
  return entry;
}

// Keeps a draft: a new one is appended, an existing draft is replaced field by field.
export function saveDraft(company, draft, who, now) {
  const stored = draft && draft.id ? entryById(company, draft.id) : undefined;
  if (stored && stored.status === 'posted') {
    throw new Error('Entry ' + stored.no + ' is posted: it cannot be changed. Reverse it, and post a corrected entry.');
  }
  const cleaned = cleanEntry({ ...draft, status: 'draft', no: 0 });
  cleaned.lines = cleaned.lines.filter(hasSomething);
  if (!stored) return appendEntry(company, cleaned, now);
  // The note, batch, document and capture links the draft does not carry stay as stored.
  const { id, created } = stored;
  delete stored.adjusting;
  Object.assign(stored, cleaned, { id, created });
  return stored;
}

// True when a draft was taken out, false when there is no such entry.
export function deleteDraft(company, entryId) {
  const entry = entryById(company, entryId);
  if (!entry) return false;
  if (entry.status === 'posted') throw new Error('Entry ' + entry.no + ' is posted: it is never deleted. Reverse it instead.');
  company.entries.splice(company.entries.indexOf(entry), 1);
  noteRemoved(company);
  return true;
}

// Posts an entry already checked: numbered, stamped, logged.
export function postChecked(company, entry, who, now) {
  entry.lines = entry.lines.filter((line) => cents(line.debit) !== 0 || cents(line.credit) !== 0);
  entry.status = 'posted';
  entry.no = company.nextNo;
  company.nextNo += 1;
  entry.postedAt = now === undefined || now === null ? '' : String(now);
  entry.postedBy = signer(who);
  delete entry.note;
  let text = 'Posted entry ' + entry.no + ', ' + fmtDate(entry.date) + ', ' + money(totals(entry).debit, { sign: true });
  if (entry.memo) text += ': ' + entry.memo;
  if (entry.adjusting) text += " (the accountant's adjusting entry)";
  if (entry.source === 'import') text += ' (brought in from a spreadsheet)';
  log(company, who, 'post', entry.no, text, now);
  notePosted(company, entry);
  return entry;
}

function refuseProblems(found) {
  if (found.length) throw new Error(found.join(' '));
}

export function post(company, entryId, who, now) {
  const entry = entryById(company, entryId);
  if (!entry) throw new Error('No such entry.');
  if (entry.status === 'posted') throw new Error('Entry ' + entry.no + ' is already posted.');
  refuseProblems(problemsWith(company, entry, accountsMap(company)));
  return postChecked(company, entry, who, now);
}

// Posts, earliest date first (undated last), every draft (or those given) that can post.
export function postAll(company, entryIds, who, now) {
  const wanted = Array.isArray(entryIds) ? new Set(entryIds) : null;
  const drafts = company.entries.filter((entry) => entry.status !== 'posted' && (!wanted || wanted.has(entry.id)));
  const dateKey = (entry) => entry.date || '9';
  drafts.sort((left, right) => (dateKey(left) < dateKey(right) ? -1 : dateKey(left) > dateKey(right) ? 1 : 0));
  const accounts = accountsMap(company);
  const left = [];
  let posted = 0;
  for (const entry of drafts) {
    const found = problemsWith(company, entry, accounts);
    if (found.length) left.push({ id: entry.id, problems: found });
    else {
      postChecked(company, entry, who, now);
      posted += 1;
    }
  }
  return { posted, left };
}

function copyLine(line) {
  const copy = { acct: line.acct, debit: line.debit, credit: line.credit, memo: line.memo };
  if (line.job) copy.job = line.job;
  if (line.hrs) copy.hrs = line.hrs;
  return copy;
}

// A new draft with the entry's reference, memo and lines, dated as given or as the entry.
export function copyAsDraft(company, entryId, date, who, now) {
  const entry = entryById(company, entryId);
  if (!entry) throw new Error('No such entry.');
  const draft = newDraft(isISO(date) ? date : entry.date);
  Object.assign(draft, { ref: entry.ref, memo: entry.memo, lines: entry.lines.map(copyLine) });
  return saveDraft(company, draft, who, now);
}
