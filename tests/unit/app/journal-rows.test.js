import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as engine from '../../../web/ledger/ledger-engine.js';
import { entryHeading, entryLineRows, entryTags, entryNote, entryNoteTail } from '../../../web/ledger/app/journal-rows.js';
import { makeCompany, addEntry, WHO, NOW } from './fixture.js';

const clock = (stamp) => `clock(${stamp})`;

test('a draft with problems is tagged to be checked, with its problems as the hint', () => {
  const company = makeCompany();
  const draft = addEntry(company, 'draft - | | 6650 10 | 1000 -4');
  const heading = entryHeading(company, draft);
  assert.equal(heading.date, '(no date)');
  assert.equal(heading.memo, '(no memo)');
  assert.equal(heading.number, '');
  assert.equal(heading.draft.text, 'Draft: check');
  assert.deepEqual(heading.draft.problems, ['It has no date.', 'Debits (10.00) and credits (4.00) differ by 6.00.']);
  const ready = addEntry(company, 'draft 2026-02-01 | fine | 6650 10 | 1000 -10');
  assert.deepEqual(entryHeading(company, ready).draft, { text: 'Draft', problems: [] });
});

test('a reversed entry is struck and tagged with the reversal number; the reversal is tagged as one', () => {
  const company = makeCompany();
  const entry = addEntry(company, 'posted 2026-01-15 | Truck repair | 6550 300 | 1000 -300');
  const reversal = engine.reverse(company, entry.id, '2026-01-20', WHO, NOW);
  const heading = entryHeading(company, entry);
  assert.equal(heading.struck, true);
  assert.equal(heading.date, 'Jan 15, 2026');
  assert.equal(heading.number, String(entry.no));
  assert.deepEqual(heading.tags.map((tag) => tag.text), [`Reversed by ${reversal.no}`]);
  assert.deepEqual(entryTags(company, reversal).map((tag) => tag.text), ['Reversal']);
  assert.equal(entryHeading(company, reversal).struck, false);
});

test('tags name adjusting, the calendar and the document that made an entry', () => {
  const company = makeCompany();
  company.docs = [{ id: 'd1', kind: 'invoice', no: '1001' }, { id: 'd2', kind: 'bill', no: 'A-7' }];
  company.payments = [{ id: 'p1', kind: 'in' }, { id: 'p2', kind: 'out' }];
  const cases = [
    [{ adjusting: true }, ['Adjusting']],
    [{ source: 'calendar' }, ['Calendar']],
    [{ doc: 'd1' }, ['Invoice 1001']],
    [{ doc: 'd2' }, ['Bill A-7']],
    [{ doc: 'p1' }, ['Payment received']],
    [{ doc: 'p2' }, ['Payment made']],
  ];
  for (const [fields, tags] of cases) {
    const entry = { ...addEntry(company, 'posted 2026-01-15 | x | 6550 1 | 1000 -1'), ...fields };
    assert.deepEqual(entryTags(company, entry).map((tag) => tag.text), tags, JSON.stringify(fields));
  }
});

test('line rows name a missing or unknown account and mark credit lines', () => {
  const company = makeCompany();
  const draft = addEntry(company, 'draft 2026-02-01 | d | 6650 10 gloves | 1000 -10');
  draft.lines.push({ acct: '', debit: 0, credit: 0, memo: 'note only' }, { acct: 'a-gone', debit: 1, credit: 0, memo: '' });
  assert.deepEqual(entryLineRows(company, draft).map((row) => [row.label, row.unknown, row.memo, row.creditSide]), [
    ['6650 · Supplies', false, 'gloves', false],
    ['1000 · Checking', false, '', true],
    ['(no account)', true, 'note only', false],
    ['an account not in the chart', true, '', false],
  ]);
});

test('the editor note says who posted and how, what reversed it and what made it', () => {
  const company = makeCompany();
  company.docs = [{ id: 'd1', kind: 'invoice', no: '1001' }];
  company.payments = [{ id: 'p2', kind: 'out' }];
  const entry = addEntry(company, 'posted 2026-01-15 | Truck repair | 6550 300 | 1000 -300');
  entry.source = 'import';
  assert.equal(entryNote(company, entry, clock),
    `Posted clock(${entry.postedAt}) by ${WHO}, brought in from a spreadsheet. A posted entry is not changed: reverse it, and post a corrected one.`);
  const reversal = engine.reverse(company, entry.id, '2026-01-20', WHO, NOW);
  assert.deepEqual(entryNoteTail(company, entry), { reversed: ` Reversed by entry ${reversal.no} (Jan 20, 2026).`, rest: '' });
  assert.deepEqual(entryNoteTail(company, reversal), { reversed: '', rest: ` It reverses entry ${entry.no}.` });
  const byInvoice = { ...addEntry(company, 'posted 2026-01-16 | inv | 1100 5 | 4000 -5'), doc: 'd1' };
  assert.equal(entryNoteTail(company, byInvoice).rest, ' Made by invoice 1001: change or void it on the Invoices tab.');
  const byPayment = { ...addEntry(company, 'posted 2026-01-16 | pay | 2000 5 | 1000 -5'), doc: 'p2' };
  assert.equal(entryNoteTail(company, byPayment).rest, ' Made by a payment made: change or void it on the Bills tab.');
  const draft = addEntry(company, 'draft 2026-01-16 | d | 6550 1 | 1000 -1');
  draft.note = 'From sheet May.xlsx, row 4';
  assert.equal(entryNote(company, draft, clock), 'A draft: not in the books until it is posted. From sheet May.xlsx, row 4.');
  assert.equal(entryNote(company, { lines: [] }, clock), '');
});
