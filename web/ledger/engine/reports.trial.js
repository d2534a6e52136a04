// The trial balance at a date: every account's debit or credit, income and expense for this
// fiscal year only, earlier years' net income carried into retained earnings.
import { dollars } from './money.js';
import { isPL } from './types.js';
import { words } from './words.js';
import { sortedAccounts } from './chart-order.js';
import { fyStartOf, splitTotals } from './reports.js';

// The first retained-earnings account in chart order, or undefined.
export function retainedEarningsAccount(chart) {
  return chart.find((account) => account.type === 're');
}

// Earlier years' net in cents (debits less credits, so a profit is negative) of a look-up.
export function profitAndLossTotal(chart, lookUp) {
  let total = 0;
  for (const account of chart) if (isPL(account)) total += lookUp(account.id);
  return total;
}

function sides(figure) {
  return { debit: figure > 0 ? dollars(figure) : 0, credit: figure < 0 ? dollars(-figure) : 0 };
}

// { asOf, fyStart, rows: [{ acct, num, name, type, debit, credit }], debit, credit, diff }
export function trialBalance(company, asOf) {
  const fyStart = fyStartOf(company, asOf);
  const { before, during } = splitTotals(company, fyStart, asOf);
  const chart = sortedAccounts(company);
  const earlier = profitAndLossTotal(chart, before);
  const retained = retainedEarningsAccount(chart);
  const rows = [];
  let debit = 0;
  let credit = 0;
  const add = (row, figure) => {
    rows.push({ ...row, ...sides(figure) });
    if (figure > 0) debit += figure;
    else credit -= figure;
  };
  for (const account of chart) {
    let figure = during(account.id) + (isPL(account) ? 0 : before(account.id));
    if (account === retained) figure += earlier;
    if (account.inactive && figure === 0) continue;
    add({ acct: account.id, num: account.num, name: account.name, type: account.type }, figure);
  }
  if (!retained && earlier !== 0) add({ acct: '', num: '', name: words(company).reEarlier, type: 're' }, earlier);
  return { asOf, fyStart, rows, debit: dollars(debit), credit: dollars(credit), diff: dollars(debit - credit) };
}
