import { test } from 'node:test';
import assert from 'node:assert/strict';
import { reportKinds, reportKind, currentReport, addReportKind } from '../../../web/ledger/app/reports-make.js';
import { makeCompany, addEntry } from './fixture.js';

test('the report buttons use the company words, and personal books read them as a household would', () => {
  const business = makeCompany();
  const personal = makeCompany({ chart: 'personal' });
  assert.deepEqual(reportKinds(business).map((kind) => kind.label(business)), ['Trial balance', 'Profit and loss', 'Balance sheet', 'General ledger']);
  assert.deepEqual(reportKinds(personal).map((kind) => kind.label(personal)), ['Trial balance', 'Income and spending', 'Net worth', 'General ledger']);
});

test('a kind for a business only is not offered to personal books, which fall back to the profit and loss', () => {
  addReportKind({ key: 'zbiz', business: true, label: () => 'Business only', make: () => ({ kind: 'zbiz' }) });
  const business = makeCompany();
  const personal = makeCompany({ chart: 'personal' });
  assert.equal(reportKind(business, 'zbiz').key, 'zbiz');
  assert.equal(reportKind(personal, 'zbiz').key, 'pl');
  assert.equal(reportKind(business, 'nonsense').key, 'pl');
});

test('the trial balance on screen carries its title and the as-of line, from the period end', () => {
  const company = makeCompany();
  addEntry(company, 'posted 2026-01-10 | Owner | 1000 500 | 3000 -500');
  const shown = currentReport(company, { rkind: 'tb', rperiod: 'custom', rfrom: '2026-01-01', rto: '2026-01-31' }, '2026-02-10');
  assert.equal(shown.report.title, 'Trial balance');
  assert.equal(shown.report.sub, 'Test Steelworks · as of Jan 31, 2026');
  assert.equal(shown.report.debit, 500);
  const pl = currentReport(company, { rkind: 'pl', rperiod: 'custom', rfrom: '2026-01-01', rto: '2026-03-31', rmonth: true }, '2026-04-10');
  assert.deepEqual(pl.report.cols, ['Jan 2026', 'Feb 2026', 'Mar 2026', 'Total']);
  const gl = currentReport(company, { rkind: 'gl', rperiod: 'fy', racct: company.accounts[0].id }, '2026-02-10');
  assert.deepEqual(gl.report.accounts.map((account) => account.num), ['1000']);
  assert.deepEqual(gl.dates, { period: 'fy', from: '2026-01-01', to: '2026-02-10' });
});
