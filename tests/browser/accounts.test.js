// The Accounts tab in the real program: the chart typed in place through the engine's account
// rules, each change in the audit trail, inactive accounts on request, balances at a date.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startProgram, waitFor, inPage, startCompany, toastText, saveArtifact } from './harness.js';

let program;
let page;

// Ids of the starting chart's accounts by number, read once the company exists.
const ids = {};
const row = (num) => `#view-accts tr[data-account="${ids[num]}"]`;

async function company() {
  return inPage(page, (app, engine) => {
    const found = engine.company(app.state.books);
    return { accounts: found.accounts, log: found.log };
  });
}

async function accountNamed(num) {
  return (await company()).accounts.find((account) => account.num === num);
}

async function toastSays(text) {
  await waitFor(async () => (await toastText(page)) === text, { what: `the message "${text}"`, timeout: 5000 });
}

before(async () => {
  program = await startProgram();
  page = program.page;
  await page.waitForFunction(() => document.getElementById('welcome'));
  await page.evaluate(() => localStorage.setItem('qm-ledger-who', 'Ana Ledger'));
  await startCompany(page, { name: 'Keystone Fabrication', chart: 'general' });
  await inPage(page, (app, engine) => app.change('', ({ company, who, now }) => {
    const acct = (num) => company.accounts.find((a) => a.num === num).id;
    const draft = engine.saveDraft(company, {
      date: '2026-03-02', memo: 'Owner puts money in',
      lines: [{ acct: acct('1000'), debit: 5000, credit: 0 }, { acct: acct('3000'), debit: 0, credit: 5000 }],
    }, who, now);
    engine.post(company, draft.id, who, now);
  }));
  for (const account of (await company()).accounts) ids[account.num] = account.id;
  await page.click('#tabs [data-tab=accts]');
  await page.waitForSelector('#view-accts:not([hidden]) .accounts-table');
});

after(async () => {
  await program?.stop();
});

test('the chart is listed in groups by class with the balances of today', async () => {
  const groups = await page.$$eval('#view-accts tr.accounts-group', (rows) => rows.map((r) => r.textContent));
  assert.deepEqual(groups, ['Assets', 'Liabilities', 'Equity', 'Income', 'Cost of goods sold', 'Expenses', 'Other income', 'Other expenses']);
  assert.equal(await page.textContent(`${row('1000')} button[data-gl]`), '5,000.00');
  assert.equal(await page.textContent(`${row('1050')} td.amount`), '—');
  assert.equal(await page.isVisible(`${row('1050')} [data-remove]`), true);
  assert.equal(await page.$(`${row('1000')} [data-remove]`), null);
  saveArtifact('accounts.png', await page.screenshot({ fullPage: true }));
});

test('renaming an account in place keeps it, writes the audit line and moves on to the next box', async () => {
  await page.fill(`${row('6450')} input.account-name`, 'Office supplies');
  await page.keyboard.press('Tab');
  await waitFor(async () => (await accountNamed('6450')).name === 'Office supplies', { what: 'the rename' });
  const { log } = await company();
  assert.equal(log.at(-1).act, 'account');
  assert.equal(log.at(-1).by, 'Ana Ledger');
  assert.equal(log.at(-1).text, 'Account 6450 · Office expenses: name "Office expenses" to "Office supplies"');
  assert.equal(await page.inputValue(`${row('6450')} input.account-name`), 'Office supplies');
  await waitFor(() => page.evaluate(() => document.activeElement.classList.contains('account-type')), { what: 'the cursor in the Type box' });
  await page.click('#tabs [data-tab=log]');
  await page.waitForSelector('#view-log:not([hidden])');
  assert.match(await page.textContent('#view-log'), /Account 6450 · Office expenses: name "Office expenses" to "Office supplies"/);
  await page.click('#tabs [data-tab=accts]');
});

test('a number already used is refused and the table shows the old number again', async () => {
  const before = (await company()).log.length;
  await page.fill(`${row('1050')} input.account-num`, '1010');
  await page.keyboard.press('Enter');
  await toastSays('Account number 1010 is already used.');
  assert.equal((await accountNamed('1050')).name, 'Petty cash');
  assert.equal(await page.$$eval('#view-accts input.account-num', (boxes) => boxes.filter((b) => b.value === '1050').length), 1);
  assert.equal((await company()).log.length, before);
});

test('+ Account adds the next number in the 6000s, ready to be named', async () => {
  await page.click('#view-accts .accounts-add');
  await waitFor(async () => Boolean(await accountNamed('6980')), { what: 'the new account' });
  ids['6980'] = (await accountNamed('6980')).id;
  assert.deepEqual(await page.evaluate(() => ({
    cls: document.activeElement.className,
    value: document.activeElement.value,
    selected: document.activeElement.selectionEnd - document.activeElement.selectionStart,
  })), { cls: 'account-name', value: 'New account', selected: 'New account'.length });
  await page.keyboard.type('Shop towels');
  await page.keyboard.press('Enter');
  await waitFor(async () => (await accountNamed('6980')).name === 'Shop towels', { what: 'the new name' });
  const { log } = await company();
  assert.deepEqual(log.slice(-2).map((line) => line.text), [
    'Added account 6980 · New account (Expense)',
    'Account 6980 · New account: name "New account" to "Shop towels"',
  ]);
});

test('an inactive account leaves the list unless inactive accounts are asked for', async () => {
  await page.click(`${row('1010')} input.account-inactive`);
  await waitFor(async () => (await accountNamed('1010')).inactive === true, { what: 'the account made inactive' });
  await waitFor(async () => !(await page.$(row('1010'))), { what: 'the row to leave' });
  await page.check('#view-accts .accounts-inactive');
  await page.waitForSelector(`${row('1010')}.inactive`);
  assert.equal((await company()).log.at(-1).text, 'Account 1010 · Savings: inactive no to yes');
});

test('a balance at an earlier date shows 0.00 for an account in use and opens its general ledger', async () => {
  await page.fill('#view-accts .accounts-asof', '2026-03-01');
  await page.dispatchEvent('#view-accts .accounts-asof', 'change');
  await waitFor(async () => (await page.textContent(`${row('1000')} td.amount`)) === '0.00', { what: 'the balance at Mar 1' });
  await page.fill('#view-accts .accounts-asof', '2026-03-02');
  await page.dispatchEvent('#view-accts .accounts-asof', 'change');
  await waitFor(async () => (await page.textContent(`${row('3000')} td.amount`)) === '5,000.00', { what: 'the balance at Mar 2' });
  await page.click(`${row('3000')} button[data-gl]`);
  await page.waitForSelector('#view-reports:not([hidden]) .report-gl');
  const ui = await inPage(page, (app) => ({ rkind: app.state.ui.rkind, racct: app.state.ui.racct, tab: app.state.ui.tab }));
  assert.equal(ui.rkind, 'gl');
  assert.equal(ui.racct, (await accountNamed('3000')).id);
  assert.match(await page.textContent('#view-reports .gl-account'), /^3000 · Owners' capital · Equity$/);
  await page.click('#tabs [data-tab=accts]');
});

test('an account no entry uses is removed after a confirmation, and the removal is logged', async () => {
  await page.click(`${row('1050')} [data-remove]`);
  await page.waitForSelector('#dlg-ask[open]');
  assert.equal(await page.textContent('#dlg-ask .dlg-title'), 'Remove 1050 · Petty cash?');
  await page.click('#dlg-ask [data-role=ok]');
  await toastSays('Account removed');
  assert.equal(await accountNamed('1050'), undefined);
  assert.equal((await company()).log.at(-1).text, 'Removed account 1050 · Petty cash (no entries used it)');
});
