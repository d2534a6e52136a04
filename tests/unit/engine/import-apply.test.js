import { test } from 'node:test';
import assert from 'node:assert/strict';
import { applyImport } from '../../../web/ledger/engine/import-apply.js';
import { guessColumns, rememberColumns } from '../../../web/ledger/engine/import-columns.js';
import { importPlan } from '../../../web/ledger/engine/import-plan.js';
import { problems } from '../../../web/ledger/engine/checks.js';
import { NOW, WHO, booksWith, byNumber, generalBooks, sheet } from './import-fixtures.js';

const logSince = (company, start) => company.log.slice(start).map(({ act, ref, text }) => [act, ref, text]);

const BANK = `
Date,Description,Check Number,Category,Amount
01/02/2026,DEPOSIT - SHOP SALES,,Sales,"1,250.00"
01/05/2026,CITY ELECTRIC,,Utilities,(45.10)
01/07/2026,CHECK 1042 - R. ALVAREZ,1042,Subcontractors,350.00-
01/09/2026,OFFICE DEPOT #221,,Toner and paper,-18.99
`;

test('a chart of accounts comes in as accounts, skipping those already in the chart, with one audit line', () => {
  const company = booksWith(`
1000 | Checking | bank
4000 | Sales | income
`);
  const rows = sheet(`
Number,Account,Type
1000,Checking,Bank
1100,Accounts Receivable,Accounts Receivable
4010,Sales,Income
1100,Customer deposits,Other Current Liability
,Owner draws,Equity
`);
  const logged = company.log.length;
  const done = applyImport(company, importPlan(company, 'accounts', rows), {}, WHO, NOW, 'chart.csv');
  assert.deepEqual(done, { added: 3, drafts: 0, unbalanced: 0, batch: done.batch, skipped: 2 });
  assert.match(done.batch, /^i/);
  assert.deepEqual(
    company.accounts.slice(2).map(({ num, name, type, desc, inactive }) => [num, name, type, desc, inactive]),
    [
      ['1100', 'Accounts Receivable', 'ar', '', false],
      ['', 'Customer deposits', 'curliab', '', false],
      ['', 'Owner draws', 'equity', '', false],
    ],
  );
  assert.deepEqual(logSince(company, logged), [['import', '', 'Brought in a chart of accounts from chart.csv: 3 accounts added, 2 already in the chart']]);
  assert.deepEqual(company.imports, [{ id: done.batch, at: NOW, by: WHO, file: 'chart.csv', kind: 'accounts', drafts: 0, added: 3 }]);
  assert.deepEqual(company.entries, []);
});

test('a chart with one account to add and none in the chart says so in the singular, without a file', () => {
  const company = booksWith('1000 | Checking | bank');
  const logged = company.log.length;
  applyImport(company, importPlan(company, 'accounts', [['Name'], ['Savings']]), {}, '  ', NOW, '');
  assert.deepEqual(logSince(company, logged), [['import', '', 'Brought in a chart of accounts: 1 account added']]);
  assert.equal(company.imports[0].by, '(no name)');
});

test('a register comes in as drafts of one batch, with the accounts the chart lacks added as the user set them', () => {
  const company = generalBooks();
  const checking = byNumber(company, '1000');
  const entriesBefore = company.entries.length;
  const nextNo = company.nextNo;
  const logged = company.log.length;
  const plan = importPlan(company, 'register', sheet(BANK), { regAcct: checking.id });
  const matches = {
    subcontractors: { num: '6150', name: 'Subcontractors', type: 'expense' },
    'toner and paper': { num: '6460', name: '', type: 'bogus' },
  };
  const done = applyImport(company, plan, matches, WHO, NOW, 'bank-jan.csv');
  assert.deepEqual(done, { added: 2, drafts: 4, unbalanced: 0, batch: done.batch });

  const subcontractors = company.accounts.find((account) => account.name === 'Subcontractors');
  const toner = company.accounts.find((account) => account.name === 'Toner and paper');
  // 6150 is Contract labor's number already, so the new account has none.
  assert.deepEqual([subcontractors.num, subcontractors.type, toner.num, toner.type], ['', 'expense', '6460', 'expense']);
  assert.deepEqual(logSince(company, logged), [
    ['account', '', 'Added account Subcontractors (Expense), named in a sheet brought in'],
    ['account', '6460', 'Added account 6460 · Toner and paper (Expense), named in a sheet brought in'],
    ['import', '', "Brought in 4 entries as drafts from bank-jan.csv (one account's register (bank, card, cash)), 2 accounts added"],
  ]);

  const drafts = company.entries.slice(entriesBefore);
  assert.equal(drafts.length, 4);
  for (const draft of drafts) {
    assert.deepEqual([draft.status, draft.no, draft.source, draft.batch, draft.note], ['draft', 0, 'import', done.batch, 'From bank-jan.csv']);
    assert.deepEqual(problems(company, draft), []);
  }
  assert.deepEqual(
    drafts[2].lines.map(({ acct, debit, credit }) => [acct, debit, credit]),
    [[checking.id, 0, 350], [subcontractors.id, 350, 0]],
  );
  assert.deepEqual([drafts[2].date, drafts[2].ref, drafts[2].memo], ['2026-01-07', '1042', 'CHECK 1042 - R. ALVAREZ']);
  assert.equal(company.nextNo, nextNo, 'nothing was posted');
  assert.deepEqual(company.imports.at(-1), { id: done.batch, at: NOW, by: WHO, file: 'bank-jan.csv', kind: 'register', drafts: 4, added: 2 });
  assert.deepEqual(company.acctMap, {}, 'accounts added are found by name next time, not by a kept match');
});

test('matching an unknown account to one of the chart keeps the match, so the next sheet finds it at once', () => {
  const company = generalBooks();
  const services = byNumber(company, '4100');
  const rows = [
    ['Date', 'Account', 'Debit', 'Credit'],
    ['2026-01-05', 'Checking', '300', ''],
    ['2026-01-05', 'Consulting income', '', '300'],
    ['2026-01-06', 'Checking', '40', ''],
    ['2026-01-06', 'Fees earned', '', '40'],
  ];
  const plan = importPlan(company, 'entries', rows);
  assert.deepEqual(plan.unknown.map((each) => each.text), ['Consulting income', 'Fees earned']);
  const done = applyImport(company, plan, { 'consulting income': services.id, 'Fees earned': { id: services.id } }, WHO, NOW, 'journal.xlsx');
  assert.equal(done.added, 0);
  assert.deepEqual(company.acctMap, { 'consulting income': services.id, 'fees earned': services.id });
  const kept = company.entries.filter((entry) => entry.batch === done.batch);
  assert.deepEqual(kept.map((entry) => entry.lines[1].acct), [services.id, services.id]);

  const again = importPlan(company, 'entries', rows);
  assert.deepEqual(again.unknown, []);
  assert.equal(again.entries[0].lines[1].acct, services.id);
});

test('a match naming no account of the chart adds the account the plan proposed', () => {
  const company = generalBooks();
  const rows = [['Date', 'Account', 'Amount'], ['2026-01-05', '6975 Uniforms', '80'], ['2026-01-05', 'Checking', '-80']];
  const done = applyImport(company, importPlan(company, 'entries', rows), { '6975 uniforms': 'a-nowhere' }, WHO, NOW, 'x.csv');
  assert.equal(done.added, 1);
  const added = company.accounts.at(-1);
  assert.deepEqual([added.num, added.name, added.type], ['6975', 'Uniforms', 'expense']);
  assert.deepEqual(company.acctMap, {});
});

test('drafts that do not balance come in all the same and are counted', () => {
  const company = generalBooks();
  const rows = [
    ['Entry', 'Date', 'Account', 'Debit', 'Credit'],
    ['1', '2026-01-05', 'Checking', '100', ''],
    ['1', '2026-01-05', 'Sales', '', '90'],
    ['2', '2026-01-06', 'Rent', '75', ''],
    ['3', '2026-01-07', 'Rent', '10', ''],
    ['3', '2026-01-07', 'Checking', '', '10'],
  ];
  const logged = company.log.length;
  const done = applyImport(company, importPlan(company, 'entries', rows), {}, WHO, NOW, 'a paste');
  assert.deepEqual([done.drafts, done.unbalanced], [3, 2]);
  assert.deepEqual(logSince(company, logged), [['import', '', 'Brought in 3 entries as drafts from a paste (journal entries (balanced lines)); 2 do not balance yet']]);
  assert.ok(company.entries.every((entry) => entry.status === 'draft' && entry.note === 'From a paste'));

  const one = generalBooks();
  const before = one.log.length;
  applyImport(one, importPlan(one, 'entries', rows.slice(0, 3)), {}, WHO, NOW);
  assert.deepEqual(logSince(one, before), [['import', '', 'Brought in 1 entry as drafts (journal entries (balanced lines)); 1 does not balance yet']]);
  assert.equal('note' in one.entries[0], false, 'no file, no note');
});

test('opening balances come in as one draft with opening balance equity added as an equity account', () => {
  const company = generalBooks();
  const rows = [['Account', 'Balance'], ['Checking', '5,000.00'], ['Credit card', '2,000.00']];
  const done = applyImport(company, importPlan(company, 'opening', rows, { date: '2025-12-31' }), {}, WHO, NOW, 'opening.xlsx');
  const equity = company.accounts.at(-1);
  assert.deepEqual([equity.num, equity.name, equity.type], ['3050', 'Opening balance equity', 'equity']);
  const [draft] = company.entries;
  assert.deepEqual([draft.date, draft.memo, done.unbalanced], ['2025-12-31', 'Opening balances as of Dec 31, 2025', 0]);
  assert.deepEqual(draft.lines.at(-1), { acct: equity.id, debit: 0, credit: 3000, memo: 'The difference, to be moved to the right accounts' });
  assert.match(company.log.at(-1).text, /^Brought in 1 entry as drafts from opening\.xlsx \(opening balances\), 1 account added$/);
});

test('a second sheet laid out like the first gets the columns the user chose and the accounts matched', () => {
  const company = generalBooks();
  const checking = byNumber(company, '1000');
  const first = sheet(`
Posted,Payee,Spent,Received,Memo
01/03/2026,Corner Hardware,42.00,,Shop supplies
01/04/2026,Acme Steel,,500.00,Refund
`);
  const guessed = guessColumns(company, 'register', first, 0);
  assert.deepEqual(guessed, { memo: 1, in: 3, out: 2 }, 'no heading reads as a date');
  const cols = { ...guessed, date: 0, acct: 4 };
  const plan = importPlan(company, 'register', first, { header: 0, cols, regAcct: checking.id });
  rememberColumns(company, 'register', first, 0, cols);
  applyImport(company, plan, { 'shop supplies': byNumber(company, '6650').id, refund: { num: '4950', name: 'Refunds received', type: 'othinc' } }, WHO, NOW, 'jan.csv');

  const second = sheet(`
POSTED,payee,SPENT,received,memo
02/03/2026,Corner Hardware,8.50,,Shop supplies
02/09/2026,Acme Steel,,20.00,Refunds received
`);
  const next = importPlan(company, 'register', second, { regAcct: checking.id });
  assert.deepEqual(next.cols, cols);
  assert.deepEqual(next.unknown, []);
  assert.deepEqual(
    next.entries.map((entry) => [entry.date, entry.lines[1].acct, entry.lines[0].debit, entry.lines[0].credit]),
    [
      ['2026-02-03', byNumber(company, '6650').id, 0, 8.5],
      ['2026-02-09', byNumber(company, '4950').id, 20, 0],
    ],
  );
});

test('an account text that reads like an object’s inner name is matched and kept like any other', () => {
  const company = generalBooks();
  const checking = byNumber(company, '1000');
  const rows = [['Date', 'Account', 'Amount'], ['2026-01-05', '__proto__', '10'], ['2026-01-05', 'constructor', '-10']];
  const plan = importPlan(company, 'entries', rows);
  assert.deepEqual(plan.unknown.map((each) => each.text), ['__proto__', 'constructor']);
  applyImport(company, plan, JSON.parse(`{"__proto__": "${checking.id}"}`), WHO, NOW, 'odd.csv');
  assert.deepEqual(Object.keys(company.acctMap), ['__proto__']);
  assert.equal(Object.getPrototypeOf(company.acctMap), Object.prototype);
  const again = importPlan(company, 'entries', rows);
  assert.deepEqual(again.unknown, []);
  assert.deepEqual(again.entries[0].lines.map((each) => each.acct), [checking.id, company.accounts.at(-1).id]);
});
