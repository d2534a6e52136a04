// Balances from the journal: sums of posted lines over a period, the fiscal year, the months of a
// period, and each account's balance for the chart. Sums come from the journal index, so a
// report reads only the lines of its dates, in typed arrays.
import { MONTHS, addDays, addMonths, dayNum, isISO, monthEnd, pad } from './dates.js';
import { dollars } from './money.js';
import { isDebitNormal, isPL } from './types.js';
import { journalIndex } from './journal-index.js';

const BEFORE_ALL = -Infinity;
const AFTER_ALL = Infinity;

// Totals in cents of posted lines dated from..to (empty or unreadable ends are unbounded), as a
// look-up from account id to cents.
export function periodTotals(company, from, to) {
  const index = journalIndex(company);
  const totals = index.totals(isISO(from) ? dayNum(from) : BEFORE_ALL, isISO(to) ? dayNum(to) : AFTER_ALL);
  return (accountId) => {
    const slot = index.slotOf(accountId);
    return slot < 0 ? 0 : totals[slot] || 0;
  };
}

// Totals before a date and from it through another: { before, during } look-ups.
export function splitTotals(company, boundary, to) {
  if (!isISO(boundary)) return { before: () => 0, during: periodTotals(company, '', to) };
  return { before: periodTotals(company, '', addDays(boundary, -1)), during: periodTotals(company, boundary, to) };
}

// For each account id that posted lines name: debits less credits in cents, dated from..to.
export function sums(company, from, to) {
  const lookUp = periodTotals(company, from, to);
  const result = {};
  for (const accountId of journalIndex(company).slots.keys()) {
    const total = lookUp(accountId);
    if (accountId === '__proto__') Object.defineProperty(result, accountId, { value: total, enumerable: true, writable: true, configurable: true });
    else result[accountId] = total;
  }
  return result;
}

// A report row: t is h heading, a account, s subtotal, g grand total, gap an empty line.
export function reportRow(t, label, values, indent, account) {
  return { t, label, num: account ? account.num : '', acct: account ? account.id : '', v: values, indent };
}

// A balance in cents (debits less credits) in the account's own sense.
export function ownSense(account, balance) {
  return isDebitNormal(account) ? balance : -balance || 0;
}

// The first day of the fiscal year the date falls in ('' for no valid date).
export function fyStartOf(company, date) {
  if (!isISO(date)) return '';
  const start = (company && company.fyStart) || 1;
  const year = Number(date.slice(0, 4));
  const month = Number(date.slice(5, 7));
  return (month >= start ? year : year - 1) + '-' + pad(start) + '-01';
}

export function fyEndOf(company, date) {
  if (!isISO(date)) return '';
  return addDays(addMonths(fyStartOf(company, date), 12), -1);
}

// The months from..to, each clipped to the period: [{ from, to, label }], at most 120.
export function monthsOf(from, to) {
  const months = [];
  if (!isISO(from) || !isISO(to)) return months;
  let start = from;
  while (start <= to && months.length < 120) {
    const last = monthEnd(start);
    const label = MONTHS[Number(start.slice(5, 7)) - 1].slice(0, 3) + ' ' + start.slice(0, 4);
    months.push({ from: start, to: last < to ? last : to, label });
    start = addDays(last, 1);
  }
  return months;
}

// Each account's balance in its own sense, in dollars, through the date: balance-sheet accounts
// from the beginning, income and expense accounts from the start of the fiscal year.
export function accountBalances(company, asOf) {
  const { before, during } = splitTotals(company, fyStartOf(company, asOf), asOf);
  const balances = {};
  for (const account of company.accounts) {
    const total = isPL(account) ? during(account.id) : before(account.id) + during(account.id);
    balances[account.id] = dollars(ownSense(account, total));
  }
  return balances;
}
