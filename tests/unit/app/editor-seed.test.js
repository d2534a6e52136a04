import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as engine from '../../../web/ledger/ledger-engine.js';
import { copySeed, reverseDefaults, editorButtons } from '../../../web/ledger/app/editor-seed.js';
import { makeCompany, addEntry, WHO, NOW } from './fixture.js';

test('the reverse dialog proposes the entry date, or today, or the day after the closed period', () => {
  const company = makeCompany();
  const entry = addEntry(company, 'posted 2026-01-15 | Truck repair | 6550 300 | 1000 -300');
  assert.deepEqual(reverseDefaults(company, entry, '2026-03-01'), { date: '2026-01-15', memo: `Reverses entry ${entry.no}: Truck repair` });
  const cases = [
    ['2026-01-14', '2026-03-01', '2026-01-15'],
    ['2026-01-15', '2026-03-01', '2026-03-01'],
    ['2026-01-31', '2026-03-01', '2026-03-01'],
    ['2026-03-31', '2026-03-01', '2026-04-01'],
    ['2026-03-01', '2026-03-01', '2026-03-02'],
  ];
  for (const [closed, today, expected] of cases) {
    company.closedThrough = closed;
    assert.equal(reverseDefaults(company, entry, today).date, expected, `closed through ${closed}`);
  }
});

test('the proposed reversal memo has no colon for an entry without a memo', () => {
  const company = makeCompany();
  const entry = addEntry(company, 'posted 2026-01-15 |  | 6550 300 | 1000 -300');
  assert.equal(reverseDefaults(company, entry, '2026-03-01').memo, `Reverses entry ${entry.no}`);
});

test('a copy keeps ref, memo and lines, dated today when posted and with the draft date otherwise', () => {
  const company = makeCompany();
  const posted = addEntry(company, 'posted 2026-01-15 | Truck repair | 6550 300 brakes | 1000 -300');
  posted.lines[0].job = 'j1';
  posted.lines[0].hrs = 2;
  const seed = copySeed(posted, '2026-03-01');
  assert.equal(seed.date, '2026-03-01');
  assert.equal(seed.memo, 'Truck repair');
  assert.deepEqual(seed.lines[0], { acct: posted.lines[0].acct, memo: 'brakes', debit: 300, credit: 0, job: 'j1', hrs: 2 });
  assert.equal(seed.id, undefined);
  seed.lines[0].debit = 1;
  assert.equal(posted.lines[0].debit, 300);
  const draft = addEntry(company, 'draft 2026-02-02 | Draft | 6550 1 | 1000 -1');
  assert.equal(copySeed(draft, '2026-03-01').date, '2026-02-02');
});

test('a copy of an adjusting entry is not marked adjusting: the mark is the copier\'s to give', () => {
  const company = makeCompany();
  const adjusting = addEntry(company, 'posted 2026-01-31 | Accrue power | 6900 75.5 | 2200 -75.5');
  adjusting.adjusting = true;
  assert.equal('adjusting' in copySeed(adjusting, '2026-03-01'), false);
});

test('a posted entry offers Reverse only when it is not reversed, not a reversal and not made by a document', () => {
  const company = makeCompany();
  const first = addEntry(company, 'posted 2026-01-15 | Truck repair | 6550 300 | 1000 -300');
  assert.equal(editorButtons(first).reverse, true);
  assert.equal(editorButtons(first).keep, false);
  const reversal = engine.reverse(company, first.id, '2026-01-20', WHO, NOW);
  assert.equal(editorButtons(first).reverse, false);
  assert.equal(editorButtons(reversal).reverse, false);
  const byInvoice = addEntry(company, 'posted 2026-01-16 | Invoice | 1100 50 | 4000 -50');
  byInvoice.doc = 'd1';
  assert.equal(editorButtons(byInvoice).reverse, false);
  const draft = addEntry(company, 'draft 2026-01-17 | d | 6550 1 | 1000 -1');
  assert.deepEqual(editorButtons(draft), { deleteDraft: true, reverse: false, copy: true, keep: true, post: true, lineTools: true });
  assert.deepEqual(editorButtons({ lines: [] }), { deleteDraft: false, reverse: false, copy: false, keep: true, post: true, lineTools: true });
});
