import { test } from 'node:test';
import assert from 'node:assert/strict';
import { itemSig, review, reviewItems, reviewSummary } from '../../../web/ledger/engine/review.js';
import { addAccount, updateAccount } from '../../../web/ledger/engine/accounts.js';
import { deleteDraft, post, saveDraft } from '../../../web/ledger/engine/entries.js';
import { newCompany } from '../../../web/ledger/engine/books.js';
import { applyImport } from '../../../web/ledger/engine/import-apply.js';
import { importPlan } from '../../../web/ledger/engine/import-plan.js';
import { NOW, WHO, booksWith, byNumber, generalBooks } from './import-fixtures.js';

const CPA = 'Ada Quill, Accountant (CPA)';
const LATER = '2026-03-09T16:30:00.000Z';

// FNV-1a worked in big integers, independently of the engine's 32-bit arithmetic.
function fnvReference(text) {
  let hash = 2166136261n;
  for (const unit of Array.from({ length: text.length }, (_, index) => text.charCodeAt(index))) {
    hash = ((hash ^ BigInt(unit)) * 16777619n) % 4294967296n;
  }
  return hash.toString(36);
}

const statusOf = (company, item) => reviewItems(company).find((each) => each.item === item).status;
const approve = (company, item, note = '') => review(company, item, 'approved', note, CPA, 'accountant', LATER);

function withImport() {
  const company = generalBooks();
  const rows = [
    ['Date', 'Account', 'Debit', 'Credit'],
    ['2026-01-05', 'Checking', '100', ''],
    ['2026-01-05', 'Consulting', '', '100'],
    ['2026-01-06', 'Rent', '40', ''],
    ['2026-01-06', 'Checking', '', '40'],
  ];
  const done = applyImport(company, importPlan(company, 'entries', rows), {}, WHO, NOW, 'journal.csv');
  return { company, item: 'import:' + done.batch, batch: done.batch };
}

test('the fingerprint of the empty text is ztntfp and of "a" is 1r9wi7g, as FNV-1a in base 36', () => {
  assert.deepEqual([fnvReference(''), fnvReference('a')], ['ztntfp', '1r9wi7g']);
  const { company, item } = withImport();
  for (const entry of company.entries.slice()) deleteDraft(company, entry.id);
  assert.equal(itemSig(company, item), 'ztntfp', 'an import whose entries are all gone');
});

test('itemSig hashes the settings, the chart in chart order and the batch’s entries as the books store them', () => {
  const company = booksWith(`
2000 | Visa | card
1000 | Checking | bank
     | Penalties | othexp
`);
  company.accounts[0].inactive = true;
  company.fyStart = 7;
  assert.equal(itemSig(company, 'settings'), fnvReference('Small Books|7|business|0'));
  assert.equal(itemSig(company, 'chart'), fnvReference('1000|Checking|bank|0\n2000|Visa|card|1\n|Penalties|othexp|0'));
  const [checking, visa] = [byNumber(company, '1000'), byNumber(company, '2000')];
  company.imports.push({ id: 'i1', at: NOW, by: WHO, file: 'f.csv', kind: 'entries', drafts: 2, added: 0 });
  saveDraft(company, { date: '2026-01-05', lines: [{ acct: checking.id, debit: 1234.5 }, { acct: visa.id, credit: 1234.5 }], batch: 'i1' }, WHO, NOW);
  saveDraft(company, { date: '', lines: [{ acct: checking.id, debit: 7 }], batch: 'i1' }, WHO, NOW);
  saveDraft(company, { date: '2026-01-05', lines: [{ acct: checking.id, debit: 9 }] }, WHO, NOW);
  const text = `draft|0|2026-01-05|${checking.id},1234.5,0;${visa.id},0,1234.5\ndraft|0||${checking.id},7,0`;
  assert.equal(itemSig(company, 'import:i1'), fnvReference(text));
  assert.equal(itemSig(company, 'import:i2'), '');
  assert.equal(itemSig(company, 'journal'), '');
});

test('a new company has two items waiting: the company and its chart', () => {
  const company = generalBooks();
  assert.deepEqual(reviewItems(company), [
    { item: 'settings', label: 'The company', detail: 'Harbor Supply, fiscal year from January', status: 'waiting', last: null },
    { item: 'chart', label: 'The chart of accounts', detail: '50 accounts', status: 'waiting', last: null },
  ]);
  assert.deepEqual(reviewSummary(company), { total: 2, approved: 0, waiting: 2, changed: 0, question: 0 });
});

test('the details name personal books, the steel layer and inactive accounts', () => {
  const home = newCompany({ name: 'The Okafors', chart: 'personal', fyStart: 4 }, WHO, NOW);
  const shop = newCompany({ name: 'Ridge Steel', chart: 'fabricator' }, WHO, NOW);
  updateAccount(shop, byNumber(shop, '1050').id, { inactive: true }, WHO, NOW);
  const one = booksWith('1000 | Checking | bank');
  const details = (company) => reviewItems(company).map((each) => each.detail);
  assert.deepEqual(details(home), ['The Okafors, fiscal year from April, personal finances', '43 accounts']);
  assert.deepEqual(details(shop), ['Ridge Steel, fiscal year from January, the steel layer on', '72 accounts (1 inactive)']);
  assert.equal(details(one)[1], '1 account');
});

test('an approved chart shows changed after a rename and approved again when renamed back; a description changes nothing', () => {
  const company = generalBooks();
  const rent = byNumber(company, '6500');
  approve(company, 'chart');
  assert.equal(statusOf(company, 'chart'), 'approved');
  updateAccount(company, rent.id, { desc: 'The shop on Main Street' }, WHO, NOW);
  assert.equal(statusOf(company, 'chart'), 'approved');
  updateAccount(company, rent.id, { name: 'Shop rent' }, WHO, NOW);
  assert.equal(statusOf(company, 'chart'), 'changed');
  updateAccount(company, rent.id, { name: 'Rent' }, WHO, NOW);
  assert.equal(statusOf(company, 'chart'), 'approved');
  for (const change of [{ num: '6510' }, { type: 'cogs' }, { inactive: true }]) {
    updateAccount(company, rent.id, change, WHO, NOW);
    assert.equal(statusOf(company, 'chart'), 'changed', JSON.stringify(change));
    updateAccount(company, rent.id, { num: '6500', type: 'expense', inactive: false }, WHO, NOW);
    assert.equal(statusOf(company, 'chart'), 'approved');
  }
  addAccount(company, { num: '6510', name: 'Storage', type: 'expense' }, WHO, NOW);
  assert.equal(statusOf(company, 'chart'), 'changed');
});

test('approved settings show changed with another fiscal year and approved again when the steel layer goes on and off', () => {
  const company = generalBooks();
  approve(company, 'settings');
  company.fyStart = 7;
  assert.equal(statusOf(company, 'settings'), 'changed');
  company.fyStart = 1;
  company.steel = true;
  assert.equal(statusOf(company, 'settings'), 'changed');
  company.steel = false;
  assert.equal(statusOf(company, 'settings'), 'approved');
  company.name = 'Harbor Supply LLC';
  assert.equal(statusOf(company, 'settings'), 'changed');
});

test('fingerprints do not move with what the review does not look at', () => {
  const { company, item } = withImport();
  const before = ['settings', 'chart', item].map((each) => itemSig(company, each));
  const checking = byNumber(company, '1000');
  const sales = byNumber(company, '4000');
  const typed = saveDraft(company, { date: '2026-02-01', lines: [{ acct: checking.id, debit: 5 }, { acct: sales.id, credit: 5 }] }, WHO, NOW);
  post(company, typed.id, WHO, NOW);
  const imported = company.entries.find((entry) => entry.batch);
  saveDraft(company, { ...imported, memo: 'Consulting for Dunmore', lines: imported.lines.map((each) => ({ ...each, memo: 'hours' })) }, WHO, NOW);
  approve(company, 'chart', 'Looks right');
  company.closedThrough = '2025-12-31';
  assert.deepEqual(['settings', 'chart', item].map((each) => itemSig(company, each)), before);
});

test('an import is listed with its kind, file and counts, and posting one of its drafts shows it changed', () => {
  const { company, item } = withImport();
  const [listed] = reviewItems(company).slice(2);
  assert.deepEqual([listed.item, listed.label, listed.detail, listed.status], [
    item,
    'Journal entries (balanced lines), journal.csv',
    'Brought in 2026-03-02 by Tess Ledgerwood: 2 entries (0 posted, 2 drafts), 1 account added',
    'waiting',
  ]);
  approve(company, item);
  assert.equal(statusOf(company, item), 'approved');
  const consulting = company.accounts.find((account) => account.name === 'Consulting');
  updateAccount(company, consulting.id, { type: 'income' }, WHO, NOW);
  assert.equal(statusOf(company, item), 'approved', 'the import looks at its entries, not the chart');
  post(company, company.entries[0].id, WHO, NOW);
  assert.equal(statusOf(company, item), 'changed');
  assert.match(reviewItems(company)[2].detail, /: 2 entries \(1 posted, 1 drafts\), 1 account added$/);
});

test('an import’s label comes from its kind: a chart, QuickBooks, or anything else', () => {
  const company = generalBooks();
  const record = (id, kind, file, added) => ({ id, at: '2026-01-31T23:59:59.000Z', by: 'Bo', file, kind, drafts: 0, added });
  company.imports.push(record('i1', 'accounts', 'chart.xlsx', 1), record('i2', 'quickbooks', 'company.iif', 12), record('i3', 'payroll', '', 0));
  assert.deepEqual(reviewItems(company).slice(2).map(({ label, detail }) => [label, detail]), [
    ['A chart of accounts, chart.xlsx', 'Brought in 2026-01-31 by Bo: 1 account added'],
    ['From QuickBooks, company.iif', 'Brought in 2026-01-31 by Bo: 0 entries (0 posted, 0 drafts), 12 accounts added'],
    ['Brought in', 'Brought in 2026-01-31 by Bo: 0 entries (0 posted, 0 drafts)'],
  ]);
});

test('the latest mark decides: a question then an approval is approved, an approval then a question is a question', () => {
  const company = generalBooks();
  review(company, 'chart', 'question', 'Why two checking accounts?', CPA, 'accountant', NOW);
  assert.equal(statusOf(company, 'chart'), 'question');
  approve(company, 'chart', 'Settled');
  assert.equal(statusOf(company, 'chart'), 'approved');
  approve(company, 'settings');
  review(company, 'settings', 'question', 'Is July the first month?', CPA, 'accountant', NOW);
  const settings = reviewItems(company)[0];
  assert.equal(settings.status, 'question');
  assert.equal(settings.last.note, 'Is July the first month?');
});

test('review keeps the mark with the fingerprint and writes the audit trail', () => {
  const company = generalBooks();
  const logged = company.log.length;
  const mark = review(company, 'settings', 'question', '  Is the fiscal year right?  ', '  Ada Quill  ', 'accountant', LATER);
  assert.deepEqual(mark, { item: 'settings', status: 'question', at: LATER, by: 'Ada Quill', note: 'Is the fiscal year right?', sig: itemSig(company, 'settings') });
  const plain = review(company, 'chart', 'approved', undefined, '', 'accountant', LATER);
  assert.deepEqual([plain.by, plain.note, plain.status], ['(no name)', '', 'approved']);
  // Anything but a question is an approval.
  assert.equal(review(company, 'chart', 'maybe', 'ok', CPA, 'accountant', LATER).status, 'approved');
  assert.deepEqual(company.reviews, [mark, plain, company.reviews[2]]);
  assert.deepEqual(company.log.slice(logged).map(({ act, ref, text, by }) => [act, ref, text, by]), [
    ['review', '', 'Question on: The company. Is the fiscal year right?', 'Ada Quill'],
    ['review', '', 'Approved: The chart of accounts', '(no name)'],
    ['review', '', 'Approved: The chart of accounts. ok', CPA],
  ]);
});

test('only the accountant reviews; an unknown item and an empty question are refused, and nothing is kept', () => {
  const company = generalBooks();
  const logged = company.log.length;
  const ROLE = "Only the company's accountant approves or questions the books: choose Accountant (CPA) with your name.";
  const refusals = [
    [['chart', 'approved', '', WHO, 'owner'], ROLE],
    [['chart', 'approved', '', WHO, 'bookkeeper'], ROLE],
    [['chart', 'question', '', WHO, undefined], ROLE],
    [['chart', 'approved', '', WHO, 'Accountant (CPA)'], ROLE],
    [['import:i-none', 'approved', '', CPA, 'accountant'], 'No such item to review.'],
    [['journal', 'approved', '', CPA, 'accountant'], 'No such item to review.'],
    [['chart', 'question', '   ', CPA, 'accountant'], 'Write the question.'],
    [['chart', 'question', undefined, CPA, 'accountant'], 'Write the question.'],
  ];
  for (const [[item, status, note, who, role], message] of refusals) {
    assert.throws(() => review(company, item, status, note, who, role, NOW), { message }, JSON.stringify([item, status, note, role]));
  }
  assert.deepEqual(company.reviews, []);
  assert.equal(company.log.length, logged);
});

test('reviewSummary counts the items by status', () => {
  const { company, item } = withImport();
  company.imports.push({ id: 'i-other', at: NOW, by: WHO, file: '', kind: 'register', drafts: 0, added: 0 });
  approve(company, 'settings');
  approve(company, 'chart');
  review(company, item, 'question', 'Which client?', CPA, 'accountant', NOW);
  assert.deepEqual(reviewSummary(company), { total: 4, approved: 2, waiting: 1, changed: 0, question: 1 });
  updateAccount(company, byNumber(company, '1000').id, { name: 'Operating' }, WHO, NOW);
  assert.deepEqual(reviewSummary(company), { total: 4, approved: 1, waiting: 1, changed: 1, question: 1 });
});
