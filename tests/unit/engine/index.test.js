// The journal index behind look-ups and reports must never be stale: after each engine operation,
// after books are cleaned, and after a refused change is put back, reports agree with a plain
// recount of the entries.
import test from 'node:test';
import assert from 'node:assert/strict';
import { clean } from '../../../web/ledger/engine/clean.js';
import { cents } from '../../../web/ledger/engine/money.js';
import { entryById } from '../../../web/ledger/engine/books.js';
import { deleteDraft, post, postAll, saveDraft } from '../../../web/ledger/engine/entries.js';
import { reverse } from '../../../web/ledger/engine/entries.reverse.js';
import { sums } from '../../../web/ledger/engine/reports.js';
import { trialBalance } from '../../../web/ledger/engine/reports.trial.js';
import { generalLedger } from '../../../web/ledger/engine/reports.gl.js';
import { booksOf, enter, idOf, NOW, WHO } from './fixture.js';

function recount(company, from, to) {
  const totals = {};
  for (const entry of company.entries) {
    if (entry.status !== 'posted' || (from && entry.date < from) || (to && entry.date > to)) continue;
    for (const line of entry.lines) totals[line.acct] = (totals[line.acct] || 0) + cents(line.debit) - cents(line.credit);
  }
  return totals;
}

function assertCurrent(company, what) {
  for (const [from, to] of [['', ''], ['2026-02-01', '2026-02-28'], ['', '2026-01-31'], ['2026-03-01', '']]) {
    const expected = recount(company, from, to);
    const actual = sums(company, from, to);
    for (const id of new Set([...Object.keys(expected), ...Object.keys(actual)])) {
      assert.equal(actual[id] || 0, expected[id] || 0, `${what}: ${id} from ${from || 'the start'} to ${to || 'the end'}`);
    }
  }
  for (const entry of company.entries) assert.equal(entryById(company, entry.id), entry, `${what}: look-up of ${entry.id}`);
}

test('reports follow every engine operation without going stale', () => {
  const books = booksOf({}, '2026-02-10 First: Dr 1000 100, Cr 4000 100');
  assertCurrent(books, 'first report');
  const draft = enter(books, 'draft 2026-01-15 Earlier: Dr 6500 40, Cr 1000 40');
  assertCurrent(books, 'a draft kept');
  post(books, draft.id, WHO, NOW);
  assertCurrent(books, 'a draft dated before the others posted');
  const second = enter(books, 'draft 2026-03-03 Later: Dr 1000 7, Cr 4100 7');
  saveDraft(books, { id: second.id, date: '2026-02-20', lines: [{ acct: idOf(books, '1000'), debit: 9 }, { acct: idOf(books, '4100'), credit: 9 }] }, WHO, NOW);
  postAll(books, undefined, WHO, NOW);
  assertCurrent(books, 'a changed draft posted by postAll');
  reverse(books, books.entries[0].id, '2026-03-15', WHO, NOW);
  assertCurrent(books, 'a reversal');
  const doomed = enter(books, 'draft 2026-02-02 To delete: Dr 1000 1, Cr 4000 1');
  const kept = enter(books, 'draft 2026-02-03 To keep: Dr 1000 2, Cr 4000 2');
  assertCurrent(books, 'two drafts');
  deleteDraft(books, doomed.id);
  assertCurrent(books, 'a draft deleted');
  post(books, kept.id, WHO, NOW);
  assertCurrent(books, 'the draft after a deleted one posted');
  const ledger = generalLedger(books, '2026-01-01', '2026-12-31', [idOf(books, '1000')]).accounts[0];
  assert.deepEqual(ledger.lines.map((line) => line.date), ['2026-01-15', '2026-02-03', '2026-02-10', '2026-02-20', '2026-03-15']);
});

test('entries changed outside the engine are picked up when the list grows or is replaced', () => {
  const books = booksOf({}, '2026-02-10 First: Dr 1000 100, Cr 4000 100');
  assertCurrent(books, 'before');
  const copied = clean({ companies: [booksOf({}, '2026-02-11 Elsewhere: Dr 1000 5, Cr 4000 5')] }).companies[0].entries[0];
  copied.lines = [{ acct: idOf(books, '1000'), debit: 5, credit: 0, memo: '' }, { acct: idOf(books, '4000'), debit: 0, credit: 5, memo: '' }];
  books.entries.push(copied);
  assertCurrent(books, 'an entry pushed from outside');
  books.entries = books.entries.slice(0, 1);
  assertCurrent(books, 'the list replaced');
});

test('many posts after a report are all counted, in date order', () => {
  const books = booksOf({}, '2026-06-30 Start: Dr 1000 1, Cr 4000 1');
  trialBalance(books, '2026-12-31');
  const drafts = [];
  for (let day = 0; day < 5000; day += 1) {
    const date = `2026-${String(1 + (day % 12)).padStart(2, '0')}-${String(1 + (day % 28)).padStart(2, '0')}`;
    drafts.push(saveDraft(books, { date, lines: [{ acct: idOf(books, '1000'), debit: 1 }, { acct: idOf(books, '4000'), credit: 1 }] }, WHO, NOW));
  }
  for (const draft of drafts.slice(0, 100)) post(books, draft.id, WHO, NOW);
  assertCurrent(books, 'a hundred posts');
  postAll(books, undefined, WHO, NOW);
  assertCurrent(books, 'five thousand posts');
  const balance = trialBalance(books, '2026-12-31');
  assert.equal(balance.debit, 5001);
  const lines = generalLedger(books, '2026-01-01', '2026-12-31', [idOf(books, '1000')]).accounts[0].lines;
  assert.equal(lines.length, 5001);
  assert.ok(lines.every((line, at) => at === 0 || lines[at - 1].date <= line.date));
});

test('cleaned books get an index of their own, so a restored copy never shows the changes it undid', () => {
  const books = { current: '', companies: [booksOf({}, '2026-02-10 First: Dr 1000 100, Cr 4000 100')] };
  const working = books.companies[0];
  sums(working, '', '');
  const copy = JSON.parse(JSON.stringify(books));
  enter(working, '2026-02-11 Undone: Dr 1000 50, Cr 4000 50');
  assert.equal(sums(working, '', '')[idOf(working, '1000')], 15000);
  const restored = clean(copy).companies[0];
  assert.equal(sums(restored, '', '')[idOf(restored, '1000')], 10000);
  const again = clean(books).companies[0];
  assert.equal(sums(again, '', '')[idOf(again, '1000')], 15000);
  enter(again, '2026-02-12 On the clean copy: Dr 1000 1, Cr 4000 1');
  assert.equal(sums(working, '', '')[idOf(working, '1000')], 15000, 'the books cleaned from are not touched');
  assertCurrent(again, 'the cleaned copy');
});

test('a refused post leaves the index as it was', () => {
  const books = booksOf({}, '2026-02-10 First: Dr 1000 100, Cr 4000 100');
  const bad = enter(books, 'draft 2026-02-11 Unbalanced: Dr 1000 100, Cr 4000 90');
  sums(books, '', '');
  assert.throws(() => post(books, bad.id, WHO, NOW));
  assertCurrent(books, 'after the refusal');
});
