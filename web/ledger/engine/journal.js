// Appending to the journal and numbering a posted entry: the two steps every post and reversal
// share. Kept out of the engine's entry module, since they assume the checks were made.
import { fmtDate } from './dates.js';
import { cents, money } from './money.js';
import { uid } from './ids.js';
import { log, signer } from './audit.js';
import { totals } from './checks.js';
import { noteAppended, notePosted } from './journal-index.js';

// Appends a new entry record (already clean) to the journal.
export function appendEntry(company, entry, now) {
  entry.id = uid('e', now);
  entry.created = now === undefined || now === null ? '' : String(now);
  company.entries.push(entry);
  noteAppended(company, entry);
  return entry;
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
