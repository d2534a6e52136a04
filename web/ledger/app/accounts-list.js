// The Accounts tab's list as plain records: which accounts show for the search and the inactive
// switch, the class group rows between them, each balance and whether it can be removed, and
// the number "+ Account" proposes.
import { sortedAccounts, accountBalances, clsOf, TYPE } from '../ledger-engine.js';

export const CLASS_HEADINGS = {
  asset: 'Assets',
  liability: 'Liabilities',
  equity: 'Equity',
  income: 'Income',
  cogs: 'Cost of goods sold',
  expense: 'Expenses',
  othinc: 'Other income',
  othexp: 'Other expenses',
};

// Every account id that a line of any entry, draft or posted, names.
export function accountsInUse(company) {
  const used = new Set();
  for (const entry of company.entries) for (const line of entry.lines || []) if (line.acct) used.add(line.acct);
  return used;
}

function typeLabel(account) {
  return (TYPE[account.type] && TYPE[account.type].label) || '';
}

function balanceOf(balances, id) {
  if (balances instanceof Map) return balances.get(id) || 0;
  return (balances && balances[id]) || 0;
}

// The rows of the table: { group } heading rows and { account, balance, used } account rows.
// ui.aq searches, ui.ainactive shows inactive accounts; `keep` is an account id always shown.
export function accountRows(company, ui = {}, asOf, keep = '') {
  const query = String(ui.aq || '').trim().toLowerCase();
  const balances = accountBalances(company, asOf);
  const used = accountsInUse(company);
  const rows = [];
  let lastClass = null;
  for (const account of sortedAccounts(company)) {
    if (account.inactive && !ui.ainactive && account.id !== keep) continue;
    if (query) {
      const text = [account.num, account.name, account.desc, typeLabel(account)].join(' ').toLowerCase();
      if (!text.includes(query)) continue;
    } else {
      const cls = clsOf(account);
      if (cls !== lastClass) rows.push({ group: CLASS_HEADINGS[cls] || cls });
      lastClass = cls;
    }
    rows.push({ account, balance: balanceOf(balances, account.id), used: used.has(account.id) });
  }
  return rows;
}

// The number "+ Account" proposes: ten past the highest number from 6000 up to 7000, or 6000,
// moved up one at a time past any account already holding it.
export function nextAccountNumber(company) {
  let highest = null;
  for (const account of company.accounts) {
    const value = Number(String(account.num || '').trim());
    if (String(account.num || '').trim() === '' || !Number.isFinite(value)) continue;
    if (value >= 6000 && value < 7000 && (highest === null || value > highest)) highest = value;
  }
  let proposal = highest === null ? 6000 : highest + 10;
  const taken = new Set(company.accounts.map((account) => String(account.num)));
  while (taken.has(String(proposal))) proposal += 1;
  return String(proposal);
}
