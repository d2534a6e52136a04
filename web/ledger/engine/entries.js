// The journal's rules for drafts and posting: keeping, deleting, posting (numbered one after
// another and logged), posting every draft that can post, and copying an entry as a new draft.
import { isISO } from './dates.js';
import { cents } from './money.js';
import { cleanEntry } from './clean.js';
import { entryById } from './books.js';
import { accountsMap, problemsWith } from './checks.js';
import { appendEntry, postChecked } from './journal.js';
import { noteRemoved } from './journal-index.js';

// An unsaved draft: no id yet, dated when a valid date is given.
export function newDraft(date) {
  return { status: 'draft', no: 0, date: isISO(date) ? date : '', ref: '', memo: '', lines: [], source: 'typed' };
}

function hasSomething(line) {
  return Boolean(line.acct) || cents(line.debit) !== 0 || cents(line.credit) !== 0 || Boolean(line.memo);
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
