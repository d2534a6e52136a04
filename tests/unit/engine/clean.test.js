import test from 'node:test';
import assert from 'node:assert/strict';
import { clean, cleanAccount, cleanEntry, cleanLine, readBooks } from '../../../web/ledger/engine/clean.js';
import { verify } from '../../../web/ledger/engine/checks.js';
import { review, reviewItems } from '../../../web/ledger/engine/review.js';
import { booksOf, NOW } from './fixture.js';

const one = (companyFields) => clean({ companies: [{ id: 'c1', ...companyFields }] }).companies[0];

test('clean of anything that is not books gives books with no companies', () => {
  for (const input of [undefined, null, 42, 'books', [], { app: 'Other' }, { companies: 'none' }]) {
    assert.deepEqual(clean(input), { app: 'Quillmontane Rezova', version: 1, current: '', companies: [] }, JSON.stringify(input));
  }
});

test('clean keeps a current company that exists, else makes the first one current', () => {
  const books = { current: 'c2', companies: [{ id: 'c1' }, { id: 'c2' }], stray: true, app: 'Old', version: 9 };
  assert.equal(clean(books).current, 'c2');
  assert.equal(clean({ ...books, current: 'gone' }).current, 'c1');
  assert.deepEqual(Object.keys(clean(books)), ['app', 'version', 'current', 'companies']);
  assert.equal(clean(books).version, 1);
});

test('nextNo is raised past the highest entry number but never lowered', () => {
  const entries = [{ status: 'posted', no: 9, date: '2026-01-01' }];
  assert.equal(one({ nextNo: 5, entries }).nextNo, 10);
  assert.equal(one({ nextNo: 20, entries }).nextNo, 20);
  assert.equal(one({ entries: [] }).nextNo, 1);
  assert.equal(one({ nextNo: 0 }).nextNo, 1);
  assert.equal(one({ nextNo: 'x' }).nextNo, 1);
});

test('a posted entry without a number is entry 0, and only two of them are a repeat', () => {
  const single = one({ accounts: [{ id: 'a1' }, { id: 'a2' }], entries: [
    { status: 'posted', date: '2026-01-01', lines: [{ acct: 'a1', debit: 5 }, { acct: 'a2', credit: 5 }] },
  ] });
  assert.equal(single.entries[0].no, 0);
  assert.deepEqual(verify(single), []);
  const twice = one({ accounts: [{ id: 'a1' }, { id: 'a2' }], entries: [
    { status: 'posted', date: '2026-01-01', lines: [{ acct: 'a1', debit: 5 }, { acct: 'a2', credit: 5 }] },
    { status: 'posted', date: '2026-01-02', lines: [{ acct: 'a1', debit: 5 }, { acct: 'a2', credit: 5 }] },
  ] });
  assert.deepEqual(verify(twice), ['Entry number 0 is used twice.']);
});

test('an entry is read by the rules of its fields', () => {
  const entry = cleanEntry({
    id: 'e1', status: 'draft', no: 7, date: '2026-02-30', ref: 12, lines: [{ acct: 'a1', debit: -50 }], note: '', batch: 'i1',
    adjusting: 'yes', doc: 'd1', cap: '', created: NOW,
  });
  assert.equal(entry.no, 0, 'a draft has no number');
  assert.equal(entry.date, '', 'an impossible date is no date');
  assert.equal(entry.ref, '12');
  assert.equal(entry.source, 'typed');
  assert.deepEqual(entry.lines, [{ acct: 'a1', debit: 0, credit: 0, memo: '' }]);
  assert.equal(entry.batch, 'i1');
  assert.equal(entry.doc, 'd1');
  assert.ok(!('note' in entry) && !('cap' in entry) && !('adjusting' in entry));
  assert.equal(cleanEntry({ status: 'Posted' }).status, 'draft');
  assert.equal(cleanEntry({ adjusting: true }).adjusting, true);
  assert.match(cleanEntry({}).id, /^e/);
});

test('a line keeps its own fields only, amounts rounded to cents', () => {
  assert.deepEqual(cleanLine({ acct: 'a1', debit: '12.345', credit: null, memo: 'm', job: 'j1', hrs: 8.004, extra: 1 }),
    { acct: 'a1', debit: 12.35, credit: 0, memo: 'm', job: 'j1', hrs: 8 });
  assert.deepEqual(cleanLine({ acct: 'a1', debit: Infinity, credit: 'abc', hrs: 0, job: '' }), { acct: 'a1', debit: 0, credit: 0, memo: '' });
  assert.equal(cleanLine({ hrs: -8 }).hrs, -8);
});

test('an account with an unknown type is an expense, and without a name "(no name)"', () => {
  const account = cleanAccount({ id: 'a1', num: ' 1000 ', type: 'xyz', inactive: 'yes' });
  assert.deepEqual(account, { id: 'a1', num: '1000', name: '(no name)', type: 'expense', desc: '', inactive: false });
  assert.equal(cleanAccount({ type: 'toString' }).type, 'expense');
  assert.equal(cleanAccount({ inactive: true }).inactive, true);
});

test('a company stored with the personal chart is personal, and personal books never have the steel layer', () => {
  const home = one({ chart: 'personal', steel: true });
  assert.deepEqual([home.kind, home.steel], ['personal', false]);
  const shop = one({ chart: 'fabricator', steel: true, kind: 'business' });
  assert.deepEqual([shop.kind, shop.steel], ['business', true]);
  assert.equal(one({ chart: 'fabricator', steel: 'yes' }).steel, false);
  assert.equal(one({ kind: 'personal', chart: 'general', steel: true }).steel, false);
});

test('company fields are repaired: name, fiscal month, chart, closed-through date', () => {
  const read = one({ name: '', fyStart: 15, chart: 'weird', closedThrough: '2026-13-01' });
  assert.deepEqual([read.name, read.fyStart, read.chart, read.closedThrough, read.created], ['My company', 12, 'general', '', '']);
  assert.equal(one({ closedThrough: '2026-03-31' }).closedThrough, '2026-03-31');
  assert.match(clean({ companies: [{}] }).companies[0].id, /^c/);
});

test('a stored company name is kept as written, so an approval of the settings still holds once the books are read', () => {
  assert.equal(one({ name: '  Acme Steel ' }).name, '  Acme Steel ');
  assert.equal(one({ name: 42 }).name, '42');
  for (const empty of [undefined, null, '', '   ']) assert.equal(one({ name: empty }).name, 'My company', String(empty));
  const company = booksOf({});
  company.name = 'Acme Steel '; // as another program or a hand edit left it
  review(company, 'settings', 'approved', '', 'Cy', 'accountant', NOW);
  const read = clean(JSON.parse(JSON.stringify({ companies: [company] }))).companies[0];
  assert.equal(reviewItems(read)[0].status, 'approved');
});

test('imports and review marks are read field by field', () => {
  const read = one({
    imports: [{ id: 'i1', at: NOW, by: 'Ann', file: 'a.csv', kind: 'entries', drafts: '3' }],
    reviews: [{ item: 'chart', status: 'maybe', at: NOW, by: 'Cy', note: 5, sig: 'abc' }, { item: 'settings', status: 'question' }],
  });
  assert.deepEqual(read.imports, [{ id: 'i1', at: NOW, by: 'Ann', file: 'a.csv', kind: 'entries', drafts: 3, added: 0 }]);
  assert.deepEqual(read.reviews.map((mark) => [mark.status, mark.note]), [['approved', '5'], ['question', '']]);
});

test('feature fields of later features are kept in their place, lists as lists and records as records', () => {
  const stored = {
    contacts: [{ id: 'k1', name: 'Acme Steel', coi: [{ kind: 'gl' }] }], docs: 'broken', payments: [{ id: 'p1' }],
    nextInv: 0, feed: [{ id: 'b1', amount: 5 }], rules: [], recs: [{ id: 'r1' }], bankIds: { x: 'a1' }, jobs: [{ id: 'j1', sov: [] }],
    material: { lists: ['L1'] }, matLists: ['A', 7], waiverText: { cond: 'text' }, caps: { cap1: 'e1', cap2: 5 },
    handoffs: [{ id: 'h1' }], payroll: { cols: {} }, budgets: { a1: -250.456, a2: 0, a3: 'x' }, maps: { 'k|x': { header: 0 } },
  };
  const read = one(stored);
  assert.deepEqual(read.contacts, stored.contacts);
  assert.deepEqual(read.docs, []);
  assert.deepEqual(read.payments, stored.payments);
  assert.equal(read.nextInv, 1001);
  assert.deepEqual(read.jobs, stored.jobs);
  assert.deepEqual(read.material, stored.material);
  assert.deepEqual(read.matLists, ['A', '7']);
  assert.deepEqual(read.waiverText, stored.waiverText);
  assert.deepEqual(read.caps, { cap1: 'e1', cap2: '5' });
  assert.deepEqual(read.handoffs, stored.handoffs);
  assert.deepEqual(read.payroll, stored.payroll);
  assert.deepEqual(read.budgets, { a1: 250.46 });
  assert.deepEqual(read.maps, stored.maps);
  assert.notEqual(read.contacts[0], stored.contacts[0], 'kept records are copies');
  const absent = one({});
  assert.deepEqual([absent.waiverText, absent.handoffs, absent.payroll, absent.material, absent.matLists], [{}, [], null, null, null]);
  assert.equal(one({ nextInv: 2205 }).nextInv, 2205);
});

test('fields this version does not know are kept on companies, accounts and entries', () => {
  const read = one({ futureSetting: { on: true }, accounts: [{ id: 'a1', bankLink: 'x' }], entries: [{ id: 'e1', tag: ['t'] }] });
  assert.deepEqual(read.futureSetting, { on: true });
  assert.equal(read.accounts[0].bankLink, 'x');
  assert.deepEqual(read.entries[0].tag, ['t']);
});

test('books written and read back are the same books', () => {
  const books = { current: '', companies: [booksOf({ fyStart: 4 }, `
    2026-01-05 Sale: Dr 1000 100.10, Cr 4000 100.10
    draft - Unfinished: Dr 6500 20
  `)] };
  const once = clean(JSON.parse(JSON.stringify(books)));
  const twice = clean(JSON.parse(JSON.stringify(once)));
  assert.deepEqual(twice, once);
  assert.deepEqual(once.companies[0].entries, books.companies[0].entries);
  assert.deepEqual(once.companies[0].accounts, books.companies[0].accounts);
});

test('clean gives fresh objects that share nothing with what it was given', () => {
  const books = { companies: [booksOf({}, '2026-01-05 Sale: Dr 1000 100, Cr 4000 100')] };
  const read = clean(books);
  const [before, after] = [books.companies[0], read.companies[0]];
  assert.notEqual(after, before);
  assert.notEqual(after.entries, before.entries);
  assert.notEqual(after.entries[0], before.entries[0]);
  assert.notEqual(after.entries[0].lines[0], before.entries[0].lines[0]);
  assert.notEqual(after.accounts[0], before.accounts[0]);
  assert.notEqual(after.log, before.log);
});

test('readBooks gives exactly what clean of the parsed text gives, damaged lines and all', () => {
  const stored = {
    current: 'c1',
    companies: [{
      id: 'c1', accounts: [{ id: 'a1', num: '1000', type: 'bank' }],
      entries: [
        { id: 'e1', status: 'posted', no: 1, date: '2026-01-01', ref: '', memo: 'Clean', source: 'typed', reverses: '', reversedBy: '',
          created: NOW, postedAt: NOW, postedBy: 'Ann',
          lines: [{ acct: 'a1', debit: 5, credit: 0, memo: '' }, { acct: 'a2', debit: 0, credit: 5, memo: '', job: 'j1', hrs: 2.5 }] },
        { status: 'posted', no: '2', date: '2026-02-30', extra: { kept: true }, lines: [
          { debit: 5, acct: 'a1', credit: 0, memo: '' }, { acct: 'a1', debit: -0, credit: 0, memo: '' },
          { acct: 'a1', debit: 1.005, credit: 0, memo: '' }, { acct: 'a1', debit: 0, credit: 0, memo: '', other: 1 },
          { acct: 7, debit: '3', credit: null, memo: null }, { acct: 'a1', debit: 0, credit: 0, memo: '', hrs: 0 },
          { acct: 'a1', debit: 0, credit: 0, memo: '', job: '' }, { acct: 'a1', debit: 0, credit: 0, memo: '', hrs: 1, job: 'j' }, null, [1, 2]] },
        { status: 'draft', lines: 'none' },
      ],
    }],
  };
  const text = JSON.stringify(stored).replace('"debit":0,"credit":0,"memo":"","other"', '"debit":-0,"credit":0,"memo":"","other"');
  const expected = clean(JSON.parse(text));
  const read = readBooks(text);
  assert.equal(JSON.stringify(read.companies[0].entries.map((entry) => entry.lines)), JSON.stringify(expected.companies[0].entries.map((entry) => entry.lines)));
  const ids = (books) => books.companies[0].entries.map((entry) => entry.id);
  const withoutNewIds = (books) => JSON.stringify(books).replace(new RegExp(ids(books).slice(1).join('|'), 'g'), 'e?');
  assert.equal(withoutNewIds(read), withoutNewIds(expected), 'the same fields, values and field order');
});

test('readBooks of text that is not JSON gives empty books', () => {
  for (const text of ['', 'not json', '{"companies": [', undefined]) {
    assert.deepEqual(readBooks(text), { app: 'Quillmontane Rezova', version: 1, current: '', companies: [] }, String(text));
  }
});
