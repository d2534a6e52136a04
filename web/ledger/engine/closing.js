// Closing a period (nothing posts on or before the last day closed) and reopening it, with a
// reason kept in the audit trail.
import { fmtDate, isISO } from './dates.js';
import { log } from './audit.js';

// Closes through the date; gives how many drafts are dated in the closed period.
export function closeThrough(company, date, who, now) {
  if (!isISO(date)) throw new Error('Choose the last day to close.');
  if (company.closedThrough && date <= company.closedThrough) {
    throw new Error('The books are already closed through ' + fmtDate(company.closedThrough) + '.');
  }
  let drafts = 0;
  for (const entry of company.entries) if (entry.status !== 'posted' && entry.date && entry.date <= date) drafts += 1;
  company.closedThrough = date;
  let text = 'Closed the books through ' + fmtDate(date);
  if (drafts === 1) text += ' (1 draft dated in it stays unposted)';
  else if (drafts > 1) text += ' (' + drafts + ' drafts dated in it stay unposted)';
  log(company, who, 'close', '', text, now);
  return drafts;
}

// Moves the closed-through date back to an earlier date, or to none when date is empty.
export function reopen(company, date, reason, who, now) {
  const previous = company.closedThrough;
  if (!previous) throw new Error('No period is closed.');
  const why = reason === undefined || reason === null ? '' : String(reason).trim();
  if (!why) throw new Error('Say why it is reopened: the reason is kept in the log.');
  const target = date === undefined || date === null ? '' : date;
  if (target !== '' && (!isISO(target) || target >= previous)) {
    throw new Error('Reopen to a date before ' + fmtDate(previous) + '.');
  }
  company.closedThrough = target;
  const after = target ? fmtDate(target) : 'the beginning';
  log(company, who, 'reopen', '', 'Reopened the books after ' + after + ' (they were closed through ' + fmtDate(previous)
    + '). Reason: ' + why, now);
}
