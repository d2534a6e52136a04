// The Audit trail tab's rules without the DOM: which lines are drawn for a search, the word each
// act is shown by, and the date the closing box starts with.
import { addDays, plural } from '../ledger-engine.js';

export const LINES_DRAWN = 1000;

export const ACT_WORDS = Object.freeze({
  review: 'Review', company: 'Books', post: 'Posted', reverse: 'Reversed', account: 'Account',
  close: 'Closed', reopen: 'Reopened', import: 'Brought in', settings: 'Settings', contact: 'Contact',
  invoice: 'Invoice', bill: 'Bill', payment: 'Payment', bank: 'Bank', reconcile: 'Reconciled',
  job: 'Job', calendar: 'Calendar',
});

// An act as the table names it; an act without a word is shown by its key.
export function actWord(act) {
  return Object.hasOwn(ACT_WORDS, act) ? ACT_WORDS[act] : String(act ?? '');
}

// The lines for a search, newest first, at most LINES_DRAWN of them: { total (every line of the
// trail), matched, lines }. A line matches when its who, act key, text and stored time, joined
// by spaces, hold the trimmed search without regard to case.
export function auditLines(company, query = '') {
  const wanted = String(query ?? '').trim().toLowerCase();
  const log = company.log || [];
  const lines = [];
  let matched = 0;
  for (let index = log.length - 1; index >= 0; index -= 1) {
    const line = log[index];
    if (wanted && !`${line.by} ${line.act} ${line.text} ${line.at}`.toLowerCase().includes(wanted)) continue;
    matched += 1;
    if (lines.length < LINES_DRAWN) lines.push(line);
  }
  return { total: log.length, matched, lines };
}

// "1200 lines", followed by ", the newest 1,000 shown" when more than that many match.
export function linesCaption({ total, matched }) {
  return `${total} ${total === 1 ? 'line' : 'lines'}` + (matched > LINES_DRAWN ? ', the newest 1,000 shown' : '');
}

// The closing box's first date: the last day of the month before today's, when no period is
// closed or that day is after the closed-through date; else empty.
export function closeDateToOffer(company, today) {
  const lastMonthEnd = addDays(today.slice(0, 8) + '01', -1);
  if (!company.closedThrough || lastMonthEnd > company.closedThrough) return lastMonthEnd;
  return '';
}

// The note after closing when drafts are dated in the closed period; empty when none are.
export function draftsLeftNote(count) {
  if (!count) return '';
  return count === 1 ? '1 draft dated in the closed period stays unposted'
    : `${plural(count, 'draft')} dated in the closed period stay unposted`;
}
