// The profit and loss for a period, in one column or month by month: income, cost of goods
// sold, expenses and the other sections, with gross profit, net operating income and net income.
import { fmtDate } from './dates.js';
import { dollars } from './money.js';
import { clsOf } from './types.js';
import { words } from './words.js';
import { sortedAccounts } from './chart-order.js';
import { monthsOf, ownSense, periodTotals, reportRow as row } from './reports.js';

const SECTIONS = [
  { cls: 'income', heading: () => 'Income' },
  { cls: 'cogs', heading: () => 'Cost of goods sold' },
  { cls: 'expense', heading: (said) => said.expenses },
  { cls: 'othinc', heading: () => 'Other income' },
  { cls: 'othexp', heading: () => 'Other expenses' },
];

const inDollars = (columnCents) => columnCents.map(dollars);

// The report { kind 'pl', title, sub, cols, rows, from, to, net }; options { byMonth }.
export function profitLoss(company, from, to, options) {
  const byMonth = options === true || Boolean(options && options.byMonth);
  const said = words(company);
  const months = byMonth ? monthsOf(from, to) : [];
  const periods = months.length > 1 ? [...months, { from, to }] : [{ from, to }];
  const cols = months.length > 1 ? [...months.map((month) => month.label), 'Total'] : ['Total'];
  const lookUps = periods.map((period) => periodTotals(company, period.from, period.to));
  const chart = sortedAccounts(company);
  const zero = () => periods.map(() => 0);
  const sectionTotals = {};
  const shown = {};
  const rows = [];
  const subtotal = (label, values) => rows.push(row('s', label, inDollars(values), 0));

  for (const section of SECTIONS) {
    const accountRows = [];
    const total = zero();
    for (const account of chart) {
      if (clsOf(account) !== section.cls) continue;
      const values = lookUps.map((lookUp) => ownSense(account, lookUp(account.id)));
      if (values.every((value) => value === 0)) continue;
      values.forEach((value, column) => { total[column] += value; });
      accountRows.push(row('a', account.name, inDollars(values), 1, account));
    }
    sectionTotals[section.cls] = total;
    shown[section.cls] = accountRows.length > 0;
    if (!accountRows.length) continue;
    if (section.cls === 'othinc' || (section.cls === 'othexp' && !shown.othinc)) {
      subtotal('Net operating income', operating());
    }
    const heading = section.heading(said);
    rows.push(row('h', heading, [], 0), ...accountRows);
    subtotal('Total ' + heading.toLowerCase(), total);
    if (section.cls === 'cogs') subtotal('Gross profit', gross());
  }

  function gross() {
    return sectionTotals.income.map((income, column) => income - sectionTotals.cogs[column]);
  }
  function operating() {
    return gross().map((value, column) => value - sectionTotals.expense[column]);
  }

  const net = operating().map((value, column) => value + sectionTotals.othinc[column] - sectionTotals.othexp[column]);
  rows.push(row('g', said.net, inDollars(net), 0));
  return {
    kind: 'pl',
    title: said.pl,
    sub: company.name + ' · ' + fmtDate(from) + ' to ' + fmtDate(to),
    cols,
    rows,
    from,
    to,
    net: dollars(net[net.length - 1]),
  };
}
