// The plan of what a sheet would bring in, worked out before anything changes: a chart's
// accounts, or the drafts of opening balances, a register or journal entries, with the accounts
// the chart lacks and notes on rows left out. The plan is shown to the user, then carried out.
import { accountById, acctLabel } from './books.js';
import { fmtDate, isISO, parseDate } from './dates.js';
import { isRecord } from './fields.js';
import { splitAccountText } from './import-accounts.js';
import { centsOf, planContext, planLine } from './import-context.js';
import { str } from './import-fields.js';
import { journalSteps } from './import-journal.js';
import { eachOf, finish } from './import-steps.js';
import { isDebitNormal, typeByNumber, typeFromText } from './types.js';

function* chartSteps(work) {
  const { cell, find, plan } = work;
  yield* eachOf(work.list, work.start, (row, index) => {
    let name = str(cell(row, 'name'));
    let num = str(cell(row, 'num'));
    if (!name && !num) return;
    if (!num) ({ num, name } = splitAccountText(name));
    const existing = (num && find.byNumber(num)) || find.byName(name || num);
    plan.items.push({
      num,
      name: name || num,
      type: typeFromText(str(cell(row, 'type')), num),
      desc: str(cell(row, 'desc')),
      exists: existing ? existing.id : '',
      row: index + 1,
    });
    plan.rows += 1;
  });
}

const OPENING_EQUITY = 'Opening balance equity';

// The account the difference of opening balances goes to: the chart's, else one to add with
// the first free number from 3050.
function openingEquity(work) {
  const account = work.find.byName(OPENING_EQUITY);
  if (account) return { acct: account.id, text: account.name };
  const proposed = new Set(work.unknown.list.map((each) => each.num));
  let number = 3050;
  while (work.find.hasNumber(String(number)) || proposed.has(String(number))) number += 1;
  const unknown = work.unknown.byKey.get(OPENING_EQUITY.toLowerCase());
  if (unknown) {
    unknown.count += 1;
    if (!unknown.num) unknown.num = String(number);
    unknown.type = 'equity';
  } else {
    work.unknown.note(OPENING_EQUITY, { num: String(number), name: OPENING_EQUITY, type: 'equity' });
  }
  return { acct: '?' + OPENING_EQUITY.toLowerCase(), text: OPENING_EQUITY };
}

function* openingSteps(work) {
  const { cell, difference, find, plan, unknown } = work;
  const date = work.given.date;
  if (!isISO(date)) {
    plan.skipped.push('Choose the date the opening balances are as of.');
    return;
  }
  const lines = [];
  let total = 0;
  yield* eachOf(work.list, work.start, (row) => {
    const text = str(cell(row, 'acct'));
    if (!text || text.toLowerCase().startsWith('total')) return;
    let figure = difference(row, 'debit', 'credit');
    if (figure === 0 && work.at.balance >= 0) {
      const account = find(text);
      const sense = account || { type: typeByNumber(splitAccountText(text).num) || 'curasset' };
      figure = centsOf(cell(row, 'balance')) * (isDebitNormal(sense) ? 1 : -1);
    }
    if (figure === 0) return;
    lines.push(planLine(unknown.accountOf(text), text, figure, 'Opening balance'));
    total += figure;
    plan.rows += 1;
  });
  if (total !== 0) {
    const equity = openingEquity(work);
    lines.push(planLine(equity.acct, equity.text, -total, 'The difference, to be moved to the right accounts'));
  }
  // Nothing to bring in makes no entry: an empty draft would be clutter to delete.
  if (lines.length) plan.entries.push({ date, ref: '', memo: 'Opening balances as of ' + fmtDate(date), lines, mixed: false });
}

function registerAccount(company, given) {
  const id = isRecord(given.regAcct) ? given.regAcct.id : given.regAcct;
  return typeof id === 'string' && id ? accountById(company, id) : undefined;
}

function* registerSteps(work) {
  const { cell, difference, plan, unknown } = work;
  const register = registerAccount(work.company, work.given);
  if (!register) {
    plan.skipped.push('Choose the account this sheet is the register of.');
    return;
  }
  const label = acctLabel(register);
  yield* eachOf(work.list, work.start, (row, index) => {
    const date = parseDate(cell(row, 'date'));
    let figure = difference(row, 'in', 'out');
    if (figure === 0) figure = centsOf(cell(row, 'amount')) * (work.given.flip ? -1 : 1);
    const memo = str(cell(row, 'memo'));
    if (!date) {
      if (figure !== 0 || memo) plan.skipped.push('Row ' + (index + 1) + ': no date it can read (' + (str(cell(row, 'date')) || 'empty') + ')');
      return;
    }
    if (figure === 0) return;
    const other = str(cell(row, 'acct'));
    plan.entries.push({
      date,
      ref: str(cell(row, 'ref')),
      memo,
      lines: [planLine(register.id, label, figure, ''), planLine(unknown.accountOf(other), other, -figure, '')],
      mixed: false,
    });
    plan.rows += 1;
  });
}

const STEPS = { accounts: chartSteps, opening: openingSteps, register: registerSteps, entries: journalSteps };

// The plan as steps that yield progress { done, total } (see import-steps.js); returns the plan.
export function* importPlanSteps(company, kind, rows, settings) {
  const work = planContext(company, kind, rows, settings);
  if (Object.hasOwn(STEPS, kind)) yield* STEPS[kind](work);
  return work.plan;
}

// What the sheet would bring in: { kind, header, cols, items, entries, unknown, skipped, rows }.
export function importPlan(company, kind, rows, settings) {
  return finish(importPlanSteps(company, kind, rows, settings));
}
