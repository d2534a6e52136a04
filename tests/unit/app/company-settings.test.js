import { test } from 'node:test';
import assert from 'node:assert/strict';
import { dialogTitle, companyNote, settingsDifferences, applySettings, newSettings } from '../../../web/ledger/app/company-settings.js';
import { makeCompany, companyWith, WHO, NOW } from './fixture.js';

test('the company dialog is titled by the books it is for', () => {
  const business = makeCompany();
  const personal = makeCompany({ chart: 'personal' });
  assert.equal(dialogTitle(business, ''), 'This company');
  assert.equal(dialogTitle(personal, ''), 'These books');
  assert.equal(dialogTitle(null, 'personal'), 'Personal finances');
  assert.equal(dialogTitle(null, 'fabricator'), 'New set of books');
  assert.equal(dialogTitle(null, 'general'), 'New set of books');
});

test('the note on an existing company counts its accounts and only its posted entries', () => {
  const company = companyWith(
    'posted 2026-01-05 | Sale | 1000 100 | 4000 -100',
    'draft 2026-01-06 | Not yet | 1000 5 | 4000 -5',
  );
  assert.equal(companyNote(company), `Started 2026-03-01 with a general business's chart. ${company.accounts.length} accounts, 1 posted entry.`);
});

test('settingsDifferences lists the name, the fiscal year and the steel layer in that order', () => {
  const company = makeCompany({ name: 'Old Name', fyStart: 1 });
  assert.deepEqual(settingsDifferences(company, { name: 'New Name', fyStart: 4, steel: true }), [
    'name "Old Name" to "New Name"',
    'fiscal year start January to April',
    'steel layer on',
  ]);
  assert.deepEqual(settingsDifferences(company, { name: 'Old Name', fyStart: 1, steel: false }), []);
});

test('saving the settings unchanged writes nothing to the audit trail', () => {
  const company = makeCompany({ name: 'Same' });
  const lines = company.log.length;
  assert.deepEqual(applySettings(company, { name: 'Same', fyStart: 1, steel: false }, WHO, NOW), []);
  assert.equal(company.log.length, lines);
});

test('saving changed settings sets them and logs one settings line', () => {
  const company = makeCompany({ name: 'Steel Co', chart: 'fabricator' });
  applySettings(company, { name: 'Steel Co', fyStart: 7, steel: false }, WHO, NOW);
  assert.equal(company.fyStart, 7);
  assert.equal(company.steel, false);
  const line = company.log.at(-1);
  assert.equal(line.act, 'settings');
  assert.equal(line.ref, '');
  assert.equal(line.text, 'Company settings: fiscal year start January to July, steel layer off');
  assert.equal(line.by, WHO);
});

test('personal books never take the steel layer from the dialog', () => {
  const company = makeCompany({ chart: 'personal', name: 'Home' });
  assert.deepEqual(applySettings(company, { name: 'Home', fyStart: 1, steel: true }, WHO, NOW), []);
  assert.equal(company.steel, false);
});

test('a new set takes the steel layer only off the personal chart, when ticked or for a fabricator', () => {
  const cases = [
    ['personal', true, false],
    ['general', true, true],
    ['general', false, false],
    ['fabricator', false, true],
    ['blank', true, true],
  ];
  for (const [chart, ticked, steel] of cases) {
    assert.equal(newSettings({ name: 'X', chart, fyStart: '3', steel: ticked }).steel, steel, `${chart} ${ticked}`);
  }
  assert.equal(newSettings({ name: 'X', chart: 'general', fyStart: '3', steel: false }).fyStart, 3);
});
