// Books for the page benchmarks and browser tests: one general company with n posted entries
// (two or three balanced lines each, dated over the last two years), made with the real engine.
import { newCompany, blank, clean, uid, todayISO, addDays, r2 } from '../../web/ledger/ledger-engine.js';

export function makeBooks(count, { name = 'Bench Steel Works', today = todayISO(), who = 'Bench' } = {}) {
  const now = new Date().toISOString();
  const company = newCompany({ name, chart: 'general' }, who, now);
  const accounts = company.accounts;
  const bank = accounts.find((a) => a.type === 'bank') || accounts[0];
  const others = accounts.filter((a) => a !== bank && !a.inactive);
  let seed = 12345;
  const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const start = addDays(today, -730);
  for (let n = 1; n <= count; n++) {
    const date = addDays(start, Math.floor((730 * n) / (count + 1)));
    const amount = r2(10 + random() * 4000);
    const other = others[Math.floor(random() * others.length)];
    const lines = random() < 0.5
      ? [{ acct: other.id, debit: amount, credit: 0, memo: '' }, { acct: bank.id, debit: 0, credit: amount, memo: '' }]
      : [{ acct: bank.id, debit: amount, credit: 0, memo: '' }, { acct: other.id, debit: 0, credit: amount, memo: `part ${n}` }];
    company.entries.push({
      id: uid('e'), status: 'posted', no: n, date, ref: String(1000 + n), memo: `Bench entry ${n}`, lines,
      source: 'typed', reverses: '', reversedBy: '', created: now, postedAt: now, postedBy: who,
    });
  }
  company.nextNo = count + 1;
  const books = blank();
  books.companies.push(company);
  books.current = company.id;
  return clean(books);
}
