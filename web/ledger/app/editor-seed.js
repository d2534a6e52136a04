// What the entry editor and the reverse dialog start from: the seed of a copied entry, the
// reverse dialog's proposed date and memo, and which buttons an entry offers.
import { addDays } from '../ledger-engine.js';

function copyLines(entry) {
  return (entry.lines || []).map((line) => {
    const copy = { acct: line.acct || '', memo: line.memo || '', debit: line.debit || 0, credit: line.credit || 0 };
    if (line.job) copy.job = line.job;
    if (line.hrs) copy.hrs = line.hrs;
    return copy;
  });
}

// A new entry seeded from another: its reference, memo and lines, with the date given. The
// adjusting mark is not carried over: a new entry takes it from the role of whoever keeps it.
export function seedFrom(entry, date) {
  return { date: date || '', ref: entry.ref || '', memo: entry.memo || '', lines: copyLines(entry) };
}

// "Copy as a new draft": dated today for a posted entry, else with the draft's own date.
export function copySeed(entry, today) {
  return seedFrom(entry, entry.status === 'posted' ? today : entry.date);
}

// The reverse dialog's first date and memo for a posted entry.
export function reverseDefaults(company, entry, today) {
  const closed = company.closedThrough || '';
  let date = entry.date;
  if (closed && !(entry.date > closed)) date = today > closed ? today : addDays(closed, 1);
  const memo = 'Reverses entry ' + entry.no + (entry.memo ? ': ' + entry.memo : '');
  return { date, memo };
}

// Which of the editor's buttons an entry (or a new one, without id) shows.
export function editorButtons(entry) {
  const kept = Boolean(entry && entry.id);
  const posted = kept && entry.status === 'posted';
  return {
    deleteDraft: kept && !posted,
    reverse: posted && !entry.reversedBy && !entry.reverses && !entry.doc,
    copy: kept,
    keep: !posted,
    post: !posted,
    lineTools: !posted,
  };
}
