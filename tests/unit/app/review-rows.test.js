import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as engine from '../../../web/ledger/ledger-engine.js';
import { notesOf, adjustingEntries, importDates, summaryKind } from '../../../web/ledger/app/review-rows.js';
import { makeCompany, account, WHO, NOW } from './fixture.js';

const ACCOUNTANT = 'Cora Counts, Accountant (CPA)';

function draft(company, { date = '', amount = 10, adjusting = false, batch = '' } = {}) {
  return engine.saveDraft(company, {
    date, memo: `On ${date || 'no date'}`, adjusting, batch: batch || undefined,
    lines: [{ acct: account(company, '6500').id, debit: amount }, { acct: account(company, '1000').id, credit: amount }],
  }, WHO, NOW);
}

test('an item\'s notes are its latest three marks, newest first, in the table\'s words', () => {
  const company = makeCompany();
  const marks = [['question', 'Why two checking accounts?'], ['approved', ''], ['question', 'What is 1050?'], ['approved', 'Fine now']];
  marks.forEach(([status, note], n) => engine.review(company, 'chart', status, note, ACCOUNTANT, 'accountant', `2026-03-0${n + 1}T09:00:00.000Z`));
  assert.deepEqual(notesOf(company, 'chart'), [
    { question: false, text: '✓ Fine now' },
    { question: true, text: 'Q: What is 1050?' },
    { question: false, text: '✓ Approved' },
  ]);
  assert.deepEqual(notesOf(company, 'settings'), []);
});

test('adjusting entries are listed newest date first with undated ones last, drafts included', () => {
  const company = makeCompany();
  draft(company, { date: '2026-01-10', adjusting: true, amount: 5 });
  draft(company, { date: '', adjusting: true, amount: 6 });
  draft(company, { date: '2026-02-01', adjusting: false, amount: 7 });
  const posted = draft(company, { date: '2026-02-20', adjusting: true, amount: 1234.5 });
  engine.post(company, posted.id, ACCOUNTANT, NOW);
  const listed = adjustingEntries(company);
  assert.deepEqual(listed.map(({ entry }) => entry.date), ['2026-02-20', '2026-01-10', '']);
  assert.deepEqual(listed.map(({ amount }) => amount), [1234.5, 5, 6]);
  assert.equal(listed[0].entry.status, 'posted');
});

test('an import\'s dates run from its earliest to its latest dated entry, others ignored', () => {
  const company = makeCompany();
  draft(company, { date: '2026-02-03', batch: 'i1' });
  draft(company, { date: '', batch: 'i1' });
  draft(company, { date: '2026-01-15', batch: 'i1' });
  draft(company, { date: '2025-12-01', batch: 'i2' });
  draft(company, { date: '', batch: 'i3' });
  assert.deepEqual(importDates(company, 'i1'), { from: '2026-01-15', to: '2026-02-03' });
  assert.deepEqual(importDates(company, 'i3'), { from: '', to: '' });
});

test('the review count is red with questions or changes, amber with items waiting, else green', () => {
  const cases = [
    [{ question: 1, changed: 0, waiting: 1 }, 'warn'],
    [{ question: 0, changed: 1, waiting: 0 }, 'warn'],
    [{ question: 0, changed: 0, waiting: 2 }, 'due'],
    [{ question: 0, changed: 0, waiting: 0 }, 'good'],
  ];
  for (const [summary, kind] of cases) assert.equal(summaryKind(summary), kind, JSON.stringify(summary));
});
