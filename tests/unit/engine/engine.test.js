// The engine as the page and other modules import it: one entry module with every operation and
// table under its name, the same set as one object, and nothing that needs a browser.
import test from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import * as entry from '../../../web/ledger/ledger-engine.js';

const ENGINE = new URL('../../../web/ledger/engine/', import.meta.url);

const OPERATIONS = [
  'dayNum', 'isoOf', 'isISO', 'addDays', 'addMonths', 'monthEnd', 'daysInMonth', 'todayISO', 'fmtDate', 'parseDate', 'r2',
  'cents', 'dollars', 'plural', 'money', 'parseMoney', 'chartRows', 'typeByNumber', 'typeFromText', 'isDebitNormal', 'isPL',
  'clsOf', 'blank', 'clean', 'newCompany', 'company', 'cleanAccount', 'accountById', 'entryById', 'acctLabel', 'sortedAccounts',
  'log', 'uid', 'totals', 'problems', 'verify', 'newDraft', 'saveDraft', 'deleteDraft', 'post', 'postAll', 'reverse',
  'copyAsDraft', 'usedBy', 'addAccount', 'updateAccount', 'removeAccount', 'closeThrough', 'reopen', 'sums', 'fyStartOf',
  'fyEndOf', 'trialBalance', 'profitLoss', 'balanceSheet', 'generalLedger', 'accountBalances', 'monthsOf', 'words',
];
const TABLES = ['MONTHS', 'TYPES', 'TYPE', 'CHARTS', 'WORDS', 'ROLES'];

test('the entry module exports every operation and table of the engine under its name', () => {
  for (const name of OPERATIONS) assert.equal(typeof entry[name], 'function', name);
  for (const name of TABLES) assert.equal(typeof entry[name], 'object', name);
});

test('LedgerEngine holds exactly what the entry module exports', () => {
  const exported = Object.keys(entry).filter((name) => name !== 'LedgerEngine').sort();
  assert.deepEqual(Object.keys(entry.LedgerEngine).sort(), exported);
  for (const name of exported) assert.equal(entry.LedgerEngine[name], entry[name], name);
});

test('no two engine modules export different things under one name, which would drop it from the entry module', async () => {
  const owners = new Map();
  for (const file of readdirSync(ENGINE).filter((name) => name.endsWith('.js'))) {
    const module = await import(new URL(file, ENGINE));
    for (const [name, value] of Object.entries(module)) {
      const owner = owners.get(name);
      assert.ok(!owner || owner.value === value, `${name} is exported by both ${owner && owner.file} and ${file}`);
      if (!owner) owners.set(name, { file, value });
    }
  }
});

test('engine modules touch no page, storage, network or clock (today\'s date aside)', () => {
  const forbidden = /\b(document|window|localStorage|sessionStorage|indexedDB|navigator|fetch|XMLHttpRequest|WebSocket)\b\s*[.(]|Date\.now\s*\(/;
  for (const file of readdirSync(ENGINE).filter((name) => name.endsWith('.js'))) {
    const source = readFileSync(new URL(file, ENGINE), 'utf8').replace(/\/\/.*$/gm, '');
    assert.doesNotMatch(source, forbidden, file);
    if (file !== 'dates.js') assert.doesNotMatch(source, /new Date\(\s*\)/, file);
  }
});
