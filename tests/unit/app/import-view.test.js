import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as engine from '../../../web/ledger/ledger-engine.js';
import {
  columnChoices, sheetChoices, defaultRegister, defaultOpeningDate, summaryLines, unknownRows, matchOf, matchChoices,
  previewOf, mainButton, doneMessage,
} from '../../../web/ledger/app/import-view.js';
import { makeCompany, account, WHO, NOW } from './fixture.js';

// A line of segments as plain text, with bold as *…* and red as !…!, to compare whole lines.
const marked = (line) => line.map(([text, look]) => (look === 'strong' ? `*${text}*` : look === 'fail' ? `!${text}!` : text)).join('');

const JOURNAL = [
  ['Date', 'Ref', 'Memo', 'Account', 'Debit', 'Credit'],
  ['2026-01-05', '101', 'Chairs', 'Office supplies', '250.00', ''],
  ['2026-01-05', '101', 'Chairs', '1000 · Checking', '', '250.00'],
  ['2026-01-06', '102', '', 'Fuel', '80', ''],
  ['2026-01-06', '102', '', '1000 Checking', '', '79'],
];

test('columnChoices names each column by its letter and heading, as wide as the widest early row', () => {
  const rows = [['Title'], ['Date', '', 'Amount'], ['2026-01-05', 'x', '5', 'extra', '']];
  assert.deepEqual(columnChoices(rows, 1).map((choice) => [choice.value, choice.label]),
    [[-1, '—'], [0, 'A: Date'], [1, 'B'], [2, 'C: Amount'], [3, 'D'], [4, 'E']]);
  const wide = [['Only'], ...Array.from({ length: 29 }, () => ['a']), ['a', 'b', 'c']];
  assert.equal(columnChoices(wide, 0).length, 2, 'a row past the first 30 does not widen the choices');
  const many = [Array.from({ length: 28 }, (_, i) => `H${i}`)];
  assert.equal(columnChoices(many, 0).at(-1).label, 'AB: H27');
});

test('sheetChoices counts each sheet\'s rows', () => {
  assert.deepEqual(sheetChoices([{ name: 'Chart', rows: [[1], [2]] }, { name: 'Notes', rows: [['x']] }]), ['Chart (2 rows)', 'Notes (1 row)']);
});

test('defaultRegister is the first active bank account in chart order', () => {
  const company = makeCompany();
  assert.equal(defaultRegister(company), account(company, '1000').id);
  account(company, '1000').inactive = true;
  assert.equal(defaultRegister(company), account(company, '1010').id);
  company.accounts = company.accounts.filter((each) => each.type !== 'bank');
  assert.equal(defaultRegister(company), '');
});

test('defaultOpeningDate is the day before the present fiscal year starts', () => {
  const cases = [[1, '2026-03-01', '2025-12-31'], [7, '2026-03-01', '2025-06-30'], [7, '2026-07-01', '2026-06-30'], [3, '2024-03-01', '2024-02-29']];
  for (const [fyStart, today, date] of cases) assert.equal(defaultOpeningDate(makeCompany({ fyStart }), today), date, `${fyStart} ${today}`);
});

test('summaryLines counts rows and entries, marks the unbalanced ones and lists the notes', () => {
  const company = makeCompany();
  const plan = engine.importPlan(company, 'entries', JOURNAL, {});
  assert.deepEqual(summaryLines(plan).map(marked), ['*4 rows read* into *2 entries*, !1 not balanced! (they come in as drafts to fix).']);
  const one = engine.importPlan(company, 'entries', JOURNAL.slice(0, 3), {});
  assert.deepEqual(summaryLines(one).map(marked), ['*2 rows read* into *1 entry*.']);
  const mixed = engine.importPlan(company, 'entries', [['Entry', 'Date', 'Account', 'Amount'], ['1', '2026-01-05', 'Rent', '10'], ['1', '2026-01-06', 'Checking', '-10']], {});
  assert.equal(summaryLines(mixed).map(marked)[1], "Some entries have lines with different dates; each takes its first line's date.");
});

test('summaryLines shows the first five notes and how many more there are', () => {
  const company = makeCompany();
  const rows = [['Date', 'Description', 'Amount'], ...Array.from({ length: 7 }, (_, i) => [`not a date ${i}`, 'Coffee', '-4.50'])];
  const plan = engine.importPlan(company, 'register', rows, { regAcct: account(company, '1000').id });
  const lines = summaryLines(plan).map(marked);
  assert.equal(lines.length, 7);
  assert.equal(lines[1], '!Row 2: no date it can read (not a date 0)!');
  assert.equal(lines[6], '!… and 2 more!');
  const noRegister = engine.importPlan(company, 'register', rows, {});
  assert.deepEqual(summaryLines(noRegister).map(marked), ['*0 rows read* into *0 entries*.', '!Choose the account this sheet is the register of.!']);
});

test('summaryLines for a chart counts the accounts to add and those already there', () => {
  const company = makeCompany();
  const plan = engine.importPlan(company, 'accounts', [['Number', 'Name', 'Type'], ['1000', 'Checking', 'Bank'], ['1020', 'Payroll account', 'Bank'], ['', '6999 Shop rags', 'Expense']], {});
  assert.deepEqual(summaryLines(plan).map(marked), ['*3 accounts* read: *2 to add*, 1 already in the chart (left as they are).']);
});

test('unknownRows shows the user\'s number, name and type where given, else the plan\'s', () => {
  const company = makeCompany();
  const plan = engine.importPlan(company, 'entries', JOURNAL, {});
  const checking = account(company, '1000').id;
  const match = Object.assign(Object.create(null), { fuel: { num: '6110', name: 'Truck fuel', type: 'cogs' }, 'office supplies': checking });
  assert.deepEqual(unknownRows(plan, match), [
    { key: 'office supplies', text: 'Office supplies', count: 1, matched: checking, num: '', name: 'Office supplies', type: 'expense' },
    { key: 'fuel', text: 'Fuel', count: 1, matched: '', num: '6110', name: 'Truck fuel', type: 'cogs' },
  ]);
  const typo = Object.assign(Object.create(null), { fuel: { num: '6110', name: 'Truck fuel', type: 'not a type' } });
  assert.equal(unknownRows(plan, typo)[1].type, 'expense');
});

test('matchOf keeps the account chosen, else the trimmed number and name with the type', () => {
  assert.equal(matchOf('a123', '6110', 'Fuel', 'expense'), 'a123');
  assert.deepEqual(matchOf('', ' 6110 ', '  Truck fuel ', 'cogs'), { num: '6110', name: 'Truck fuel', type: 'cogs' });
});

test('matchChoices offers the active accounts in chart order by label', () => {
  const company = makeCompany();
  account(company, '1010').inactive = true;
  const labels = matchChoices(company).map((choice) => choice.label);
  assert.equal(labels[0], '1000 · Checking');
  assert.ok(!labels.some((label) => label.startsWith('1010')));
  assert.equal(labels.length, company.accounts.length - 1);
});

test('previewOf shows the first six entries with their lines, and how many more', () => {
  const company = makeCompany();
  const rows = [['Date', 'Memo', 'Account', 'Amount', 'Line memo'], ['', '', '', '', ''],
    ['2026-01-05', '', 'Office supplies', '12.5', 'pens'], ['', '', '', '-12.5', '']];
  for (let i = 0; i < 6; i += 1) rows.push([`2026-02-0${i + 1}`, `Sale ${i}`, 'Checking', '1', ''], [`2026-02-0${i + 1}`, `Sale ${i}`, '4000 Sales', '-1', '']);
  const preview = previewOf(engine.importPlan(company, 'entries', rows, {}));
  assert.equal(preview.entries.length, 6);
  assert.equal(preview.more, 1);
  assert.deepEqual(preview.entries[0], {
    date: 'Jan 5, 2026', ref: '', memo: '(no memo)',
    lines: [
      { account: 'Office supplies', memo: 'pens', debit: 12.5, credit: 0, unknown: true },
      { account: '(no account)', memo: '', debit: 0, credit: 12.5, unknown: true },
    ],
  });
  assert.deepEqual(preview.entries[1].lines.map((line) => [line.account, line.unknown]), [['Checking', false], ['4000 Sales', false]]);
  const undated = previewOf(engine.importPlan(company, 'entries', [['Date', 'Account', 'Amount'], ['', 'Checking', '5'], ['', 'Sales', '-5']], {}));
  assert.equal(undated.entries[0].date, '(no date)');
});

test('previewOf shows the first twelve accounts of a chart with what becomes of each', () => {
  const company = makeCompany();
  const rows = [['Number', 'Name', 'Type', 'Description'], ['1000', 'Checking', 'Bank', 'Main'], ...Array.from({ length: 12 }, (_, i) => [String(6901 + i), `Cost ${i}`, 'Expense', ''])];
  const preview = previewOf(engine.importPlan(company, 'accounts', rows, {}));
  assert.equal(preview.items.length, 12);
  assert.equal(preview.more, 1);
  assert.deepEqual(preview.items[0], { num: '1000', name: 'Checking', type: 'Bank', desc: 'Main', status: 'already in the chart' });
  assert.equal(preview.items[1].status, 'to add');
});

test('mainButton names what would come in and is enabled only when there is something', () => {
  const company = makeCompany();
  const entries = engine.importPlan(company, 'entries', JOURNAL, {});
  const one = engine.importPlan(company, 'entries', JOURNAL.slice(0, 3), {});
  const nothing = engine.importPlan(company, 'entries', [['Date', 'Account']], {});
  const chart = engine.importPlan(company, 'accounts', [['Number', 'Name'], ['1000', 'Checking'], ['1020', 'Payroll']], {});
  const chartHad = engine.importPlan(company, 'accounts', [['Number', 'Name'], ['1000', 'Checking']], {});
  const cases = [
    [entries, { label: 'Bring in 2 entries as drafts', enabled: true }],
    [one, { label: 'Bring in 1 entry as drafts', enabled: true }],
    [nothing, { label: 'Bring in 0 entries as drafts', enabled: false }],
    [chart, { label: 'Add the accounts', enabled: true }],
    [chartHad, { label: 'Add the accounts', enabled: false }],
    [null, { label: 'Bring in 0 entries as drafts', enabled: false }],
  ];
  for (const [plan, button] of cases) assert.deepEqual(mainButton(plan), button);
});

test('doneMessage tells what was brought in from what applyImport answers', () => {
  const company = makeCompany();
  const plan = engine.importPlan(company, 'entries', JOURNAL, {});
  const done = engine.applyImport(company, plan, {}, WHO, NOW, 'journal.csv');
  assert.equal(doneMessage('entries', done), '2 entries brought in as drafts, 2 accounts added. Check them, then Post.');
  const cases = [
    ['entries', { drafts: 1, added: 0 }, '1 entry brought in as drafts. Check them, then Post.'],
    ['register', { drafts: 3, added: 1 }, '3 entries brought in as drafts, 1 account added. Check them, then Post.'],
    ['accounts', { added: 1, skipped: 0 }, '1 account added'],
    ['accounts', { added: 4, skipped: 2 }, '4 accounts added; 2 were already in the chart'],
    ['accounts', { added: 0, skipped: 1 }, '0 accounts added; 1 was already in the chart'],
  ];
  for (const [kind, result, text] of cases) assert.equal(doneMessage(kind, result), text);
});
