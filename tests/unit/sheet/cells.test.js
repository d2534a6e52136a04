import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fromSerial, toSerial, colName, colNum } from '../../../web/ledger/ledger-sheet.js';
import { pythonJSON } from './python.js';

const serialCases = [
  [25569, '1970-01-01'],
  [25569.5, '1970-01-01'], [25569.75, '1970-01-01'], [25569.99999999999, '1970-01-02'],
  [25569.49, '1970-01-01'],
  [0, '1899-12-30'],
  [61, '1900-03-01'],
  [46361, '2026-12-05'],
  [46361.75, '2026-12-05'],
  [2958465, '9999-12-31'],
];

for (const [serial, iso] of serialCases) {
  test(`fromSerial of ${serial} is ${iso}`, () => assert.equal(fromSerial(serial), iso));
}

test('toSerial of 1970-01-01 is 25569 and of 2026-12-05 is 46361', () => {
  assert.equal(toSerial('1970-01-01'), 25569);
  assert.equal(toSerial('2026-12-05'), 46361);
});

test('toSerial runs a day past the month end into the next month', () => {
  assert.equal(toSerial('2026-02-30'), toSerial('2026-03-02'));
});

const runOnCases = [
  ['2026-02-30', 46083],
  ['2024-02-30', 45352],
  ['2026-04-31', 46143],
  ['2026-12-32', 46388],
  ['2026-01-00', 46022],
];

for (const [text, serial] of runOnCases) {
  test(`toSerial of the impossible day ${text} is the day number ${serial} it runs on to`, () => {
    assert.equal(toSerial(text), serial);
  });
}

test('toSerial of text that is not a date gives no number', () => {
  for (const text of ['', 'Dec 5, 2026', '2026-1-05', 12345, undefined]) assert.equal(toSerial(text), undefined);
});

test('fromSerial and toSerial agree with python over a span of dates', () => {
  const serials = [];
  for (let s = 61; s < 2958465; s += 9973) serials.push(s);
  const expected = pythonJSON(
    'import datetime,json,sys\nbase=datetime.date(1899,12,30)\nprint(json.dumps([(base+datetime.timedelta(days=s)).isoformat() for s in json.loads(sys.argv[1])]))',
    [JSON.stringify(serials)],
  );
  assert.deepEqual(serials.map(fromSerial), expected);
  assert.deepEqual(expected.map(toSerial), serials);
});

test('fromSerial and toSerial do not move with the time zone', () => {
  // The suite also runs under TZ=Pacific/Kiritimati (UTC+14); these hold in any zone.
  assert.equal(fromSerial(toSerial('2026-03-29')), '2026-03-29');
  assert.equal(fromSerial(toSerial('2026-10-25')), '2026-10-25');
});

const columnCases = [
  [1, 'A'],
  [26, 'Z'],
  [27, 'AA'],
  [28, 'AB'],
  [702, 'ZZ'],
  [703, 'AAA'],
  [16384, 'XFD'],
];

for (const [number, letters] of columnCases) {
  test(`colName of ${number} is ${letters} and colNum of ${letters} is ${number}`, () => {
    assert.equal(colName(number), letters);
    assert.equal(colNum(letters), number);
  });
}

test('colName of 0 or less is empty', () => {
  assert.equal(colName(0), '');
  assert.equal(colName(-3), '');
});

test('colNum undoes colName for every column of a sheet', () => {
  for (let n = 1; n <= 16384; n++) assert.equal(colNum(colName(n)), n);
});
