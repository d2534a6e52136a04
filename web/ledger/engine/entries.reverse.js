// Correcting a posted entry: a reversing entry, posted at once, with every debit and credit
// swapped; the entry reversed stays as it is, marked reversed.
import { fmtDate, isISO } from './dates.js';
import { entryById } from './books.js';
import { log } from './audit.js';
import { accountsMap, problemsWith } from './checks.js';
import { appendEntry, postChecked } from './journal.js';

function madeByDocument(company, entry) {
  const docs = Array.isArray(company.docs) ? company.docs : [];
  const doc = docs.find((each) => each && each.id === entry.doc);
  if (!doc) return 'Entry ' + entry.no + ' was made by a payment: change or void it there.';
  const word = doc.kind === 'bill' ? 'bill' : 'invoice';
  return 'Entry ' + entry.no + ' was made by ' + word + ' ' + (doc.no === undefined ? '' : doc.no) + ': change or void it there.';
}

function swapped(line) {
  const reversed = { acct: line.acct, debit: line.credit, credit: line.debit, memo: line.memo };
  if (line.job) reversed.job = line.job;
  if (line.hrs) reversed.hrs = -line.hrs;
  return reversed;
}

// Posts the reversal of a posted entry and gives it. options: { memo, linked } (linked: the
// invoice, bill or payment that made the entry is reversing it).
export function reverse(company, entryId, date, who, now, options) {
  const { memo, linked } = options || {};
  const entry = entryById(company, entryId);
  if (!entry || entry.status !== 'posted') throw new Error('Only a posted entry is reversed.');
  if (entry.doc && !linked) throw new Error(madeByDocument(company, entry));
  if (entry.reversedBy) {
    const by = entryById(company, entry.reversedBy);
    throw new Error('Entry ' + entry.no + ' is already reversed (by entry ' + (by ? by.no : '?') + ').');
  }
  if (entry.reverses || entry.source === 'reversal') {
    throw new Error('Entry ' + entry.no + ' is itself a reversal; post the entry again instead.');
  }
  const given = memo === undefined || memo === null ? '' : String(memo);
  const reversal = {
    id: '',
    status: 'draft',
    no: 0,
    date: isISO(date) ? date : '',
    ref: entry.ref,
    memo: given || 'Reverses entry ' + entry.no + (entry.memo ? ': ' + entry.memo : ''),
    lines: entry.lines.map(swapped),
    source: 'reversal',
    reverses: entry.id,
    reversedBy: '',
    created: '',
    postedAt: '',
    postedBy: '',
  };
  const found = problemsWith(company, reversal, accountsMap(company));
  if (found.length) throw new Error(found.join(' '));
  appendEntry(company, reversal, now);
  postChecked(company, reversal, who, now);
  entry.reversedBy = reversal.id;
  log(company, who, 'reverse', entry.no, 'Entry ' + entry.no + ' reversed by entry ' + reversal.no + ', ' + fmtDate(reversal.date), now);
  return reversal;
}
