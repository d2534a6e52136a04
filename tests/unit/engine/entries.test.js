import test from 'node:test';
import assert from 'node:assert/strict';
import { copyAsDraft, deleteDraft, newDraft, post, postAll, saveDraft } from '../../../web/ledger/engine/entries.js';
import { booksOf, enter, idOf, NOW, WHO } from './fixture.js';

const LATER = '2026-04-02T08:00:00.000Z';

test('newDraft is an unsaved, undated or dated draft with no lines', () => {
  assert.deepEqual(newDraft(), { status: 'draft', no: 0, date: '', ref: '', memo: '', lines: [], source: 'typed' });
  assert.equal(newDraft('2026-02-03').date, '2026-02-03');
  assert.equal(newDraft('02/03/2026').date, '');
  assert.ok(!('id' in newDraft()));
});

test('saveDraft appends a new draft with an id and its created time, and drops wholly empty lines', () => {
  const books = booksOf({});
  const kept = saveDraft(books, { date: '2026-01-05', memo: 'Rent', no: 4, status: 'posted', lines: [
    { acct: idOf(books, '6500'), debit: 500 }, { acct: '', debit: 0, credit: 0, memo: '' }, { memo: 'ask Jo' }, {}] }, WHO, NOW);
  assert.equal(books.entries.at(-1), kept);
  assert.match(kept.id, /^e/);
  assert.deepEqual([kept.status, kept.no, kept.created, kept.source], ['draft', 0, NOW, 'typed']);
  assert.deepEqual(kept.lines.map((line) => line.memo), ['', 'ask Jo']);
  assert.equal(books.log.length, 1, 'keeping a draft is not written in the audit trail');
});

test('saving a draft again replaces its fields but keeps its created time, note, batch and links', () => {
  const books = booksOf({});
  const first = saveDraft(books, { date: '2026-01-05', memo: 'From sheet', note: 'From march.csv', batch: 'i1', doc: 'd1', cap: 'cap1',
    adjusting: true, source: 'import', lines: [{ acct: idOf(books, '6500'), debit: 5 }] }, WHO, NOW);
  const again = saveDraft(books, { id: first.id, date: '2026-01-06', memo: 'Edited', lines: [{ acct: idOf(books, '6900'), debit: 7 }] }, WHO, LATER);
  assert.equal(again, first);
  assert.equal(books.entries.length, 1);
  assert.deepEqual([again.date, again.memo, again.created, again.note, again.batch, again.doc, again.cap],
    ['2026-01-06', 'Edited', NOW, 'From march.csv', 'i1', 'd1', 'cap1']);
  assert.equal(again.source, 'typed', 'the source becomes the one given, typed by default');
  assert.ok(!('adjusting' in again), 'unticking the adjusting mark clears it');
  saveDraft(books, { id: first.id, batch: 'i2', adjusting: true, lines: [] }, WHO, LATER);
  assert.deepEqual([first.batch, first.adjusting], ['i2', true]);
});

test('a draft naming an id the company does not have is kept as a new draft with a new id', () => {
  const books = booksOf({});
  const kept = saveDraft(books, { id: 'e-from-elsewhere', date: '2026-01-05', lines: [] }, WHO, NOW);
  assert.notEqual(kept.id, 'e-from-elsewhere');
  assert.equal(books.entries.length, 1);
});

test('a posted entry can be neither saved as a draft nor deleted', () => {
  const books = booksOf({}, '2026-01-05 Sale: Dr 1000 100, Cr 4000 100');
  const posted = books.entries[0];
  assert.throws(() => saveDraft(books, { id: posted.id, memo: 'x', lines: [] }, WHO, NOW),
    { message: 'Entry 1 is posted: it cannot be changed. Reverse it, and post a corrected entry.' });
  assert.throws(() => deleteDraft(books, posted.id), { message: 'Entry 1 is posted: it is never deleted. Reverse it instead.' });
  assert.equal(posted.memo, 'Sale');
});

test('deleteDraft takes a draft out and says no for an unknown id', () => {
  const books = booksOf({}, 'draft 2026-01-05 One: Dr 1000 1, Cr 4000 1\ndraft 2026-01-06 Two: Dr 1000 2, Cr 4000 2');
  const [first, second] = books.entries;
  assert.equal(deleteDraft(books, first.id), true);
  assert.deepEqual(books.entries, [second]);
  assert.equal(deleteDraft(books, first.id), false);
  assert.equal(books.entries.length, 1);
});

test('posting numbers the entry, stamps it, drops memo-only lines and logs it', () => {
  const books = booksOf({});
  const draft = saveDraft(books, { date: '2026-01-05', memo: 'Invoice 7', note: 'From a.csv', lines: [
    { acct: idOf(books, '1000'), debit: 100 }, { acct: idOf(books, '4000'), credit: 100 }, { memo: 'only a memo' }] }, WHO, NOW);
  const posted = post(books, draft.id, '  Rosa Keel, Bookkeeper ', LATER);
  assert.equal(posted, draft);
  assert.deepEqual([posted.status, posted.no, posted.postedAt, posted.postedBy], ['posted', 1, LATER, 'Rosa Keel, Bookkeeper']);
  assert.equal(posted.lines.length, 2);
  assert.ok(!('note' in posted), 'posting removes the note');
  assert.equal(books.nextNo, 2);
  assert.deepEqual(books.log.at(-1), { at: LATER, by: 'Rosa Keel, Bookkeeper', act: 'post', ref: '1', text: 'Posted entry 1, Jan 5, 2026, $100.00: Invoice 7' });
});

test('the post line says when an entry is the accountant\'s adjustment or brought in from a sheet', () => {
  const books = booksOf({});
  const lines = [{ acct: idOf(books, '1000'), debit: 1234.5 }, { acct: idOf(books, '4000'), credit: 1234.5 }];
  post(books, saveDraft(books, { date: '2026-01-05', adjusting: true, lines }, WHO, NOW).id, '', NOW);
  post(books, saveDraft(books, { date: '2026-01-06', memo: 'Row 4', source: 'import', lines }, WHO, NOW).id, WHO, NOW);
  assert.deepEqual(books.log.slice(-2).map((line) => [line.by, line.text]), [
    ['(no name)', "Posted entry 1, Jan 5, 2026, $1,234.50 (the accountant's adjusting entry)"],
    [WHO, 'Posted entry 2, Jan 6, 2026, $1,234.50: Row 4 (brought in from a spreadsheet)'],
  ]);
});

test('post refuses an unknown entry, a posted one, and one with problems, changing nothing', () => {
  const books = booksOf({}, '2026-01-05 Sale: Dr 1000 100, Cr 4000 100\ndraft - Half: Dr 1000 5');
  const [posted, draft] = books.entries;
  assert.throws(() => post(books, 'e-none', WHO, NOW), { message: 'No such entry.' });
  assert.throws(() => post(books, posted.id, WHO, NOW), { message: 'Entry 1 is already posted.' });
  assert.throws(() => post(books, draft.id, WHO, NOW),
    { message: 'It has no date. It needs at least two lines. Debits (5.00) and credits (0.00) differ by 5.00.' });
  assert.deepEqual([draft.status, draft.no, books.nextNo], ['draft', 0, 2]);
});

test('numbering goes on from a higher nextNo found in the books', () => {
  const books = booksOf({});
  books.nextNo = 40;
  const entry = enter(books, '2026-01-05 Sale: Dr 1000 1, Cr 4000 1');
  assert.equal(entry.no, 40);
  assert.equal(books.nextNo, 41);
});

test('postAll posts in date order, undated last, keeping first-kept order on a date, and reports what is left', () => {
  const books = booksOf({}, `
    draft 2026-03-05 Fifth: Dr 1000 5, Cr 4000 5
    draft - Undated: Dr 1000 1, Cr 4000 1
    draft 2026-03-01 First: Dr 1000 1, Cr 4000 1
    draft 2026-03-01 Also first: Dr 1000 2, Cr 4000 2
    draft 2026-03-02 Unbalanced: Dr 1000 2, Cr 4000 1
  `);
  const [fifth, undated, first, alsoFirst, unbalanced] = books.entries;
  const result = postAll(books, undefined, WHO, NOW);
  assert.equal(result.posted, 3);
  assert.deepEqual([first.no, alsoFirst.no, fifth.no], [1, 2, 3]);
  assert.deepEqual(result.left, [
    { id: unbalanced.id, problems: ['Debits (2.00) and credits (1.00) differ by 1.00.'] },
    { id: undated.id, problems: ['It has no date.'] },
  ]);
  assert.deepEqual(books.log.slice(-3).map((line) => line.ref), ['1', '2', '3']);
});

test('postAll with ids posts only those drafts', () => {
  const books = booksOf({}, 'draft 2026-03-05 A: Dr 1000 5, Cr 4000 5\ndraft 2026-03-01 B: Dr 1000 1, Cr 4000 1\n2026-01-01 C: Dr 1000 1, Cr 4000 1');
  const [a, b, c] = books.entries;
  assert.deepEqual(postAll(books, [a.id, c.id, 'e-none'], WHO, NOW), { posted: 1, left: [] });
  assert.deepEqual([a.no, b.status, c.no], [2, 'draft', 1]);
});

test('copyAsDraft keeps a new typed draft with the entry\'s reference, memo and lines', () => {
  const books = booksOf({});
  const posted = enter(books, '2026-01-05 Fuel: Dr 6100 40 (truck 2), Cr 1000 40');
  posted.ref = '1042';
  posted.lines[0].job = 'j1';
  posted.lines[0].hrs = 3;
  const copy = copyAsDraft(books, posted.id, '2026-02-01', WHO, LATER);
  assert.equal(books.entries.at(-1), copy);
  assert.deepEqual([copy.status, copy.date, copy.ref, copy.memo, copy.source, copy.created], ['draft', '2026-02-01', '1042', 'Fuel', 'typed', LATER]);
  assert.deepEqual(copy.lines, posted.lines);
  assert.notEqual(copy.lines[0], posted.lines[0]);
  assert.equal(copyAsDraft(books, posted.id, undefined, WHO, LATER).date, '2026-01-05');
  assert.throws(() => copyAsDraft(books, 'e-none', '', WHO, NOW), { message: 'No such entry.' });
});
