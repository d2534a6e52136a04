// The import dialog's drawn parts: the column pickers, the summary, the accounts the chart
// lacks and the preview, each built afresh from what import-view.js works out. Every text goes
// in as a text node: headings, account names and memos come straight from the user's file.
import { FIELDS, TYPES, money } from '../ledger-engine.js';
import { el, replaceChildren } from './dom.js';
import { columnChoices, matchChoices, previewOf, summaryLines, unknownRows } from './import-view.js';

// A line of segments [text, look] as inline nodes.
export function segments(parts) {
  return parts.map(([text, look]) => {
    if (look === 'strong') return el('strong', null, text);
    if (look === 'fail') return el('span', { class: 'import-fail' }, text);
    return text;
  });
}

// One picker per field of the kind; each offers "—" and every column of the sheet.
export function drawColumns(container, sheet, kind, header, cols) {
  const choices = columnChoices(sheet.rows, header);
  const template = el('select', { class: 'import-column' },
    choices.map((choice) => el('option', { value: String(choice.value) }, choice.label)));
  const pickers = FIELDS[kind].map((field) => {
    const select = template.cloneNode(true);
    select.dataset.field = field.key;
    const column = Number.isInteger(cols[field.key]) ? cols[field.key] : -1;
    select.value = String(column < choices.length - 1 ? column : -1);
    return el('label', { class: 'import-column-field' }, el('span', null, field.label), select);
  });
  replaceChildren(container, pickers);
}

// The summary and the plan's notes, or the progress of working the plan out.
export function drawSummary(container, plan) {
  replaceChildren(container, summaryLines(plan).map((line) => el('p', null, segments(line))));
}

export function drawProgress(container, text, done, total) {
  replaceChildren(container,
    el('p', { class: 'import-progress-text' }, text),
    el('progress', { class: 'import-progress', max: String(Math.max(total, 1)), value: String(Math.min(done, total)) }));
}

function typeSelect(value, disabled) {
  return el('select', { class: 'import-new-type', disabled, 'aria-label': 'Type' },
    TYPES.map((type) => el('option', { value: type.key, selected: type.key === value }, type.label)));
}

// The accounts the chart lacks, each with its "Match to" and the number, name and type to add
// it with (disabled while it is matched to an account of the chart).
export function drawUnknown(container, plan, match, company) {
  const rows = unknownRows(plan, match);
  if (!rows.length) {
    replaceChildren(container);
    return;
  }
  const accounts = matchChoices(company);
  const template = el('select', { class: 'import-match', 'aria-label': 'Match to' },
    el('option', { value: '' }, 'Add it to the chart'),
    accounts.map((account) => el('option', { value: account.value }, account.label)));
  const body = rows.map((row) => {
    const select = template.cloneNode(true);
    select.value = row.matched;
    if (select.value !== row.matched) select.value = '';
    const adding = select.value === '';
    return el('tr', { dataset: { key: row.key } },
      el('td', { class: 'import-text' }, row.text),
      el('td', { class: 'num' }, row.count),
      el('td', null, select),
      el('td', null, el('input', { class: 'import-new-num', value: row.num, disabled: !adding, 'aria-label': 'Number', size: 8 })),
      el('td', null, el('input', { class: 'import-new-name', value: row.name, disabled: !adding, 'aria-label': 'Name' })),
      el('td', null, typeSelect(row.type, !adding)));
  });
  const count = rows.length;
  replaceChildren(container,
    el('p', null, el('strong', null, count === 1 ? '1 account is not in the chart.' : `${count} accounts are not in the chart.`),
      ' Match each to an account, or add it (with the number, name and type shown). A match is kept for the next time.'),
    el('div', { class: 'import-scroll' }, el('table', { class: 'dlg-table import-unknown-table' },
      el('thead', null, el('tr', null, ['In the sheet', 'Lines', 'Match to', 'Number', 'Name', 'Type'].map((heading) => el('th', null, heading)))),
      el('tbody', null, body))));
}

const amount = (value) => (value ? money(value) : '');

function drawAccountsPreview(preview) {
  return el('table', { class: 'dlg-table import-preview-table' },
    el('thead', null, el('tr', null, ['Number', 'Name', 'Type', 'Description', ''].map((heading) => el('th', null, heading)))),
    el('tbody', null, preview.items.map((item) => el('tr', null,
      el('td', { class: 'num' }, item.num), el('td', null, item.name), el('td', null, item.type), el('td', null, item.desc),
      el('td', { class: 'muted' }, item.status)))));
}

function drawEntriesPreview(preview) {
  const body = [];
  for (const entry of preview.entries) {
    body.push(el('tr', { class: 'import-entry-head' },
      el('td', { class: 'num' }, entry.date),
      el('td', null, entry.ref),
      el('td', null, el('strong', null, entry.memo)),
      el('td'), el('td')));
    for (const line of entry.lines) {
      body.push(el('tr', { class: 'import-entry-line' },
        el('td'), el('td'),
        el('td', { class: 'import-line-account' },
          el('span', { class: line.unknown ? 'unknown' : null }, line.account), line.memo ? ' · ' + line.memo : ''),
        el('td', { class: 'amount' }, amount(line.debit)),
        el('td', { class: 'amount' }, amount(line.credit))));
    }
  }
  return el('table', { class: 'dlg-table import-preview-table' },
    el('thead', null, el('tr', null, el('th', null, 'Date'), el('th', null, 'Ref'), el('th', null, 'Memo / account'),
      el('th', { class: 'amount' }, 'Debit'), el('th', { class: 'amount' }, 'Credit'))),
    el('tbody', null, body));
}

// The first items or entries the plan would bring in.
export function drawPreview(container, plan) {
  const preview = previewOf(plan);
  const empty = preview.kind === 'accounts' ? !preview.items.length : !preview.entries.length;
  if (empty) {
    replaceChildren(container);
    return;
  }
  replaceChildren(container,
    el('div', { class: 'import-scroll' }, preview.kind === 'accounts' ? drawAccountsPreview(preview) : drawEntriesPreview(preview)),
    preview.more ? el('p', { class: 'muted' }, `… and ${preview.more} more.`) : null);
}
