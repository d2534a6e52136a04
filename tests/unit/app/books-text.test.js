import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as engine from '../../../web/ledger/ledger-engine.js';
import { booksJSON } from '../../../web/ledger/app/books-text.js';
import { companyWith, addEntry, WHO, NOW } from './fixture.js';

function booksOf(...companies) {
  const books = engine.blank();
  books.companies.push(...companies);
  books.current = companies[0]?.id || '';
  return books;
}

const same = (books, what) => assert.equal(booksJSON(books), JSON.stringify(books), what);

test('booksJSON writes exactly what JSON.stringify writes, change after change', () => {
  const company = companyWith(
    'posted 2026-01-05 | Sale | 1000 100 | 4000 -100',
    'draft 2026-01-06 | Rent | 6500 50 | 1000 -50',
    'posted 2026-01-07 | Chairs | 6450 20 | 1000 -20',
  );
  const books = booksOf(company, companyWith('posted 2026-02-01 | Other books | 1000 5 | 4000 -5'));
  same(books, 'first write');
  same(books, 'second write, from the kept texts');
  const posted = company.entries.find((entry) => entry.status === 'posted');
  engine.reverse(company, posted.id, '2026-01-31', WHO, NOW);
  same(books, 'after a reversal marks the original');
  const draft = company.entries.find((entry) => entry.status === 'draft');
  draft.memo = 'Rent for January';
  same(books, 'after a draft is changed in place');
  engine.post(company, draft.id, WHO, NOW);
  same(books, 'after the draft is posted');
  addEntry(company, 'posted 2026-01-09 | Paint | 6500 7.5 | 1000 -7.5');
  company.name = 'Renamed';
  same(books, 'after a new entry and a setting');
  books.companies.reverse();
  same(books, 'with the companies in another order');
});

test('booksJSON leaves out and writes null where JSON.stringify does, for odd records', () => {
  const company = companyWith('posted 2026-01-05 | Sale | 1000 100 | 4000 -100');
  const odd = { ...company, extra: undefined, fn: () => 1, when: new Date(0), nested: { a: [1, undefined, 'x'] } };
  odd.entries = [...company.entries, null, 7, 'text', { status: 'posted', memo: 'no id', toJSON: () => ({ kept: true }) }];
  odd.log = [...company.log, null, undefined, 'plain'];
  const cases = [
    booksOf(odd),
    { ...booksOf(company), companies: [null, company, undefined, [1, 2]] },
    { ...booksOf(company), companies: 'not a list' },
    { app: 'Quillmontane Rezova', '2': 'a number-like key first', current: '' },
    null, 'text', [1, 2],
  ];
  for (const books of cases) assert.equal(booksJSON(books), JSON.stringify(books));
});

test('booksJSON of random books matches JSON.stringify', () => {
  let seed = 7;
  const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  for (let round = 0; round < 30; round += 1) {
    const company = companyWith();
    for (let i = 0; i < 40; i += 1) {
      const amount = Math.round(random() * 100000) / 100 + 0.01;
      addEntry(company, `${random() < 0.7 ? 'posted' : 'draft'} 2026-0${1 + Math.floor(random() * 9)}-1${Math.floor(random() * 9)} | "Memo" \u00e9 ${i} | 1000 ${amount} | 4000 -${amount}`);
      if (random() < 0.3) same(booksOf(company), `round ${round} entry ${i}`);
      const posted = company.entries.filter((entry) => entry.status === 'posted' && !entry.reversedBy && !entry.reverses);
      if (posted.length && random() < 0.1) engine.reverse(company, posted[0].id, '2026-12-31', WHO, NOW);
    }
    same(booksOf(company), `round ${round}`);
  }
});
