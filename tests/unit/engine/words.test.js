import test from 'node:test';
import assert from 'node:assert/strict';
import { ROLES, WORDS, words } from '../../../web/ledger/engine/words.js';
import { clean } from '../../../web/ledger/engine/clean.js';

test('words of no company, or a business, are the business words', () => {
  assert.equal(words().pl, 'Profit and loss');
  assert.equal(words(null).bs, 'Balance sheet');
  assert.equal(words({ kind: 'business' }).net, 'Net income');
});

test('a company whose chart is personal reads the personal words even when stored as a business', () => {
  const books = clean({ companies: [{ id: 'c1', name: 'Home', chart: 'personal', kind: 'business' }] });
  const said = words(books.companies[0]);
  assert.equal(said.pl, 'Income and spending');
  assert.equal(said.le, 'What you owe, and net worth');
  assert.equal(said.reEarlier, 'Net worth from earlier years');
});

test('both word tables have the same keys', () => {
  assert.deepEqual(Object.keys(WORDS.personal), Object.keys(WORDS.business));
  assert.deepEqual(Object.keys(WORDS.business), ['pl', 'bs', 'expenses', 'net', 'assets', 'le', 'liab', 'equity', 're', 'reEarlier', 'ytd']);
});

test('the roles are owner, bookkeeper and accountant, in that order', () => {
  assert.deepEqual(Object.entries(ROLES), [['owner', 'Owner'], ['bookkeeper', 'Bookkeeper'], ['accountant', 'Accountant (CPA)']]);
});
