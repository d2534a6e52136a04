// What the import dialog shows, worked out from the sheet, the plan and the company without the
// DOM: the column choices, the summary, the unknown accounts' rows, the preview, the main
// button and the message after bringing it in. Texts come as segments [text, look], where look
// is '' (plain), 'strong' (bold) or 'fail' (red), so the dialog writes them as text nodes.
import { colName } from '../ledger-sheet.js';
import { TYPE, acctLabel, addDays, cents, fmtDate, fyStartOf, plural, sortedAccounts } from '../ledger-engine.js';

const COLUMN_ROWS = 30;
const NOTES_SHOWN = 5;
const ITEMS_SHOWN = 12;
const ENTRIES_SHOWN = 6;

function cellText(cell) {
  return cell === undefined || cell === null ? '' : String(cell).replace(/\s+/g, ' ').trim();
}

// The column picker's items: "—" (value -1), then "A: Date", "B", … as many as the widest of
// the heading row and the first 30 rows.
export function columnChoices(rows, header) {
  const list = Array.isArray(rows) ? rows : [];
  const heading = Array.isArray(list[header]) ? list[header] : [];
  let width = heading.length;
  for (const row of list.slice(0, COLUMN_ROWS)) if (Array.isArray(row) && row.length > width) width = row.length;
  const choices = [{ value: -1, label: '—' }];
  for (let column = 0; column < width; column += 1) {
    const text = cellText(heading[column]);
    choices.push({ value: column, label: colName(column + 1) + (text ? ': ' + text : '') });
  }
  return choices;
}

// "{sheet name} ({n} rows)" for each sheet of a workbook.
export function sheetChoices(sheets) {
  return sheets.map((sheet) => `${sheet.name} (${plural(sheet.rows.length, 'row')})`);
}

// The register a bank sheet most likely belongs to: the first active bank account in chart order.
export function defaultRegister(company) {
  const bank = sortedAccounts(company).find((account) => account.type === 'bank' && !account.inactive);
  return bank ? bank.id : '';
}

// Opening balances are as of the day before the present fiscal year starts.
export function defaultOpeningDate(company, today) {
  return addDays(fyStartOf(company, today), -1);
}

export const NO_SHEET = [
  ['Choose a file, or paste the cells. It can be ', ''], ['a chart of accounts', 'strong'], [' (number, name, type), ', ''],
  ['journal entries', 'strong'], [' (date, entry number, account, debit, credit), ', ''],
  ['a bank or card register', 'strong'], [' (date, description, the other account, money in and out) or ', ''],
  ['opening balances', 'strong'], [' (account, balance).', ''],
];

function unbalanced(entry) {
  let difference = 0;
  for (const line of entry.lines) difference += cents(line.debit) - cents(line.credit);
  return difference !== 0;
}

// The summary's lines, each a list of segments.
export function summaryLines(plan) {
  const lines = [];
  if (plan.kind === 'accounts') {
    const adding = plan.items.filter((item) => !item.exists).length;
    lines.push([[plural(plan.items.length, 'account'), 'strong'], [' read: ', ''], [`${adding} to add`, 'strong'],
      [`, ${plan.items.length - adding} already in the chart (left as they are).`, '']]);
  } else {
    const unbalancedCount = plan.entries.filter(unbalanced).length;
    const line = [[plural(plan.rows, 'row') + ' read', 'strong'], [' into ', ''], [plural(plan.entries.length, 'entry', 'entries'), 'strong']];
    if (unbalancedCount) line.push([', ', ''], [`${unbalancedCount} not balanced`, 'fail'], [' (they come in as drafts to fix)', '']);
    line.push(['.', '']);
    lines.push(line);
    if (plan.entries.some((entry) => entry.mixed)) {
      lines.push([["Some entries have lines with different dates; each takes its first line's date.", '']]);
    }
  }
  for (const note of plan.skipped.slice(0, NOTES_SHOWN)) lines.push([[note, 'fail']]);
  if (plan.skipped.length > NOTES_SHOWN) lines.push([[`… and ${plan.skipped.length - NOTES_SHOWN} more`, 'fail']]);
  return lines;
}

function isRecord(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// The unknown accounts' rows: the sheet's text, its lines, the account it is matched to (or
// ''), and the number, name and type to add it with (the user's when given, else the plan's).
export function unknownRows(plan, match) {
  return plan.unknown.map((unknown) => {
    const key = unknown.text.toLowerCase();
    const chosen = match && Object.hasOwn(match, key) ? match[key] : undefined;
    const own = isRecord(chosen) ? chosen : {};
    return {
      key,
      text: unknown.text,
      count: unknown.count,
      matched: typeof chosen === 'string' ? chosen : '',
      num: typeof own.num === 'string' ? own.num : unknown.num,
      name: typeof own.name === 'string' ? own.name : unknown.name,
      type: typeof own.type === 'string' && Object.hasOwn(TYPE, own.type) ? own.type : unknown.type,
    };
  });
}

// One row of the unknown accounts' table as the user left it: the account chosen, else the
// number, name (trimmed) and type to add it with.
export function matchOf(chosen, num, name, type) {
  if (chosen) return chosen;
  return { num: String(num || '').trim(), name: String(name || '').trim(), type };
}

// The "Match to" items: every active account in chart order, by its label.
export function matchChoices(company) {
  return sortedAccounts(company).filter((account) => !account.inactive).map((account) => ({ value: account.id, label: acctLabel(account) }));
}

// What the preview table shows: { kind: 'accounts', items, more } or { kind: 'entries', entries, more }.
export function previewOf(plan) {
  if (plan.kind === 'accounts') {
    return {
      kind: 'accounts',
      items: plan.items.slice(0, ITEMS_SHOWN).map((item) => ({
        num: item.num, name: item.name, type: TYPE[item.type] ? TYPE[item.type].label : item.type, desc: item.desc,
        status: item.exists ? 'already in the chart' : 'to add',
      })),
      more: Math.max(0, plan.items.length - ITEMS_SHOWN),
    };
  }
  return {
    kind: 'entries',
    entries: plan.entries.slice(0, ENTRIES_SHOWN).map((entry) => ({
      date: entry.date ? fmtDate(entry.date) : '(no date)',
      ref: entry.ref,
      memo: entry.memo || '(no memo)',
      lines: entry.lines.map((line) => ({
        account: line.text || '(no account)',
        memo: line.memo,
        debit: line.debit,
        credit: line.credit,
        unknown: !line.acct || line.acct.startsWith('?'),
      })),
    })),
    more: Math.max(0, plan.entries.length - ENTRIES_SHOWN),
  };
}

// The main button's label and whether there is anything to bring in.
export function mainButton(plan) {
  if (!plan) return { label: 'Bring in 0 entries as drafts', enabled: false };
  if (plan.kind === 'accounts') return { label: 'Add the accounts', enabled: plan.items.some((item) => !item.exists) };
  return { label: `Bring in ${plural(plan.entries.length, 'entry', 'entries')} as drafts`, enabled: plan.entries.length > 0 };
}

// The message once it is brought in, from applyImport's answer.
export function doneMessage(kind, done) {
  if (kind === 'accounts') {
    const already = done.skipped ? `; ${done.skipped} ${done.skipped === 1 ? 'was' : 'were'} already in the chart` : '';
    return plural(done.added, 'account') + ' added' + already;
  }
  const added = done.added ? `, ${plural(done.added, 'account')} added` : '';
  return `${plural(done.drafts, 'entry', 'entries')} brought in as drafts${added}. Check them, then Post.`;
}
