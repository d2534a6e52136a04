import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as engine from '../../../web/ledger/ledger-engine.js';
import { journalEntries, journalPage, warmSearch, JOURNAL_DRAWN } from '../../../web/ledger/app/journal-list.js';
import { companyWith, addEntry, makeCompany, account, WHO, NOW } from './fixture.js';

function memos(company, ui) {
  return journalEntries(company, ui).map((entry) => entry.memo);
}

function sampleJournal() {
  return companyWith(
    'posted 2026-01-05 | Cash sale | 1000 1234.5 | 4000 -1234.5',
    'posted 2026-02-10 | Rent for February | 6500 900 | 1000 -900 Check 1041',
    'draft 2026-02-20 | Phone bill | 6750 80.25 | 2100 -80.25',
    'draft - | Undated idea | 6650 10 | 1000 -10',
  );
}

test('an account filter naming no account of the company lists every entry, as the picker then shows', () => {
  // The filters are kept across companies, so another company's account can be the one chosen.
  const company = sampleJournal();
  const other = account(makeCompany(), '6500').id;
  assert.deepEqual(memos(company, { jacct: other }), memos(company, {}));
  assert.equal(journalPage(company, { jacct: other }).count, 4);
});

test('journal filters keep only the entries each filter allows', (t) => {
  const company = sampleJournal();
  const checking = account(company, '1000').id;
  const rent = account(company, '6500').id;
  const cases = [
    [{}, ['Undated idea', 'Phone bill', 'Rent for February', 'Cash sale']],
    [{ jstatus: 'draft' }, ['Undated idea', 'Phone bill']],
    [{ jstatus: 'posted' }, ['Rent for February', 'Cash sale']],
    [{ jfrom: '2026-02-01' }, ['Phone bill', 'Rent for February']],
    [{ jto: '2026-02-10' }, ['Rent for February', 'Cash sale']],
    [{ jfrom: '2026-02-10', jto: '2026-02-10' }, ['Rent for February']],
    [{ jacct: rent }, ['Rent for February']],
    [{ jacct: checking, jstatus: 'posted' }, ['Rent for February', 'Cash sale']],
    [{ jq: 'RENT' }, ['Rent for February']],
    [{ jq: '  check 1041 ' }, ['Rent for February']],
    [{ jq: '6750 · Telephone' }, ['Phone bill']],
  ];
  for (const [ui, expected] of cases) {
    assert.deepEqual(memos(company, ui), expected, JSON.stringify(ui));
  }
});

test('a search for an amount finds it written plainly, with separators, as the editor shows it, or as its whole dollars', () => {
  const company = sampleJournal();
  for (const query of ['1,234.50', '1234.5', '1234', '1234.50']) {
    assert.deepEqual(memos(company, { jq: query }), ['Cash sale'], query);
  }
  assert.deepEqual(memos(company, { jq: '80.25' }), ['Phone bill']);
});

test('a posted entry is found by its number, which a draft does not have', () => {
  const company = makeCompany();
  for (let n = 1; n <= 8; n += 1) addEntry(company, `posted 2026-01-01 | entry ${'x'.repeat(n)} | 6650 1 | 1000 -1`);
  addEntry(company, 'draft 2026-01-01 | waiting | 6650 1 | 1000 -1');
  assert.deepEqual(memos(company, { jq: '7' }), ['entry xxxxxxx']);
  assert.deepEqual(memos(company, { jq: '8' }), ['entry xxxxxxxx']);
});

test('an undated entry leaves the list as soon as either date is set', () => {
  const company = sampleJournal();
  assert.ok(memos(company, {}).includes('Undated idea'));
  assert.ok(!memos(company, { jfrom: '2000-01-01' }).includes('Undated idea'));
  assert.ok(!memos(company, { jto: '2999-12-31' }).includes('Undated idea'));
});

test('the journal lists drafts first, undated first, then newest date and highest number first', () => {
  const company = makeCompany();
  addEntry(company, 'posted 2026-01-10 | first posted | 6650 1 | 1000 -1');
  addEntry(company, 'posted 2026-01-10 | second posted, same day | 6650 1 | 1000 -1');
  addEntry(company, 'posted 2026-01-20 | later posted | 6650 1 | 1000 -1');
  addEntry(company, 'draft 2026-01-01 | old draft | 6650 1 | 1000 -1');
  addEntry(company, 'draft - | undated draft | 6650 1 | 1000 -1');
  addEntry(company, 'draft 2026-02-01 | new draft | 6650 1 | 1000 -1');
  assert.deepEqual(memos(company, {}), [
    'undated draft', 'new draft', 'old draft', 'later posted', 'second posted, same day', 'first posted',
  ]);
});

test('a search follows an account renamed after its entries were first searched', () => {
  const company = sampleJournal();
  assert.deepEqual(memos(company, { jq: 'telephone' }), ['Phone bill']);
  assert.deepEqual(memos(company, { jq: 'Cash sale' }), ['Cash sale']);
  engine.updateAccount(company, account(company, '4000').id, { name: 'Fabrication revenue' }, WHO, NOW);
  assert.deepEqual(memos(company, { jq: 'fabrication revenue' }), ['Cash sale']);
  assert.deepEqual(memos(company, { jq: '4000 · sales' }), []);
});

test('with more entries listed than drawn the page draws 400 and totals only the posted ones drawn', () => {
  const company = makeCompany();
  for (let day = 0; day < JOURNAL_DRAWN + 1; day += 1) {
    const date = engine.addDays('2025-01-01', day);
    addEntry(company, `posted ${date} | day ${day} | 6650 ${day === 0 ? 5000 : 2} | 1000 -${day === 0 ? 5000 : 2}`);
  }
  addEntry(company, 'draft 2026-06-01 | unposted | 6650 999 | 1000 -999');
  const page = journalPage(company, {});
  assert.equal(page.count, JOURNAL_DRAWN + 2);
  assert.equal(page.drawn.length, JOURNAL_DRAWN);
  assert.equal(page.more, true);
  assert.equal(page.drawn[0].memo, 'unposted');
  // The oldest entry (5,000.00) and the draft are not among the posted entries drawn.
  assert.equal(page.postedDebit, 2 * (JOURNAL_DRAWN - 1));
  assert.equal(page.postedCredit, 2 * (JOURNAL_DRAWN - 1));
  assert.equal(journalPage(company, { jstatus: 'draft' }).more, false);
});

test('search texts made ahead stop when time runs out and give the same answers', () => {
  const company = makeCompany();
  for (let n = 0; n < 30; n += 1) addEntry(company, `posted 2026-01-${String(1 + (n % 28)).padStart(2, '0')} | item ${n} | 6650 ${n + 1} | 1000 -${n + 1}`);
  let budget = 10;
  assert.equal(warmSearch(company, () => budget-- > 0), false);
  assert.equal(warmSearch(company, () => true), true);
  assert.deepEqual(memos(company, { jq: 'item 17' }), ['item 17']);
  assert.deepEqual(memos(company, { jq: '18.00' }), ['item 17']);
});
