// Companies for the engine's tests, written in the books' own words and built through the real
// operations: "2026-01-05 Sale: Dr 1000 100.00, Cr 4000 100.00" posts an entry; a leading
// "draft" keeps it a draft; "-" stands for no date.
import { newCompany } from '../../../web/ledger/engine/books.js';
import { saveDraft, post } from '../../../web/ledger/engine/entries.js';

export const WHO = 'Rosa Keel';
export const NOW = '2026-04-01T09:30:00.000Z';

export function accountNumbered(company, num) {
  const found = company.accounts.find((account) => account.num === num);
  if (!found) throw new Error('the test chart has no account ' + num);
  return found;
}

export function idOf(company, num) {
  return accountNumbered(company, num).id;
}

// "Dr 1000 100.00" or "Cr 4000 100.00", optionally followed by "(line memo)".
function lineOf(company, text) {
  const match = /^(Dr|Cr)\s+(\S+)\s+([\d.]+)(?:\s+\((.*)\))?$/.exec(text.trim());
  if (!match) throw new Error('cannot read the test line "' + text + '"');
  const amount = Number(match[3]);
  return {
    acct: idOf(company, match[2]),
    debit: match[1] === 'Dr' ? amount : 0,
    credit: match[1] === 'Cr' ? amount : 0,
    memo: match[4] || '',
  };
}

// Keeps (and unless marked draft, posts) one entry written as a line of text.
export function enter(company, text) {
  const match = /^(draft\s+)?(\S+)\s+([^:]*):(.*)$/.exec(text.trim());
  if (!match) throw new Error('cannot read the test entry "' + text + '"');
  const lines = match[4].split(',').filter((part) => part.trim()).map((part) => lineOf(company, part));
  const draft = { date: match[2] === '-' ? '' : match[2], memo: match[3].trim(), lines };
  const kept = saveDraft(company, draft, WHO, NOW);
  return match[1] ? kept : post(company, kept.id, WHO, NOW);
}

// A company with the given settings and one entry per non-empty line of the text.
export function booksOf(settings, text = '') {
  const company = newCompany({ name: 'Keel Works', chart: 'general', ...settings }, WHO, NOW);
  for (const line of text.split('\n')) if (line.trim()) enter(company, line);
  return company;
}
