// The balance sheet at a date: assets by group, liabilities by group, and equity with retained
// earnings (earlier years' net income carried in) and this fiscal year's net income.
import { fmtDate } from './dates.js';
import { dollars } from './money.js';
import { TYPE, clsOf } from './types.js';
import { words } from './words.js';
import { sortedAccounts } from './chart-order.js';
import { fyStartOf, ownSense, reportRow as row, splitTotals } from './reports.js';
import { profitAndLossTotal, retainedEarningsAccount } from './reports.trial.js';

const ASSET_GROUPS = ['Current assets', 'Fixed assets', 'Other assets'];
const LIABILITY_GROUPS = ['Current liabilities', 'Long-term liabilities'];

// The report { kind 'bs', title, sub, cols, rows, asOf, assets, le, diff, net }.
export function balanceSheet(company, asOf) {
  const said = words(company);
  const { before, during } = splitTotals(company, fyStartOf(company, asOf), asOf);
  const balanceOf = (account) => ownSense(account, before(account.id) + during(account.id));
  const chart = sortedAccounts(company);
  const rows = [];
  const money = (value) => [dollars(value)];

  // Lists the groups' accounts with a balance; gives the total in cents and whether any showed.
  function groups(cls, names) {
    let total = 0;
    let any = false;
    for (const group of names) {
      const listed = chart.filter((account) => clsOf(account) === cls && TYPE[account.type].group === group && balanceOf(account) !== 0);
      if (!listed.length) continue;
      any = true;
      let groupTotal = 0;
      rows.push(row('h', group, [], 1));
      for (const account of listed) {
        groupTotal += balanceOf(account);
        rows.push(row('a', account.name, money(balanceOf(account)), 2, account));
      }
      rows.push(row('s', 'Total ' + group.toLowerCase(), money(groupTotal), 1));
      total += groupTotal;
    }
    return { total, any };
  }

  rows.push(row('h', said.assets, [], 0));
  const assets = groups('asset', ASSET_GROUPS).total;
  rows.push(row('g', 'Total ' + said.assets.toLowerCase(), money(assets), 0), row('gap', '', [], 0));

  rows.push(row('h', said.le, [], 0));
  const liabilities = groups('liability', LIABILITY_GROUPS);
  if (liabilities.any) rows.push(row('s', said.liab, money(liabilities.total), 1));

  const retained = retainedEarningsAccount(chart);
  const earlierNet = -profitAndLossTotal(chart, before);
  const yearNet = -profitAndLossTotal(chart, during);
  const equityRows = [];
  let equity = 0;
  const addEquity = (label, value, account) => {
    equity += value;
    equityRows.push(row('a', label, money(value), 2, account));
  };
  for (const account of chart) {
    if (clsOf(account) !== 'equity' || account === retained || balanceOf(account) === 0) continue;
    addEquity(account.name, balanceOf(account), account);
  }
  const retainedValue = (retained ? balanceOf(retained) : 0) + earlierNet;
  if (retainedValue !== 0) addEquity(retained ? retained.name : said.re, retainedValue, retained);
  if (yearNet !== 0) addEquity(said.ytd, yearNet);
  if (equityRows.length) {
    rows.push(row('h', said.equity, [], 1), ...equityRows, row('s', 'Total ' + said.equity.toLowerCase(), money(equity), 1));
  }
  const liabilitiesAndEquity = liabilities.total + equity;
  rows.push(row('g', 'Total ' + said.le.toLowerCase().replace(', and ', ' and '), money(liabilitiesAndEquity), 0));

  return {
    kind: 'bs',
    title: said.bs,
    sub: company.name + ' · as of ' + fmtDate(asOf),
    cols: ['Total'],
    rows,
    asOf,
    assets: dollars(assets),
    le: dollars(liabilitiesAndEquity),
    diff: dollars(assets - liabilitiesAndEquity),
    net: dollars(yearNet),
  };
}
