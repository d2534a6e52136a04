// The journal, the chart of accounts and the audit trail as sheets, laid out so the journal and the
// chart come back in through the spreadsheet import by their headings.
import { acctLabel } from './books.js';
import { sortedAccounts } from './chart-order.js';
import { accountBalances } from './reports.js';
import { amountCell, dateCell, headingRow, moneyCell, stampText, typeLabel } from './sheets.cells.js';

function entryNumber(entry) {
  return entry.status === 'posted' ? entry.no : 'D-' + String(entry.id).slice(-5);
}

function entryStatus(entry) {
  if (entry.status !== 'posted') return 'Draft';
  return entry.adjusting ? 'Posted, adjusting' : 'Posted';
}

/** One row per line of each entry, in the order given; an entry without lines gives no row. */
export function journalSheet(company, entries) {
  const labels = new Map(company.accounts.map((account) => [account.id, acctLabel(account)]));
  const rows = [headingRow(['Date', 'Entry', 'Ref', 'Memo', 'Account', 'Line memo', 'Debit', 'Credit', 'Status'])];
  for (const entry of entries) {
    const number = entryNumber(entry);
    const status = entryStatus(entry);
    for (const line of entry.lines || []) {
      rows.push([
        dateCell(entry.date),
        number,
        entry.ref,
        entry.memo,
        labels.get(line.acct) || '?',
        line.memo,
        amountCell(line.debit),
        amountCell(line.credit),
        status,
      ]);
    }
  }
  return { name: 'Journal', rows, cols: [12, 8, 12, 36, 34, 30, 14, 14, 9], freeze: 1 };
}

/** Every account in chart order with its balance in its own sense at the date. */
export function chartSheet(company, asOf) {
  const balances = accountBalances(company, asOf);
  const rows = [headingRow(['Number', 'Name', 'Type', 'Description', 'Inactive', 'Balance ' + asOf])];
  for (const account of sortedAccounts(company)) {
    rows.push([account.num, account.name, typeLabel(account.type), account.desc, account.inactive ? 'Yes' : '', moneyCell(balances[account.id])]);
  }
  return { name: 'Chart of accounts', rows, cols: [10, 40, 24, 40, 9, 16], freeze: 1 };
}

/** The audit trail, oldest first. */
export function logSheet(company) {
  const rows = [headingRow(['When', 'Who', 'What', 'Entry or account', 'Details'])];
  for (const line of company.log) rows.push([stampText(line.at, 19), line.by, line.act, line.ref, line.text]);
  return { name: 'Audit trail', rows, cols: [20, 16, 10, 14, 90], freeze: 1 };
}
