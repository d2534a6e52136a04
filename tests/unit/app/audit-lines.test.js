import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as engine from '../../../web/ledger/ledger-engine.js';
import { auditLines, linesCaption, actWord, closeDateToOffer, draftsLeftNote } from '../../../web/ledger/app/audit-lines.js';
import { makeCompany } from './fixture.js';

// A company whose audit trail has `count` lines in all (its first line included).
function companyWithLines(count) {
  const company = makeCompany();
  for (let n = company.log.length; n < count; n += 1) {
    const at = new Date(Date.UTC(2026, 0, 1, 0, n)).toISOString();
    engine.log(company, n % 120 === 7 ? 'Ada Lovelace' : 'Tess Tester', 'post', String(n), `Posted entry ${n}`, at);
  }
  return company;
}

test('without a search the newest 1,000 of 1,200 lines are drawn, newest first', () => {
  const company = companyWithLines(1200);
  const found = auditLines(company, '');
  assert.equal(found.total, 1200);
  assert.equal(found.lines.length, 1000);
  assert.equal(found.lines[0], company.log[1199]);
  assert.equal(found.lines[999], company.log[200]);
  assert.equal(linesCaption(found), '1200 lines, the newest 1,000 shown');
});

test('a search that matches 10 of 1,200 lines shows those lines and counts every line', () => {
  const company = companyWithLines(1200);
  const found = auditLines(company, '  ada LOVELACE ');
  assert.equal(found.lines.length, 10);
  assert.ok(found.lines.every((line) => line.by === 'Ada Lovelace'));
  assert.equal(linesCaption(found), '1200 lines');
});

test('a search looks in who, the act key, the text and the stored time, and nowhere else', () => {
  const company = makeCompany();
  engine.log(company, 'Bo', 'reopen', 'REF-ONLY', 'Reopened the books', '2026-02-03T04:05:06.000Z');
  const cases = [['bo', 1], ['reopen', 1], ['reopened the', 1], ['2026-02-03T04:05', 1], ['ref-only', 0], ['nothing like it', 0]];
  for (const [query, count] of cases) {
    const lines = auditLines(company, query).lines.filter((line) => line.by === 'Bo');
    assert.equal(lines.length, count, query);
  }
});

test('each act is shown by its word, and an act without one by its key', () => {
  const cases = [['review', 'Review'], ['company', 'Books'], ['post', 'Posted'], ['import', 'Brought in'],
    ['reconcile', 'Reconciled'], ['calendar', 'Calendar'], ['export', 'export'], ['budget', 'budget'], ['constructor', 'constructor']];
  for (const [act, word] of cases) assert.equal(actWord(act), word, act);
});

test('the closing box offers the last day of last month unless the books are closed through it', () => {
  const company = makeCompany();
  const cases = [
    ['', '2026-03-15', '2026-02-28'],
    ['', '2026-01-10', '2025-12-31'],
    ['', '2028-03-01', '2028-02-29'],
    ['2026-02-28', '2026-03-15', ''],
    ['2026-03-31', '2026-03-15', ''],
    ['2026-01-31', '2026-03-15', '2026-02-28'],
  ];
  for (const [closed, today, offered] of cases) {
    company.closedThrough = closed;
    assert.equal(closeDateToOffer(company, today), offered, `${closed} ${today}`);
  }
});

test('the note after closing counts the drafts left in the closed period', () => {
  assert.equal(draftsLeftNote(0), '');
  assert.equal(draftsLeftNote(1), '1 draft dated in the closed period stays unposted');
  assert.equal(draftsLeftNote(3), '3 drafts dated in the closed period stay unposted');
});
