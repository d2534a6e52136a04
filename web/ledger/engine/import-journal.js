// Gathering a journal sheet's rows into entries: by the entry number when the sheet has one,
// else by date and reference, a new entry starting whenever the running total is back to zero.
// Heading lines that some exports put above each entry's lines start an entry of their own.
import { centsOf, planLine } from './import-context.js';
import { str } from './import-fields.js';
import { parseDate } from './dates.js';
import { eachOf } from './import-steps.js';

const isTotal = (text) => text.toLowerCase().startsWith('total');

// A row without an account that opens with "Total…" (a grand total some exports end with).
function totalWithoutAccount(row) {
  if (!Array.isArray(row)) return false;
  const first = row.find((cell) => str(cell) !== '');
  return typeof first === 'string' && isTotal(str(first));
}

// Whether a row belongs to the current entry (see the module header for the rules).
function takesRow(current, keyed, key, date, ref) {
  if (!current) return false;
  if (current.heading && current.lines.length === 0) return true;
  if (keyed) return !(key && key !== current.key);
  if (current.total === 0) return false;
  if (date && current.date && date !== current.date) return false;
  return !(ref && current.ref && ref !== current.ref);
}

export function* journalSteps(work) {
  const { cell, difference, plan, unknown } = work;
  const keyed = work.at.entry >= 0;
  const entries = [];
  let current;
  const begin = (key, date, ref, memo, heading) => {
    current = { key, date, ref, memo, lines: [], mixed: false, total: 0, heading };
    entries.push(current);
  };
  yield* eachOf(work.list, work.start, (row, index) => {
    const key = keyed ? str(cell(row, 'entry')) : '';
    const dateText = str(cell(row, 'date'));
    const date = parseDate(cell(row, 'date'));
    const ref = str(cell(row, 'ref'));
    const memo = str(cell(row, 'memo'));
    const text = str(cell(row, 'acct'));
    let figure = difference(row, 'debit', 'credit');
    if (figure === 0) figure = centsOf(cell(row, 'amount'));
    if (!text && figure === 0) {
      if (key || date) begin(key, date, ref, memo, true);
      return;
    }
    if (text ? isTotal(text) : totalWithoutAccount(row)) return;
    plan.rows += 1;
    if (!takesRow(current, keyed, key, date, ref)) begin(key, '', '', '', false);
    if (!date && dateText && !current.date) plan.skipped.push('Row ' + (index + 1) + ': a date it cannot read (' + dateText + ')');
    if (!current.date) current.date = date;
    else if (date && date !== current.date) current.mixed = true;
    if (!current.ref) current.ref = ref;
    if (!current.memo) current.memo = memo;
    current.lines.push(planLine(unknown.accountOf(text), text, figure, str(cell(row, 'lmemo'))));
    current.total += figure;
  });
  for (const entry of entries) {
    if (entry.lines.length) plan.entries.push({ date: entry.date, ref: entry.ref, memo: entry.memo, lines: entry.lines, mixed: entry.mixed });
  }
}
