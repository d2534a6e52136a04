// Times importPlan and applyImport on generated sheets: a journal (two rows an entry, a few
// accounts the chart lacks) and a bank register (one row an entry), at 10k and 50k rows.
// Run: node bench/import/run.js [rows ...] [--runs N]    (default: 10000 50000, 5 runs)
// Prints the median and slowest of each; the targets are under 1 s to plan and 3 s to apply.
import { performance } from 'node:perf_hooks';
import { newCompany } from '../../web/ledger/engine/books.js';
import { importPlan } from '../../web/ledger/engine/import-plan.js';
import { applyImport } from '../../web/ledger/engine/import-apply.js';

const args = process.argv.slice(2);
const runsAt = args.indexOf('--runs');
const runs = runsAt >= 0 ? Number(args[runsAt + 1]) : 5;
const sizes = args.filter((arg, index) => /^\d+$/.test(arg) && index !== runsAt + 1).map(Number);
const NOW = '2026-03-02T10:00:00.000Z';

const EXPENSES = ['6000 · Advertising and marketing', 'Utilities', 'Rent', '6450 Office expenses', 'Supplies', 'Expenses:Travel:Hotels', 'Shop tooling', 'Freight in'];

function dateOf(index) {
  const day = 1 + (index % 28);
  const month = 1 + (Math.floor(index / 28) % 12);
  return month + '/' + day + '/2026';
}

function journalRows(count) {
  const rows = [['Harbor Supply journal'], [], ['Date', 'Entry', 'Description', 'Account', 'Debit', 'Credit']];
  for (let index = 0; rows.length - 3 < count; index += 1) {
    const amount = ((index * 7919) % 250000) / 100 + 1;
    const text = amount.toFixed(2);
    rows.push([dateOf(index), String(index + 1), 'Entry ' + index, EXPENSES[index % EXPENSES.length], text, '']);
    rows.push(['', String(index + 1), '', index % 3 ? '1000 · Checking' : 'Credit card', '', '(' + text + ')']);
  }
  return rows.slice(0, count + 3);
}

function registerRows(count) {
  const rows = [['First Prairie Bank'], ['Business Checking'], [], ['Date', 'Description', 'Check Number', 'Category', 'Amount', 'Balance']];
  for (let index = 0; index < count; index += 1) {
    const amount = ((index * 104729) % 500000) / 100 + 0.01;
    const text = index % 5 ? amount.toFixed(2) + '-' : amount.toFixed(2);
    rows.push([dateOf(index), 'Payee ' + (index % 300), index % 4 ? '' : String(1000 + index), index % 5 ? EXPENSES[index % EXPENSES.length] : 'Sales', text, '']);
  }
  return rows;
}

const median = (times) => times.slice().sort((a, b) => a - b)[Math.floor(times.length / 2)];
const books = () => newCompany({ name: 'Harbor Supply', chart: 'general' }, 'Bench', NOW);

function time(work) {
  const start = performance.now();
  const result = work();
  return [performance.now() - start, result];
}

function bench(kind, rows, settingsOf) {
  const planTimes = [];
  const applyTimes = [];
  let plan;
  for (let run = 0; run < runs; run += 1) {
    const company = books();
    const [planned, made] = time(() => importPlan(company, kind, rows, settingsOf(company)));
    plan = made;
    planTimes.push(planned);
    const [applied] = time(() => applyImport(company, plan, {}, 'Bench', NOW, 'bench.csv'));
    applyTimes.push(applied);
  }
  return { planTimes, applyTimes, entries: plan.entries.length, unknown: plan.unknown.length };
}

const register = (company) => ({ regAcct: company.accounts.find((account) => account.num === '1000').id });
console.log('sheet     rows    entries  importPlan median (max)   applyImport median (max)');
for (const size of sizes.length ? sizes : [10000, 50000]) {
  for (const [name, kind, rows, settings] of [
    ['journal', 'entries', journalRows(size), () => ({})],
    ['register', 'register', registerRows(size), register],
  ]) {
    const result = bench(kind, rows, settings);
    const show = (times) => (median(times).toFixed(0) + ' ms').padStart(8) + (' (' + Math.max(...times).toFixed(0) + ')').padEnd(9);
    console.log(name.padEnd(9), String(size).padStart(6), String(result.entries).padStart(9), '  ', show(result.planTimes), '       ', show(result.applyTimes));
  }
}
