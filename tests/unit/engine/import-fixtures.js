// Small builders shared by the import tests: a company from a few lines of its chart, sheets
// from CSV text through the real reader, and look-ups by account number.
import { newCompany } from '../../../web/ledger/engine/books.js';
import { cleanAccount } from '../../../web/ledger/engine/clean.js';
import { uid } from '../../../web/ledger/engine/ids.js';
import { parseCSV } from '../../../web/ledger/sheet/csv.js';

export const NOW = '2026-03-02T10:00:00.000Z';
export const WHO = 'Tess Ledgerwood';

// A company with the general business chart (1000 Checking, 2100 Credit card, 6900 Utilities…).
export function generalBooks() {
  return newCompany({ name: 'Harbor Supply', chart: 'general' }, WHO, NOW);
}

// A company whose chart is given one account a line: "number | name | type", number optional.
export function booksWith(chart) {
  const company = newCompany({ name: 'Small Books', chart: 'blank' }, WHO, NOW);
  for (const line of chart.trim().split('\n')) {
    const [num, name, type] = line.split('|').map((part) => part.trim());
    company.accounts.push(cleanAccount({ id: uid('a', NOW), num, name, type }));
  }
  return company;
}

export function byNumber(company, num) {
  const account = company.accounts.find((each) => each.num === num);
  if (!account) throw new Error('no account ' + num + ' in the test chart');
  return account;
}

// Rows of a sheet from CSV text, read by the program's own CSV reader.
export function sheet(text) {
  return parseCSV(text.replace(/^\n/, ''));
}
