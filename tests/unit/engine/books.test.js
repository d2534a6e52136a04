import test from 'node:test';
import assert from 'node:assert/strict';
import { accountById, acctLabel, blank, company, entryById, newCompany } from '../../../web/ledger/engine/books.js';
import { uid } from '../../../web/ledger/engine/ids.js';
import { log } from '../../../web/ledger/engine/audit.js';
import { sortedAccounts } from '../../../web/ledger/engine/chart-order.js';
import { booksOf, NOW, WHO } from './fixture.js';

test('blank books have no company and no current one', () => {
  assert.deepEqual(blank(), { app: 'Quillmontane Rezova', version: 1, current: '', companies: [] });
});

test('a new company has its starting chart, empty journal and feature fields, and its first audit line', () => {
  const started = newCompany({ name: '  Keel Works  ', chart: 'general', fyStart: 7 }, WHO, NOW);
  assert.match(started.id, /^c/);
  assert.equal(started.name, 'Keel Works');
  assert.equal(started.fyStart, 7);
  assert.equal(started.kind, 'business');
  assert.equal(started.steel, false);
  assert.equal(started.created, NOW);
  assert.equal(started.accounts.length, 50);
  assert.deepEqual(started.accounts[0], { id: started.accounts[0].id, num: '1000', name: 'Checking', type: 'bank', desc: '', inactive: false });
  assert.equal(new Set(started.accounts.map((account) => account.id)).size, 50);
  assert.deepEqual(Object.keys(started), [
    'id', 'name', 'fyStart', 'chart', 'kind', 'steel', 'created', 'accounts', 'entries', 'closedThrough', 'nextNo', 'log',
    'maps', 'acctMap', 'imports', 'reviews', 'contacts', 'docs', 'payments', 'nextInv', 'feed', 'rules', 'recs',
    'bankIds', 'jobs', 'material', 'matLists', 'caps', 'budgets',
  ]);
  assert.equal(started.nextNo, 1);
  assert.equal(started.nextInv, 1001);
  assert.equal(started.material, null);
  assert.deepEqual(started.log, [{
    at: NOW, by: WHO, act: 'company', ref: '',
    text: "Started the books for Keel Works (a general business's chart of accounts, 50 accounts)",
  }]);
});

test('newCompany reads its settings: chart, kind, steel layer and fiscal month', () => {
  const cases = [
    [{}, 'general', 'business', false, 1, 'My company'],
    [{ chart: 'fabricator' }, 'fabricator', 'business', true, 1, 'My company'],
    [{ chart: 'fabricator', steel: false }, 'fabricator', 'business', false, 1, 'My company'],
    [{ chart: 'general', steel: true }, 'general', 'business', true, 1, 'My company'],
    [{ chart: 'personal', steel: true }, 'personal', 'personal', false, 1, 'My company'],
    [{ chart: 'general', kind: 'personal', steel: true }, 'general', 'personal', false, 1, 'My company'],
    [{ chart: 'bogus', fyStart: 13, name: '   ' }, 'general', 'business', false, 12, 'My company'],
    [{ fyStart: -4 }, 'general', 'business', false, 1, 'My company'],
    [{ fyStart: 0 }, 'general', 'business', false, 1, 'My company'],
  ];
  for (const [settings, chart, kind, steel, fyStart, name] of cases) {
    const made = newCompany(settings, WHO, NOW);
    assert.deepEqual([made.chart, made.kind, made.steel, made.fyStart, made.name], [chart, kind, steel, fyStart, name], JSON.stringify(settings));
  }
  assert.equal(newCompany({ chart: 'personal' }, '', NOW).log[0].text,
    "Started the books for My company (personal finances (an individual or household)'s chart of accounts, 43 accounts)");
  assert.equal(newCompany({ chart: 'personal' }, '  ', NOW).log[0].by, '(no name)');
});

test('ids carry their prefix, the time in base 36, and differ one from the next', () => {
  const moment = Date.parse(NOW);
  const first = uid('e', NOW);
  assert.ok(first.startsWith('e' + moment.toString(36)), first);
  assert.match(uid(), /^x[0-9a-z]+$/);
  const many = new Set(Array.from({ length: 5000 }, () => uid('a', NOW)));
  assert.equal(many.size, 5000);
});

test('company finds the current company or one by id, and nothing when there is none', () => {
  const books = blank();
  assert.equal(company(books), undefined);
  const first = newCompany({ name: 'First' }, WHO, NOW);
  const second = newCompany({ name: 'Second' }, WHO, NOW);
  books.companies.push(first, second);
  books.current = second.id;
  assert.equal(company(books), second);
  assert.equal(company(books, first.id), first);
  assert.equal(company(books, 'c-none'), undefined);
  assert.equal(company(undefined), undefined);
});

test('accountById and entryById find records of the company, or nothing', () => {
  const books = booksOf({}, '2026-01-05 Sale: Dr 1000 100, Cr 4000 100');
  const entry = books.entries[0];
  assert.equal(entryById(books, entry.id), entry);
  assert.equal(entryById(books, 'e-none'), undefined);
  assert.equal(accountById(books, books.accounts[3].id), books.accounts[3]);
  assert.equal(accountById(books, 'a-none'), undefined);
});

test('acctLabel names an account by number and name, by name alone, or "?"', () => {
  assert.equal(acctLabel({ num: '1000', name: 'Checking' }), '1000 · Checking');
  assert.equal(acctLabel({ num: '', name: 'Petty cash' }), 'Petty cash');
  assert.equal(acctLabel(undefined), '?');
});

test('log appends a line with the signer trimmed, or "(no name)"', () => {
  const books = booksOf({});
  log(books, '  Ann  ', 'settings', 7, 'Changed the name', NOW);
  log(books, '', 'settings', '', 'Changed it back', NOW);
  assert.deepEqual(books.log.slice(-2), [
    { at: NOW, by: 'Ann', act: 'settings', ref: '7', text: 'Changed the name' },
    { at: NOW, by: '(no name)', act: 'settings', ref: '', text: 'Changed it back' },
  ]);
});

test('chart order puts numbers in natural order, then types, then names', () => {
  const chart = (accounts) => sortedAccounts({ accounts }).map((account) => account.num || account.name);
  assert.deepEqual(chart([
    { num: '1000.5', name: 'b', type: 'bank' }, { num: '1000', name: 'a', type: 'bank' }, { num: '999', name: 'c', type: 'bank' },
    { num: '10A', name: 'd', type: 'bank' }, { num: '10', name: 'e', type: 'bank' },
  ]), ['10', '10A', '999', '1000', '1000.5']);
  assert.deepEqual(chart([
    { num: '', name: 'Zebra fees', type: 'expense' }, { num: '', name: 'Apple sales', type: 'income' },
    { num: '', name: 'Vault', type: 'bank' }, { num: '', name: 'Another fee', type: 'expense' }, { num: '', name: 'Odd', type: 'xyz' },
  ]), ['Vault', 'Apple sales', 'Another fee', 'Odd', 'Zebra fees']);
});

test('chart order with some numbered accounts is one consistent order that keeps numbers in order', () => {
  const accounts = [
    { num: '6000', name: 'Rent', type: 'expense' }, { num: '', name: 'Cash box', type: 'bank' },
    { num: '1000', name: 'Checking', type: 'bank' }, { num: '', name: 'Tips', type: 'income' }, { num: '4000', name: 'Sales', type: 'income' },
  ];
  const once = sortedAccounts({ accounts }).map((account) => account.name);
  assert.deepEqual(once, ['Cash box', 'Checking', 'Sales', 'Tips', 'Rent']);
  const shuffled = sortedAccounts({ accounts: [...accounts].reverse() }).map((account) => account.name);
  assert.deepEqual(shuffled, once, 'the stored order does not change the chart order');
  assert.notEqual(sortedAccounts({ accounts }), accounts);
});
