import test from 'node:test';
import assert from 'node:assert/strict';
import { closeThrough, reopen } from '../../../web/ledger/engine/closing.js';
import { post, postAll } from '../../../web/ledger/engine/entries.js';
import { booksOf, NOW, WHO } from './fixture.js';

test('closing counts the drafts left in the period, logs it, and they cannot post', () => {
  const books = booksOf({}, `
    draft 2026-01-05 A: Dr 1000 1, Cr 4000 1
    draft 2026-02-05 B: Dr 1000 1, Cr 4000 1
    draft 2026-03-31 C: Dr 1000 1, Cr 4000 1
    draft 2026-04-01 D: Dr 1000 1, Cr 4000 1
    draft - E: Dr 1000 1, Cr 4000 1
  `);
  assert.equal(closeThrough(books, '2026-03-31', WHO, NOW), 3);
  assert.equal(books.closedThrough, '2026-03-31');
  assert.deepEqual(books.log.at(-1), { at: NOW, by: WHO, act: 'close', ref: '', text: 'Closed the books through Mar 31, 2026 (3 drafts dated in it stay unposted)' });
  assert.throws(() => post(books, books.entries[2].id, WHO, NOW), { message: /is in a closed period/ });
  const result = postAll(books, undefined, WHO, NOW);
  assert.equal(result.posted, 1);
  assert.equal(books.entries[3].status, 'posted');
});

test('the close line names one draft, or none', () => {
  const one = booksOf({}, 'draft 2026-01-05 A: Dr 1000 1, Cr 4000 1');
  closeThrough(one, '2026-01-31', WHO, NOW);
  assert.equal(one.log.at(-1).text, 'Closed the books through Jan 31, 2026 (1 draft dated in it stays unposted)');
  closeThrough(one, '2026-02-28', WHO, NOW);
  assert.equal(one.log.at(-1).text, 'Closed the books through Feb 28, 2026 (1 draft dated in it stays unposted)');
  const none = booksOf({});
  assert.equal(closeThrough(none, '2026-01-31', WHO, NOW), 0);
  assert.equal(none.log.at(-1).text, 'Closed the books through Jan 31, 2026');
});

test('closing refuses no valid date, and a date not after the present one', () => {
  const books = booksOf({});
  assert.throws(() => closeThrough(books, '', WHO, NOW), { message: 'Choose the last day to close.' });
  assert.throws(() => closeThrough(books, '2026-02-30', WHO, NOW), { message: 'Choose the last day to close.' });
  closeThrough(books, '2026-03-31', WHO, NOW);
  for (const date of ['2026-03-31', '2026-01-01']) {
    assert.throws(() => closeThrough(books, date, WHO, NOW), { message: 'The books are already closed through Mar 31, 2026.' });
  }
});

test('reopening needs a closed period, a reason and an earlier date, and logs the reason', () => {
  const books = booksOf({});
  assert.throws(() => reopen(books, '', 'oops', WHO, NOW), { message: 'No period is closed.' });
  closeThrough(books, '2026-03-31', WHO, NOW);
  assert.throws(() => reopen(books, '2026-01-31', '   ', WHO, NOW), { message: 'Say why it is reopened: the reason is kept in the log.' });
  for (const date of ['2026-03-31', '2026-04-15', 'soon']) {
    assert.throws(() => reopen(books, date, 'Late bill', WHO, NOW), { message: 'Reopen to a date before Mar 31, 2026.' }, date);
  }
  reopen(books, '2026-01-31', '  Late bill from March ', WHO, NOW);
  assert.equal(books.closedThrough, '2026-01-31');
  assert.deepEqual(books.log.at(-1), { at: NOW, by: WHO, act: 'reopen', ref: '',
    text: 'Reopened the books after Jan 31, 2026 (they were closed through Mar 31, 2026). Reason: Late bill from March' });
  reopen(books, '', 'Audit', WHO, NOW);
  assert.equal(books.closedThrough, '');
  assert.equal(books.log.at(-1).text, 'Reopened the books after the beginning (they were closed through Jan 31, 2026). Reason: Audit');
});
