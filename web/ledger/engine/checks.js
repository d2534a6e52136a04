// The double-entry checks: an entry's totals, what keeps an entry from being posted, and what is
// wrong with posted entries as the books were read.
import { fmtDate, isISO } from './dates.js';
import { cents, dollars, money } from './money.js';
import { acctLabel } from './books.js';

// { debit, credit, diff } of an entry in dollars, summed in cents; diff is debits less credits.
export function totals(entry) {
  let debit = 0;
  let credit = 0;
  for (const line of entry.lines) {
    debit += cents(line.debit);
    credit += cents(line.credit);
  }
  return { debit: dollars(debit), credit: dollars(credit), diff: dollars(debit - credit) };
}

export function accountsMap(company) {
  const map = new Map();
  for (const account of company.accounts) if (!map.has(account.id)) map.set(account.id, account);
  return map;
}

function inUse(line) {
  return Boolean(line.acct) || cents(line.debit) !== 0 || cents(line.credit) !== 0;
}

// The problems sentences; accounts is a map of the chart by id, made once by callers that check many.
export function problemsWith(company, entry, accounts) {
  const found = [];
  if (!isISO(entry.date)) found.push('It has no date.');
  else if (company.closedThrough && entry.date <= company.closedThrough) {
    found.push('Its date, ' + fmtDate(entry.date) + ', is in a closed period (the books are closed through '
      + fmtDate(company.closedThrough) + ').');
  }
  const lines = entry.lines.filter(inUse);
  if (lines.length < 2) found.push('It needs at least two lines.');
  let debit = 0;
  let credit = 0;
  lines.forEach((line, index) => {
    const name = 'Line ' + (index + 1);
    const account = line.acct ? accounts.get(line.acct) : undefined;
    if (!line.acct) found.push(name + ' has no account.');
    else if (!account) found.push(name + "'s account is not in the chart of accounts.");
    else if (account.inactive) found.push(name + "'s account, " + acctLabel(account) + ', is inactive.');
    const lineDebit = cents(line.debit);
    const lineCredit = cents(line.credit);
    if (lineDebit !== 0 && lineCredit !== 0) found.push(name + ' has both a debit and a credit.');
    else if (lineDebit === 0 && lineCredit === 0) found.push(name + ' has no amount.');
    debit += lineDebit;
    credit += lineCredit;
  });
  if (debit !== credit) {
    found.push('Debits (' + money(dollars(debit)) + ') and credits (' + money(dollars(credit)) + ') differ by '
      + money(dollars(Math.abs(debit - credit))) + '.');
  } else if (debit === 0) found.push('It has no amounts.');
  return found;
}

// What keeps the entry from being posted, as sentences; empty when it can be posted.
export function problems(company, entry) {
  return problemsWith(company, entry, accountsMap(company));
}

// What is wrong with the company's posted entries, in stored order, as sentences.
export function verify(company) {
  const accounts = accountsMap(company);
  const seen = new Set();
  const found = [];
  for (const entry of company.entries) {
    if (entry.status !== 'posted') continue;
    let balance = 0;
    let unknown = false;
    for (const line of entry.lines) {
      balance += cents(line.debit) - cents(line.credit);
      if (!accounts.has(line.acct)) unknown = true;
    }
    if (balance !== 0) found.push('Entry ' + entry.no + ' does not balance.');
    if (unknown) found.push('Entry ' + entry.no + ' names an account that is not in the chart.');
    if (!isISO(entry.date)) found.push('Entry ' + entry.no + ' has no date.');
    if (seen.has(entry.no)) found.push('Entry number ' + entry.no + ' is used twice.');
    seen.add(entry.no);
  }
  return found;
}
