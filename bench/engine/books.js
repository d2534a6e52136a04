// A company generated for the engine benchmark, the same every run for the same size: about 120
// accounts, five fiscal years from July 2021, and posted entries of 2 to 6 balanced lines.
import { closeSync, openSync, writeSync } from 'node:fs';
import { newCompany } from '../../web/ledger/engine/books.js';
import { addDays, dayNum, isoOf } from '../../web/ledger/engine/dates.js';
import { cents, dollars } from '../../web/ledger/engine/money.js';
import { TYPE } from '../../web/ledger/engine/types.js';

export const FIRST_DAY = '2021-07-01';
export const LAST_DAY = '2026-06-30';
export const WHO = 'Bench Marker';
export const NOW = '2026-07-01T12:00:00.000Z';

// A small deterministic generator (a 32-bit linear congruential one).
function generator(seed) {
  let state = seed >>> 0;
  return (below) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % below;
  };
}

const EXTRA_TYPES = ['expense', 'expense', 'expense', 'income', 'cogs', 'curasset', 'curliab', 'bank', 'fixed', 'othexp'];

function accountNames(accounts) {
  const prefix = { asset: 'Assets', liability: 'Liabilities', equity: 'Equity', income: 'Income', othinc: 'Income', cogs: 'Expenses', expense: 'Expenses', othexp: 'Expenses' };
  const names = new Map();
  for (const account of accounts) {
    const name = (account.num + ' ' + account.name).replace(/[^A-Za-z0-9 ]+/g, ' ').replace(/ +/g, ' ').trim();
    names.set(account.id, prefix[TYPE[account.type].cls] + ':' + name);
  }
  return names;
}

// The same entry as a ledger/hledger journal transaction.
function journalEntry(entry, names) {
  let text = entry.date.replaceAll('-', '/') + ' * (' + entry.ref + ') ' + entry.memo + '\n';
  for (const line of entry.lines) {
    const amount = cents(line.debit) - cents(line.credit);
    text += '    ' + names.get(line.acct) + '    $' + (amount / 100).toFixed(2) + '\n';
  }
  return text + '\n';
}

// Writes the books file and the same books as a journal, an entry at a time so that even a
// million entries never sit in memory at once. Gives the count of lines written.
export function writeGeneratedBooks(entryCount, booksFile, journalFile) {
  const random = generator(20260701);
  const company = newCompany({ name: 'Benchmark Fabricators', chart: 'fabricator', fyStart: 7 }, WHO, NOW);
  for (let i = 0; company.accounts.length < 120; i += 1) {
    const type = EXTRA_TYPES[i % EXTRA_TYPES.length];
    company.accounts.push({ id: 'ax' + i, num: String(9100 + i), name: 'Extra ' + TYPE[type].label.toLowerCase() + ' ' + i, type, desc: '', inactive: false });
  }
  company.nextNo = entryCount + 1;
  const books = { app: 'Quillmontane Rezova', version: 1, current: company.id, companies: [company] };
  const [head, rest] = JSON.stringify(books).split('"entries":[]');
  const names = accountNames(company.accounts);
  const booksOut = openSync(booksFile, 'w');
  const journalOut = openSync(journalFile, 'w');
  writeSync(booksOut, head + '"entries":[');
  const accounts = company.accounts;
  const checking = accounts.find((account) => account.num === '1000');
  const first = dayNum(FIRST_DAY);
  const span = dayNum(LAST_DAY) - first;
  const stamp = (day) => isoOf(day) + 'T15:00:00.000Z';
  let lineCount = 0;
  let booksChunk = '';
  let journalChunk = '';
  for (let n = 1; n <= entryCount; n += 1) {
    const day = Math.min(first + span, Math.max(first, first + Math.floor((n * span) / entryCount) + random(7) - 3));
    const count = 2 + random(5);
    const lines = [];
    let balance = 0;
    for (let i = 0; i < count - 1; i += 1) {
      const acct = i === 0 && random(2) === 0 ? checking.id : accounts[random(accounts.length)].id;
      const amount = 1 + random(250000);
      const debit = random(2) === 0;
      balance += debit ? amount : -amount;
      lines.push({ acct, debit: debit ? dollars(amount) : 0, credit: debit ? 0 : dollars(amount), memo: '' });
    }
    const last = accounts[random(accounts.length)].id;
    lines.push({ acct: last, debit: balance < 0 ? dollars(-balance) : 0, credit: balance > 0 ? dollars(balance) : 0, memo: 'Balance' });
    const entry = {
      id: 'e' + n.toString(36), status: 'posted', no: n, date: isoOf(day), ref: String(1000 + (n % 9000)), memo: 'Entry ' + n,
      lines: lines.filter((line) => cents(line.debit) || cents(line.credit)),
      source: 'typed', reverses: '', reversedBy: '', created: stamp(day), postedAt: stamp(day), postedBy: WHO,
    };
    lineCount += entry.lines.length;
    booksChunk += (n > 1 ? ',' : '') + JSON.stringify(entry);
    journalChunk += journalEntry(entry, names);
    if (booksChunk.length > 1 << 22 || n === entryCount) {
      writeSync(booksOut, booksChunk);
      writeSync(journalOut, journalChunk);
      booksChunk = '';
      journalChunk = '';
    }
  }
  writeSync(booksOut, ']' + rest);
  closeSync(booksOut);
  closeSync(journalOut);
  return lineCount;
}

export function lastFiscalYear() {
  return { from: addDays(LAST_DAY, -364), to: LAST_DAY };
}
