// The shell's pure helpers: times on the device's clock, and whether the page runs in the program.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { localTime } from '../../../web/ledger/app/time.js';
import { inProgram } from '../../../web/ledger/app/program.js';

test('localTime shows a stamp on the device clock as year-month-day hours:minutes', (t) => {
  const zone = process.env.TZ;
  t.after(() => {
    if (zone === undefined) delete process.env.TZ;
    else process.env.TZ = zone;
  });
  const cases = [
    ['UTC', '2026-12-05T09:03:22.123Z', '2026-12-05 09:03'],
    ['Pacific/Kiritimati', '2026-12-05T14:03:22.123Z', '2026-12-06 04:03'],
    ['America/Los_Angeles', '2026-01-01T03:59:59.999Z', '2025-12-31 19:59'],
    ['America/Los_Angeles', '2026-07-01T00:00:00Z', '2026-06-30 17:00'],
  ];
  for (const [where, stamp, shown] of cases) {
    process.env.TZ = where;
    assert.equal(localTime(stamp), shown, `${stamp} in ${where}`);
  }
});

test('localTime gives back text that is not a time unchanged', () => {
  for (const text of ['', 'yesterday', '2026-12-05', '2026-13-45T99:99:00Z']) assert.equal(localTime(text), text);
  assert.equal(localTime(undefined), '');
});

test('inProgram is true only on the loopback names with a port other than the web site\'s', () => {
  const cases = [
    [{ hostname: '127.0.0.1', port: '47866' }, true],
    [{ hostname: 'localhost', port: '47866' }, true],
    [{ hostname: '127.0.0.1', port: '8765' }, false],
    [{ hostname: '127.0.0.1', port: '' }, false],
    [{ hostname: 'books.example.com', port: '47866' }, false],
    [{ hostname: '127.0.0.2', port: '47866' }, false],
  ];
  for (const [where, expected] of cases) assert.equal(inProgram(where), expected, JSON.stringify(where));
});
