// The general ledger for a period: each account's opening balance, its posted lines in date and
// entry order with the running balance, and its closing balance, all in the account's own sense.
import { addDays, dayNum, fmtDate, isISO } from './dates.js';
import { cents, dollars } from './money.js';
import { isDebitNormal, isPL } from './types.js';
import { sortedAccounts } from './chart-order.js';
import { fyStartOf, ownSense, periodTotals } from './reports.js';
import { journalIndex } from './journal-index.js';

// { kind 'gl', title, sub, from, to, fyStart, accounts: [...] }; accountIds limits the accounts
// (each one given is shown, lines or not).
export function generalLedger(company, from, to, accountIds) {
  const start = isISO(from) ? from : '';
  const fyStart = fyStartOf(company, start);
  const dayBefore = start ? addDays(start, -1) : '';
  const throughBefore = start ? periodTotals(company, '', dayBefore) : () => 0;
  const yearBefore = start && fyStart < start ? periodTotals(company, fyStart, dayBefore) : () => 0;
  const given = Array.isArray(accountIds) ? new Set(accountIds) : null;
  const chart = sortedAccounts(company).filter((account) => !given || given.has(account.id));

  const index = journalIndex(company);
  const posted = index.postedLines();
  const wanted = new Set();
  for (const account of chart) if (index.slotOf(account.id) >= 0) wanted.add(index.slotOf(account.id));
  const bySlot = new Map([...wanted].map((slot) => [slot, []]));
  for (const at of posted.linesOf(wanted, start ? dayNum(start) : -Infinity, isISO(to) ? dayNum(to) : Infinity)) {
    bySlot.get(posted.slot[at]).push(at);
  }

  const accounts = [];
  for (const account of chart) {
    const positions = bySlot.get(index.slotOf(account.id)) || [];
    const openingCents = ownSense(account, isPL(account) ? yearBefore(account.id) : throughBefore(account.id));
    if (!given && positions.length === 0 && openingCents === 0) continue;
    const sense = isDebitNormal(account) ? 1 : -1;
    let running = openingCents;
    let debit = 0;
    let credit = 0;
    const lines = positions.map((at) => {
      const entry = posted.entries[posted.entryAt[at]];
      const line = entry.lines[posted.lineAt[at]];
      running += sense * posted.amount[at];
      debit += cents(line.debit);
      credit += cents(line.credit);
      return {
        entry: entry.id, no: entry.no, date: entry.date, ref: entry.ref, memo: line.memo || entry.memo,
        debit: line.debit, credit: line.credit, balance: dollars(running),
      };
    });
    accounts.push({
      acct: account.id, num: account.num, name: account.name, type: account.type, opening: dollars(openingCents), lines,
      debit: dollars(debit), credit: dollars(credit), closing: dollars(running),
    });
  }
  return {
    kind: 'gl', title: 'General ledger', sub: company.name + ' · ' + fmtDate(from) + ' to ' + fmtDate(to), from, to, fyStart, accounts,
  };
}
