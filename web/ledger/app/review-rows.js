// The Review tab's rules without the DOM: how each item's status and marks read, the adjusting
// entries listed, and the dates an import's entries span.
import { totals } from '../ledger-engine.js';

export const STATUS_TAGS = Object.freeze({
  waiting: { text: 'Waiting', kind: 'plain' },
  approved: { text: 'Approved', kind: 'pass' },
  changed: { text: 'Changed since approved', kind: 'fail' },
  question: { text: 'Question', kind: 'fail' },
});

// The marks of one item, newest first.
export function marksOf(company, item) {
  const marks = [];
  for (const mark of company.reviews || []) if (mark.item === item) marks.push(mark);
  return marks.reverse();
}

// An item's notes as the table shows them: its latest three marks, newest first, each
// { question: bool, text }; a question reads "Q: {note}", an approval "✓ {note or Approved}".
export function notesOf(company, item) {
  return marksOf(company, item).slice(0, 3).map((mark) => (mark.status === 'question'
    ? { question: true, text: `Q: ${mark.note}` }
    : { question: false, text: `✓ ${mark.note || 'Approved'}` }));
}

// The chip's colour for a summary: red with questions or changes, amber with items waiting.
export function summaryKind(summary) {
  if (summary.question || summary.changed) return 'warn';
  return summary.waiting ? 'due' : 'good';
}

// Entries marked adjusting, drafts too, newest date first and undated ones last; each with its
// total debits.
export function adjustingEntries(company) {
  const listed = company.entries.filter((entry) => entry.adjusting);
  listed.sort((a, b) => {
    if (a.date === b.date) return (b.no || 0) - (a.no || 0);
    if (!a.date) return 1;
    if (!b.date) return -1;
    return a.date < b.date ? 1 : -1;
  });
  return listed.map((entry) => ({ entry, amount: totals(entry).debit }));
}

// The earliest and latest dates among an import's entries (undated ones ignored); empty texts
// when none has a date.
export function importDates(company, importId) {
  let from = '';
  let to = '';
  for (const entry of company.entries) {
    if (entry.batch !== importId || !entry.date) continue;
    if (!from || entry.date < from) from = entry.date;
    if (!to || entry.date > to) to = entry.date;
  }
  return { from, to };
}
