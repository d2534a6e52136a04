// Small companies for the screens' tests, built through the real engine from lines of text.
import * as engine from '../../../web/ledger/ledger-engine.js';

export const WHO = 'Tess Tester';
export const NOW = '2026-03-01T10:00:00.000Z';

export function makeCompany(settings = {}) {
  return engine.newCompany({ name: 'Test Steelworks', chart: 'general', fyStart: 1, ...settings }, WHO, NOW);
}

export function account(company, num) {
  const found = company.accounts.find((a) => a.num === num);
  if (!found) throw new Error(`no account ${num} in the fixture`);
  return found;
}

// One entry from a line such as "posted 2026-01-05 | Sale | 1000 100 | 4000 -100": a status,
// a date (or "-" for none), the memo, then lines of an account number and an amount (positive
// a debit, negative a credit), optionally followed by a line memo.
export function addEntry(company, text) {
  const [head, memo, ...lineTexts] = text.split('|').map((part) => part.trim());
  const [status, date] = head.split(/\s+/);
  const lines = lineTexts.map((lineText) => {
    const [num, amount, ...memoWords] = lineText.split(/\s+/);
    const value = Number(amount);
    return { acct: account(company, num).id, debit: value > 0 ? value : 0, credit: value < 0 ? -value : 0, memo: memoWords.join(' ') };
  });
  const draft = { date: date === '-' ? '' : date, memo, lines };
  const kept = engine.saveDraft(company, draft, WHO, NOW);
  return status === 'posted' ? engine.post(company, kept.id, WHO, NOW) : kept;
}

export function companyWith(...entries) {
  const company = makeCompany();
  for (const text of entries) addEntry(company, text);
  return company;
}
