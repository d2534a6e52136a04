import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  periodDates, typedDates, chosenPeriod, glChanges, periodOptions, looksAtDate,
} from '../../../web/ledger/app/reports-period.js';

const april = { fyStart: 4 };
const january = { fyStart: 1 };

test('each period stands for its dates with the fiscal year starting in April', () => {
  const today = '2026-02-10';
  const cases = [
    ['month', '2026-02-01', '2026-02-10'],
    ['lastmonth', '2026-01-01', '2026-01-31'],
    ['quarter', '2026-01-01', '2026-02-10'],
    ['fy', '2025-04-01', '2026-02-10'],
    ['lastfy', '2024-04-01', '2025-03-31'],
  ];
  for (const [rperiod, from, to] of cases) {
    assert.deepEqual(periodDates(april, { rperiod }, today), { period: rperiod, from, to }, rperiod);
  }
});

test('quarters count from the fiscal year start, and last month crosses the year end', () => {
  assert.deepEqual(periodDates(january, { rperiod: 'quarter' }, '2026-06-30'), { period: 'quarter', from: '2026-04-01', to: '2026-06-30' });
  assert.deepEqual(periodDates({ fyStart: 7 }, { rperiod: 'quarter' }, '2026-07-01'), { period: 'quarter', from: '2026-07-01', to: '2026-07-01' });
  assert.deepEqual(periodDates({ fyStart: 11 }, { rperiod: 'quarter' }, '2026-03-15'), { period: 'quarter', from: '2026-02-01', to: '2026-03-15' });
  assert.deepEqual(periodDates(january, { rperiod: 'lastmonth' }, '2026-01-20'), { period: 'lastmonth', from: '2025-12-01', to: '2025-12-31' });
  assert.deepEqual(periodDates(january, { rperiod: 'lastmonth' }, '2024-03-31'), { period: 'lastmonth', from: '2024-02-01', to: '2024-02-29' });
});

test('custom dates are used in order, and without both dates the period is the fiscal year to date', () => {
  const today = '2026-02-10';
  assert.deepEqual(periodDates(january, { rperiod: 'custom', rfrom: '2026-01-05', rto: '2026-01-20' }, today),
    { period: 'custom', from: '2026-01-05', to: '2026-01-20' });
  assert.deepEqual(periodDates(january, { rperiod: 'custom', rfrom: '2026-01-20', rto: '2025-12-01' }, today),
    { period: 'custom', from: '2025-12-01', to: '2026-01-20' });
  assert.deepEqual(periodDates(january, { rperiod: 'custom', rfrom: '2025-06-01', rto: '' }, today),
    { period: 'fy', from: '2026-01-01', to: '2026-02-10' });
  assert.deepEqual(periodDates(january, { rperiod: 'nonsense' }, today), { period: 'fy', from: '2026-01-01', to: '2026-02-10' });
});

test('typing a date makes the period custom; a report at a date takes the To date for an empty From', () => {
  assert.deepEqual(typedDates('pl', '', '2026-01-31'), { rperiod: 'custom', rfrom: '', rto: '2026-01-31' });
  assert.deepEqual(typedDates('tb', '', '2026-01-31'), { rperiod: 'custom', rfrom: '2026-01-31', rto: '2026-01-31' });
  assert.deepEqual(typedDates('bs', '2026-01-01', '2026-01-31'), { rperiod: 'custom', rfrom: '2026-01-01', rto: '2026-01-31' });
});

test('an as-of date typed before the hidden From date is the date the report is made for', () => {
  // The From box is hidden for a report at a date, so it still holds the period's start.
  for (const kind of ['tb', 'bs']) {
    const typed = typedDates(kind, '2026-01-01', '2025-12-31');
    assert.deepEqual(typed, { rperiod: 'custom', rfrom: '2025-12-31', rto: '2025-12-31' }, kind);
    assert.equal(periodDates(january, typed, '2026-02-10').to, '2025-12-31', kind);
  }
  assert.deepEqual(typedDates('pl', '2026-01-01', '2025-12-31'), { rperiod: 'custom', rfrom: '2026-01-01', rto: '2025-12-31' });
});

test('choosing dates of my own keeps the dates shown; another period keeps no dates of its own', () => {
  assert.deepEqual(chosenPeriod('custom', { from: '2026-01-01', to: '2026-02-10' }), { rperiod: 'custom', rfrom: '2026-01-01', rto: '2026-02-10' });
  assert.deepEqual(chosenPeriod('lastfy', { from: '2026-01-01', to: '2026-02-10' }), { rperiod: 'lastfy' });
});

test('opening an account ledger widens a month to the fiscal year so far and keeps other periods', () => {
  assert.deepEqual(glChanges({ rperiod: 'month' }, 'a1'), { tab: 'reports', rkind: 'gl', racct: 'a1', rperiod: 'fy' });
  assert.deepEqual(glChanges({ rperiod: 'lastmonth' }, 'a1').rperiod, 'fy');
  assert.equal('rperiod' in glChanges({ rperiod: 'lastfy' }, 'a1'), false);
});

test('reports at a date label their periods by the date', () => {
  assert.equal(looksAtDate('tb'), true);
  assert.equal(looksAtDate('gl'), false);
  assert.deepEqual(periodOptions('bs').map((o) => o.label), [
    'End of this month so far', 'End of last month', 'Today (this quarter)', 'Today', 'End of last fiscal year', 'A date of my own',
  ]);
  assert.equal(periodOptions('pl')[3].label, 'This fiscal year to date');
});
