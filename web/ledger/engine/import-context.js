// The shared ground of a plan: settling the heading row and columns, reading cells and amounts,
// and making plan lines.
import { isRecord } from './fields.js';
import { accountFinder, unknownAccounts } from './import-accounts.js';
import { columnOf, findHeader, guessColumns } from './import-columns.js';
import { fieldsOf } from './import-fields.js';
import { cents, dollars, parseMoney } from './money.js';

// Whole cents of an amount cell; what cannot be read counts as 0.
export function centsOf(cell) {
  const amount = parseMoney(cell);
  return Number.isFinite(amount) ? cents(amount) : 0;
}

// A plan line: a positive figure (cents) is a debit, a negative one a credit.
export function planLine(acct, text, figure, memo) {
  return { acct, text, debit: figure > 0 ? dollars(figure) : 0, credit: figure < 0 ? dollars(-figure) : 0, memo };
}

// What every kind of plan works from: the rows, the heading row and column matches settled,
// cell readers, the chart's finder and the unknown accounts, and the plan being filled.
export function planContext(company, kind, rows, settings) {
  const list = Array.isArray(rows) ? rows : [];
  const given = isRecord(settings) ? settings : {};
  const header = Number.isInteger(given.header) && given.header >= 0 ? given.header : findHeader(kind, list);
  const cols = isRecord(given.cols) ? { ...given.cols } : guessColumns(company, kind, list, header);
  const at = {};
  for (const each of fieldsOf(kind)) at[each.key] = columnOf(cols, each.key);
  const find = accountFinder(company);
  const unknown = unknownAccounts(find);
  const plan = { kind, header, cols, items: [], entries: [], unknown: unknown.list, skipped: [], rows: 0 };
  const cell = (row, key) => (at[key] >= 0 && Array.isArray(row) ? row[at[key]] : undefined);
  // The plus cell less the minus cell, in cents, when either column is matched; else 0.
  const difference = (row, plus, minus) => (at[plus] >= 0 || at[minus] >= 0 ? centsOf(cell(row, plus)) - centsOf(cell(row, minus)) : 0);
  return { company, given, list, start: header + 1, at, cell, difference, find, unknown, plan };
}
