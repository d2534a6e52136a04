import test from 'node:test';
import assert from 'node:assert/strict';
import {
  MONTHS, addDays, addMonths, dayNum, daysInMonth, fmtDate, isISO, isoOf, monthEnd, parseDate, todayISO,
} from '../../../web/ledger/engine/dates.js';

test('day numbers count from 1970-01-01 and come back to the same date', () => {
  for (const [date, days] of [['1970-01-01', 0], ['1969-12-31', -1], ['2000-03-01', 11017], ['1000-01-01', -354285], ['9999-12-31', 2932896]]) {
    assert.equal(dayNum(date), days, date);
    assert.equal(isoOf(days), date, String(days));
  }
});

test('isISO accepts only real days of years 1000 to 9999 written YYYY-MM-DD', () => {
  const cases = [
    ['2024-02-29', true], ['2026-02-29', false], ['2000-02-29', true], ['1900-02-29', false],
    ['0999-01-01', false], ['1000-01-01', true], ['2026-2-5', false], ['2026-13-01', false],
    ['2026-04-31', false], ['2026-12-31', true], [' 2026-12-31', false], [20261231, false], [null, false],
  ];
  for (const [value, expected] of cases) assert.equal(isISO(value), expected, String(value));
});

test('addMonths clamps the day to the new month and forgets the clamp', () => {
  const cases = [
    ['2026-01-31', 1, '2026-02-28'], ['2024-01-31', 1, '2024-02-29'], ['2026-05-31', -3, '2026-02-28'],
    ['2026-01-15', -1, '2025-12-15'], ['2026-02-28', 1, '2026-03-28'], ['2026-01-31', 2, '2026-03-31'],
    ['2026-12-31', 14, '2028-02-29'],
  ];
  for (const [date, n, expected] of cases) assert.equal(addMonths(date, n), expected, `${date} + ${n}`);
  assert.equal(addMonths(addMonths('2026-01-31', 1), 1), '2026-03-28');
});

test('addDays crosses months, years and leap days either way', () => {
  assert.equal(addDays('2024-02-28', 1), '2024-02-29');
  assert.equal(addDays('2026-03-01', -1), '2026-02-28');
  assert.equal(addDays('2026-12-31', 1), '2027-01-01');
  assert.equal(addDays('2026-01-01', -365), '2025-01-01');
});

test('monthEnd and daysInMonth know leap years, century years included', () => {
  assert.equal(monthEnd('2024-02-10'), '2024-02-29');
  assert.equal(monthEnd('2100-02-01'), '2100-02-28');
  assert.equal(monthEnd('2026-04-30'), '2026-04-30');
  assert.deepEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12].map((month) => daysInMonth(2026, month)), [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]);
  assert.equal(daysInMonth(2000, 2), 29);
});

test('todayISO gives the local calendar date of the moment, not the universal one', () => {
  const moment = new Date(2026, 11, 31, 23, 30);
  assert.equal(todayISO(moment), '2026-12-31');
  assert.equal(todayISO(moment.getTime()), '2026-12-31');
  const now = new Date();
  const local = `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
  assert.ok([local, todayISO(new Date())].includes(todayISO()));
});

test('fmtDate shows the short month, the day and the year, and gives back what it cannot read', () => {
  assert.equal(fmtDate('2026-12-05'), 'Dec 5, 2026');
  assert.equal(fmtDate('2026-01-31'), 'Jan 31, 2026');
  assert.equal(fmtDate('2026-02-30'), '2026-02-30');
  assert.equal(fmtDate('someday'), 'someday');
  assert.equal(fmtDate(''), '');
  assert.equal(fmtDate(undefined), '');
  assert.equal(fmtDate(null), '');
  assert.equal(MONTHS.length, 12);
});

test('parseDate reads the ways people and spreadsheets write a date', () => {
  const cases = [
    [1001, '1902-09-27'], [46361, '2026-12-05'], ['46361', '2026-12-05'], [46361.6, '2026-12-05'], [46361.4, '2026-12-05'], [46361.9999, '2026-12-05'], [46360.99999999999, '2026-12-05'],
    [199999, '2447-07-29'], [1000, ''], [200000, ''], [NaN, ''], ['46361.5', '2026-12-05'],
    ['2026/12/5', '2026-12-05'], ['2026.12.05 14:30', '2026-12-05'], ['2026-12-05T14:30:00Z', '2026-12-05'], ['2026-12/05', '2026-12-05'],
    ['12/5/2026', '2026-12-05'], ['12-5-26', '2026-12-05'], ['12.05.2026', '2026-12-05'],
    ['1/2/69', '2069-01-02'], ['1/2/70', '1970-01-02'], ['05/12/2026', '2026-05-12'],
    ['Dec 5, 2026', '2026-12-05'], ['DEC. 5 2026', '2026-12-05'], ['December 5 2026', '2026-12-05'], ['Sept 5, 2026', '2026-09-05'],
    ['  2026-12-05  ', '2026-12-05'],
    ['12/5/2026 10:30', ''], ['5 Dec 2026', ''], ['Foo 5, 2026', ''], ['2/30/2026', ''], ['12/5/202', ''],
    ['', ''], [undefined, ''], [null, ''], ['4636', ''], ['463611', ''],
  ];
  for (const [input, expected] of cases) assert.equal(parseDate(input), expected, JSON.stringify(input));
});

test('isISO agrees with the day-number round trip on every day around the edges of the calendar', () => {
  const pad = (n, width) => String(n).padStart(width, '0');
  for (const year of [999, 1000, 1001, 1582, 1899, 1900, 1999, 2000, 2023, 2024, 2100, 9999]) {
    for (let month = 0; month <= 13; month += 1) {
      for (let day = 0; day <= 32; day += 1) {
        const text = `${pad(year, 4)}-${pad(month, 2)}-${pad(day, 2)}`;
        const roundTrip = isoOf(dayNum(text)) === text;
        assert.equal(isISO(text), roundTrip, text);
      }
    }
  }
});

test('date arithmetic on something that is not a date gives no date instead of failing', () => {
  for (const value of [undefined, null, '', 'junk', '2026-02-30', 20261205, {}]) {
    const shown = JSON.stringify(value) ?? 'undefined';
    assert.equal(addDays(value, 1), '', `addDays ${shown}`);
    assert.equal(addMonths(value, 1), '', `addMonths ${shown}`);
    assert.equal(monthEnd(value), '', `monthEnd ${shown}`);
    if (value !== '2026-02-30') assert.ok(Number.isNaN(dayNum(value)), `dayNum ${shown}`);
  }
  for (const days of [NaN, Infinity, -Infinity, undefined]) assert.equal(isoOf(days), '', String(days));
  assert.equal(todayISO('not a time'), '');
  assert.equal(addDays('2026-12-31', 1), '2027-01-01');
});
