import { test } from 'node:test';
import assert from 'node:assert/strict';
import { applyImport, applyImportAsync, importPlan, importPlanAsync } from '../../../web/ledger/engine/import.js';
import { SLICE } from '../../../web/ledger/engine/import-steps.js';
import { NOW, WHO, byNumber, generalBooks } from './import-fixtures.js';

// A register of `count` rows, every seventh naming an account the chart lacks.
function bankRows(count) {
  const rows = [['Date', 'Description', 'Category', 'Amount']];
  for (let index = 0; index < count; index += 1) {
    const category = index % 7 ? 'Utilities' : 'Vendor ' + (index % 50);
    rows.push(['2026-' + String(1 + (index % 12)).padStart(2, '0') + '-15', 'Row ' + index, category, index % 2 ? '-12.34' : '56.78']);
  }
  return rows;
}

// What was made, without the ids and times that differ from one run to another.
function madeBy(company) {
  const names = new Map(company.accounts.map((account) => [account.id, account.num + ' ' + account.name]));
  return {
    accounts: company.accounts.map((account) => [account.num, account.name, account.type]),
    entries: company.entries.map((entry) => [entry.status, entry.date, entry.memo, entry.lines.map((line) => [names.get(line.acct), line.debit, line.credit])]),
    log: company.log.map((line) => line.text),
  };
}

test('importPlanAsync works in slices, telling progress, and gives the plan importPlan gives', async () => {
  const company = generalBooks();
  const rows = bankRows(SLICE * 3 + 5);
  const settings = { regAcct: byNumber(company, '1000').id };
  const progress = [];
  let pauses = 0;
  const plan = await importPlanAsync(company, 'register', rows, settings, {
    onProgress: (done, total) => progress.push([done, total]),
    pause: async () => {
      pauses += 1;
    },
  });
  assert.deepEqual(plan, importPlan(company, 'register', rows, settings));
  assert.equal(plan.entries.length, SLICE * 3 + 5);
  const total = SLICE * 3 + 5;
  assert.deepEqual(progress, [[SLICE, total], [SLICE * 2, total], [SLICE * 3, total]]);
  assert.equal(pauses, 3);
});

test('applyImportAsync brings in what applyImport brings in, in slices', async () => {
  const rows = bankRows(SLICE * 2 + 1);
  const [one, two] = [generalBooks(), generalBooks()];
  const plan = (company) => importPlan(company, 'register', rows, { regAcct: byNumber(company, '1000').id });
  const planned = plan(two);
  const done = applyImport(one, plan(one), { 'vendor 0': { num: '6990', type: 'cogs' } }, WHO, NOW, 'bank.csv');
  const progress = [];
  const doneAsync = await applyImportAsync(two, planned, { 'vendor 0': { num: '6990', type: 'cogs' } }, WHO, NOW, 'bank.csv', {
    onProgress: (count) => progress.push(count),
  });
  assert.deepEqual({ ...doneAsync, batch: '' }, { ...done, batch: '' });
  assert.deepEqual(madeBy(two), madeBy(one));
  assert.deepEqual(progress, [SLICE, SLICE * 2]);
  assert.equal(done.drafts, SLICE * 2 + 1);
  assert.equal(done.added, 50);
});

test('while a large sheet is planned and brought in, other work on the event loop keeps running', async () => {
  const company = generalBooks();
  const rows = bankRows(50000);
  let ticks = 0;
  let running = true;
  const tick = () => {
    ticks += 1;
    if (running) setTimeout(tick, 0);
  };
  setTimeout(tick, 0);
  const plan = await importPlanAsync(company, 'register', rows, { regAcct: byNumber(company, '1000').id });
  const afterPlan = ticks;
  const done = await applyImportAsync(company, plan, {}, WHO, NOW, 'big.csv');
  running = false;
  assert.equal(done.drafts, 50000);
  assert.ok(afterPlan >= 10, 'the plan gave the event loop back between slices (' + afterPlan + ' turns)');
  assert.ok(ticks - afterPlan >= 10, 'bringing it in gave the event loop back between slices (' + (ticks - afterPlan) + ' turns)');
});
