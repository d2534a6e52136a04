// Opens a books file and prints the first company's trial balance at a date, as a program of its
// own, so the benchmark can time it the same way it times `ledger bal` and `hledger bal`.
// Run: node bench/engine/open.js books.json 2026-06-30
import { readFileSync } from 'node:fs';
import { readBooks } from '../../web/ledger/engine/clean.js';
import { trialBalance } from '../../web/ledger/engine/reports.trial.js';
import { money } from '../../web/ledger/engine/money.js';

const [file, asOf] = process.argv.slice(2);
const books = readBooks(readFileSync(file, 'utf8'));
const balance = trialBalance(books.companies[0], asOf);
let text = '';
for (const row of balance.rows) {
  if (row.debit || row.credit) text += money(row.debit).padStart(16) + money(row.credit).padStart(16) + '  ' + row.num + ' ' + row.name + '\n';
}
text += '-'.repeat(32) + '\n' + money(balance.debit).padStart(16) + money(balance.credit).padStart(16) + '\n';
process.stdout.write(text);
