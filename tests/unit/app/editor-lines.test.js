import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as engine from '../../../web/ledger/ledger-engine.js';
import {
  editorState, readDraft, editorTotals, editorProblems, balanceIt, tidyAmount, lineAccountId, newEntryDate,
  hasContent, emptyLine, editorTitle, MIN_LINES,
} from '../../../web/ledger/app/editor-lines.js';
import { makeCompany, account, addEntry, WHO, NOW } from './fixture.js';

function typed(...lines) {
  return {
    id: '', posted: false, date: '2026-02-10', ref: '', memo: 'Typed', adjusting: false,
    lines: lines.map(([accountText, debit = '', credit = '', memo = '']) => ({ ...emptyLine(), account: accountText, debit, credit, memo })),
  };
}

test('a new draft shows at least four lines and a posted entry exactly its own', () => {
  const company = makeCompany();
  const draft = addEntry(company, 'draft 2026-02-01 | two lines | 6650 10 | 1000 -10');
  const posted = addEntry(company, 'posted 2026-02-01 | two lines | 6650 10 | 1000 -10');
  const draftState = editorState(company, draft);
  assert.equal(draftState.lines.length, MIN_LINES);
  assert.equal(draftState.lines[0].account, '6650 · Supplies');
  assert.equal(draftState.lines[0].debit, '10.00');
  assert.equal(draftState.lines[1].credit, '10.00');
  assert.equal(draftState.lines[1].debit, '');
  assert.equal(editorState(company, posted).lines.length, 2);
  assert.equal(editorTitle(editorState(company, posted)), `Entry ${posted.no}`);
  assert.equal(editorTitle(draftState), 'Draft entry');
  assert.equal(editorTitle(editorState(company, { date: '2026-01-01', lines: [] })), 'New journal entry');
});

test('an accountant starts a new entry marked adjusting, but not an entry that is already kept', () => {
  const company = makeCompany();
  const draft = addEntry(company, 'draft 2026-02-01 | kept | 6650 10 | 1000 -10');
  assert.equal(editorState(company, { lines: [] }, { role: 'accountant' }).adjusting, true);
  assert.equal(editorState(company, { lines: [] }, { role: 'owner' }).adjusting, false);
  assert.equal(editorState(company, draft, { role: 'accountant' }).adjusting, false);
});

test('a negative amount typed in one column counts on the other side', () => {
  const company = makeCompany();
  const { draft } = readDraft(company, typed(['1000', '-25'], ['6650', '', '-25'], ['6650', '10', '-5']));
  assert.deepEqual(draft.lines.map((l) => [l.debit, l.credit]), [[0, 25], [25, 0], [15, 0]]);
  assert.equal(editorTotals(typed(['1000', '-25'], ['6650', '', '-25'])).text, 'none: it balances');
});

test('the difference reads as more debits, more credits, or none', () => {
  const cases = [
    [[['1000', '100'], ['4000', '', '60']], '40.00 more debits', false],
    [[['1000', '1000'], ['4000', '', '2,234.50']], '1,234.50 more credits', false],
    [[['1000', '0.10'], ['4000', '', '.1']], 'none: it balances', true],
    [[['1000', 'abc'], ['4000', '', '']], 'none: it balances', true],
  ];
  for (const [lines, text, balanced] of cases) {
    const sum = editorTotals(typed(...lines));
    assert.equal(sum.text, text);
    assert.equal(sum.balanced, balanced);
  }
});

test('an account typed by number, name or label finds the account; other text is kept in the memo', () => {
  const company = makeCompany();
  const checking = account(company, '1000').id;
  const state = typed(['1000', '5'], ['checking', '5'], ['1000 · Checking', '5'], ['Petty cashh', '', '15', 'float']);
  const read = readDraft(company, state, { forKeeping: true });
  assert.deepEqual(read.draft.lines.slice(0, 3).map((l) => l.acct), [checking, checking, checking]);
  assert.equal(read.draft.lines[3].acct, '');
  assert.equal(read.draft.lines[3].memo, 'float · account: Petty cashh');
  assert.deepEqual(read.unknown, ['Petty cashh']);
  const bare = readDraft(company, typed(['Petty cashh', '1']), { forKeeping: true });
  assert.equal(bare.draft.lines[0].memo, 'account: Petty cashh');
});

test('an unknown account is a problem worded for the editor until a known one is typed', () => {
  const company = makeCompany();
  const state = typed(['6650', '20'], ['Petty cashh', '', '20']);
  assert.deepEqual(editorProblems(company, state), [
    'Line 2: the account is not in the chart (choose one from the list, or add it on the Accounts tab).',
  ]);
  state.lines[1].account = '1050';
  assert.deepEqual(editorProblems(company, state), []);
});

test('the problems list carries the engine problems in their order', () => {
  const company = makeCompany();
  const state = typed(['6650', '20'], ['1000', '', '15']);
  state.date = '';
  assert.deepEqual(editorProblems(company, state), [
    'It has no date.',
    'Debits (20.00) and credits (15.00) differ by 5.00.',
  ]);
});

test('a line keeps its stored account while its text is unchanged, even one the chart lost', () => {
  const company = makeCompany();
  const draft = addEntry(company, 'draft 2026-02-01 | kept | 6650 10 | 1000 -10');
  draft.lines[0].acct = 'a-gone';
  const state = editorState(company, draft);
  assert.equal(state.lines[0].account, '?');
  assert.equal(readDraft(company, state, { forKeeping: true }).draft.lines[0].acct, 'a-gone');
  assert.deepEqual(editorProblems(company, state), [
    'Line 1: the account is not in the chart (choose one from the list, or add it on the Accounts tab).',
  ]);
});

test('balancing puts the difference on the first line without an amount, or on a new line', () => {
  const company = makeCompany();
  const state = typed(['1000', '100.00'], ['', ''], ['', ''], ['', '']);
  assert.equal(balanceIt(state), 1);
  assert.equal(state.lines[1].credit, '100.00');
  assert.equal(state.lines[1].debit, '');
  assert.equal(balanceIt(state), -1);
  const full = typed(['1000', '', '30'], ['6650', '10']);
  assert.equal(balanceIt(full), 2);
  assert.equal(full.lines[2].debit, '20.00');
  assert.equal(editorTotals(full).balanced, true);
  assert.equal(engine.problems(company, { ...readDraft(company, full).draft, status: 'draft' }).length, 1);
});

test('leaving an amount box rewrites a readable amount with two decimals and keeps the rest', () => {
  const cases = [['1200*12', '14400.00'], ['-25', '-25.00'], ['1,234.5', '1234.50'], ['(45.10)', '-45.10'], ['abc', 'abc'], ['', '']];
  for (const [input, shown] of cases) assert.equal(tidyAmount(input), shown, input);
});

test('an account box names an account by name, number and name, or nothing', () => {
  const company = makeCompany();
  const rent = account(company, '6500').id;
  assert.equal(lineAccountId(company, { account: 'rent' }), rent);
  assert.equal(lineAccountId(company, { account: '6500 Rent' }), rent);
  assert.equal(lineAccountId(company, { account: '  ' }), '');
  assert.equal(lineAccountId(company, { account: 'Rnet' }), null);
});

test('a new entry is dated with the journal To date only when that is before today', () => {
  assert.equal(newEntryDate({ jto: '2026-01-31' }, '2026-02-10'), '2026-01-31');
  assert.equal(newEntryDate({ jto: '2026-03-31' }, '2026-02-10'), '2026-02-10');
  assert.equal(newEntryDate({}, '2026-02-10'), '2026-02-10');
});

test('an editor with only a date holds nothing to keep; a memo or an amount does', () => {
  const state = typed(['', ''], ['', '']);
  state.memo = '';
  assert.equal(hasContent(state), false);
  state.lines[1].credit = '3';
  assert.equal(hasContent(state), true);
  state.lines[1].credit = '';
  state.memo = 'Reminder';
  assert.equal(hasContent(state), true);
});

test('with the steel layer a job typed that is not found goes into the memo and drops the hours', () => {
  const company = makeCompany({ chart: 'fabricator' });
  company.jobs = [{ id: 'j1', no: '2401', name: 'Mill Street stairs' }];
  const state = typed(['6650', '50'], ['6650', '50'], ['1000', '', '100']);
  state.lines[0].job = '2401 · Mill Street stairs';
  state.lines[0].hrs = 8;
  state.lines[1].job = 'Harbor rail';
  state.lines[1].hrs = 4;
  const { draft } = readDraft(company, state, { forKeeping: true });
  assert.equal(draft.lines[0].job, 'j1');
  assert.equal(draft.lines[0].hrs, 8);
  assert.equal(draft.lines[1].job, undefined);
  assert.equal(draft.lines[1].hrs, undefined);
  assert.equal(draft.lines[1].memo, 'job: Harbor rail');
  state.lines[1].job = 'mill street STAIRS';
  assert.equal(readDraft(company, state).draft.lines[1].job, 'j1');
});

test('keeping a draft read from the editor through the engine keeps what was typed', () => {
  const company = makeCompany();
  const state = typed(['6650', '42.00', '', 'gloves'], ['1000', '', '42']);
  state.ref = ' 1042 ';
  const kept = engine.saveDraft(company, readDraft(company, state, { forKeeping: true }).draft, WHO, NOW);
  assert.equal(kept.ref, '1042');
  assert.equal(kept.lines.length, 2);
  assert.equal(kept.lines[0].memo, 'gloves');
  const posted = engine.post(company, kept.id, WHO, NOW);
  assert.equal(posted.status, 'posted');
});
