import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as engine from '../../../web/ledger/ledger-engine.js';
import { accountRows, nextAccountNumber, accountsInUse } from '../../../web/ledger/app/accounts-list.js';
import { makeCompany, account, addEntry, WHO, NOW } from './fixture.js';

function groups(rows) {
  return rows.filter((row) => row.group).map((row) => row.group);
}

test('a group row names each class as the list enters it, twice when the chart interleaves classes', () => {
  const general = makeCompany();
  assert.deepEqual(groups(accountRows(general, {}, '2026-03-01')),
    ['Assets', 'Liabilities', 'Equity', 'Income', 'Cost of goods sold', 'Expenses', 'Other income', 'Other expenses']);
  const personal = makeCompany({ chart: 'personal' });
  assert.deepEqual(groups(accountRows(personal, {}, '2026-03-01')),
    ['Assets', 'Liabilities', 'Equity', 'Income', 'Other income', 'Expenses']);
});

test('a search matches number, name, description and type label, and drops the group rows', () => {
  const company = makeCompany();
  engine.updateAccount(company, account(company, '6500').id, { desc: 'Shop lease on Mill Street' }, WHO, NOW);
  const cases = [['mill street', ['6500']], ['CREDIT CARD', ['2100']], ['1010', ['1010']], ['petty', ['1050']]];
  for (const [aq, nums] of cases) {
    const rows = accountRows(company, { aq }, '2026-03-01');
    assert.deepEqual(groups(rows), [], aq);
    assert.deepEqual(rows.map((row) => row.account.num), nums, aq);
  }
});

test('inactive accounts show only on request, except the one just added', () => {
  const company = makeCompany();
  const savings = account(company, '1010');
  engine.updateAccount(company, savings.id, { inactive: true }, WHO, NOW);
  const nums = (ui, keep) => accountRows(company, ui, '2026-03-01', keep).filter((r) => r.account).map((r) => r.account.num);
  assert.ok(!nums({}).includes('1010'));
  assert.ok(nums({ ainactive: true }).includes('1010'));
  assert.ok(nums({}, savings.id).includes('1010'));
});

test('each row carries its balance at the date and whether any entry uses the account', () => {
  const company = makeCompany();
  addEntry(company, 'posted 2026-01-10 | Owner puts money in | 1000 500 | 3000 -500');
  addEntry(company, 'posted 2026-02-10 | Rent | 6500 200 | 1000 -200');
  addEntry(company, 'draft 2026-02-11 | Unposted | 6650 5 | 1010 -5');
  const row = (num, asOf) => accountRows(company, {}, asOf).find((r) => r.account && r.account.num === num);
  assert.equal(row('1000', '2026-01-31').balance, 500);
  assert.equal(row('1000', '2026-03-01').balance, 300);
  assert.equal(row('3000', '2026-03-01').balance, 500);
  assert.equal(row('1010', '2026-03-01').balance, 0);
  assert.equal(row('1010', '2026-03-01').used, true);
  assert.equal(row('1050', '2026-03-01').used, false);
  assert.equal(accountsInUse(company).size, 5);
});

test('+ Account proposes ten past the highest 6000s number, or 6000, past any number taken', () => {
  const general = makeCompany();
  assert.equal(nextAccountNumber(general), '6980');
  const blank = makeCompany({ chart: 'blank' });
  assert.equal(nextAccountNumber(blank), '6000');
  engine.addAccount(blank, { num: '6000', name: 'Taken', type: 'expense' }, WHO, NOW);
  engine.addAccount(blank, { num: '6011', name: 'Also taken', type: 'expense' }, WHO, NOW);
  engine.addAccount(blank, { num: '7000', name: 'Not counted', type: 'othinc' }, WHO, NOW);
  assert.equal(nextAccountNumber(blank), '6021');
  engine.addAccount(blank, { num: '6995', name: 'Near the end', type: 'expense' }, WHO, NOW);
  engine.addAccount(blank, { num: '7005', name: 'In the way', type: 'othinc' }, WHO, NOW);
  engine.addAccount(blank, { num: '7006', name: 'In the way too', type: 'othinc' }, WHO, NOW);
  assert.equal(nextAccountNumber(blank), '7007');
});
