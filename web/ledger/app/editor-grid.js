// The entry editor's lines as a sheet of boxes: drawing the rows from the editor's state, and
// typing in them like a spreadsheet (Enter moves down, Shift+Enter up, a debit empties the
// credit, the last line grows a new one, boxes are tidied as they are left, cells paste in).
import { el, replaceChildren, on } from './dom.js';
import { toast } from './toast.js';
import { emptyLine, tidyAmount, lineAccountId, findJob } from './editor-lines.js';
import { isCellPaste, pasteRows } from './editor-paste.js';
import { accountById, acctLabel } from '../ledger-engine.js';

const FIELDS = ['account', 'memo', 'job', 'debit', 'credit'];
const LIMITS = { memo: 200 };

// grid: { body, company(), state(), readOnly, steel, changed() } — changed() runs after every edit.
export function makeGrid(body, options) {
  const grid = { body, ...options };
  on(body, 'input', (event) => onInput(grid, event));
  on(body, 'focusout', (event) => onLeave(grid, event));
  on(body, 'keydown', (event) => onKey(grid, event));
  on(body, 'paste', (event) => onPaste(grid, event));
  on(body, 'click', (event) => {
    const remove = event.target.closest('[data-remove]');
    if (remove) removeLine(grid, Number(remove.dataset.remove));
  });
  return grid;
}

function box(grid, index, field, line) {
  const attrs = {
    class: 'line-box line-' + field + (field === 'debit' || field === 'credit' ? ' amount' : ''),
    value: line[field] || '',
    dataset: { line: String(index), field },
    'aria-label': `Line ${index + 1} ${field === 'memo' ? 'line memo' : field}`,
    maxlength: LIMITS[field] ? String(LIMITS[field]) : null,
    readonly: grid.readOnly,
    autocomplete: 'off',
    inputmode: field === 'debit' || field === 'credit' ? 'decimal' : null,
    list: field === 'account' ? 'entry-accounts' : field === 'job' ? 'entry-jobs' : null,
  };
  return el('input', attrs);
}

function lineRow(grid, index, line) {
  const fields = FIELDS.filter((field) => field !== 'job' || grid.steel);
  return el('tr', { dataset: { row: String(index) } },
    el('td', { class: 'line-no' }, String(index + 1)),
    fields.map((field) => el('td', null, box(grid, index, field, line))),
    el('td', { class: 'line-remove' }, grid.readOnly ? null
      : el('button', { type: 'button', class: 'icon-button', title: 'Remove this line', 'aria-label': `Remove line ${index + 1}`, dataset: { remove: String(index) } }, '✕')));
}

// Draws every line again; the box named by focus ({line, field}) gets the cursor back.
export function drawLines(grid, focus = null) {
  const state = grid.state();
  replaceChildren(grid.body, state.lines.map((line, index) => lineRow(grid, index, line)));
  markUnknown(grid);
  if (focus) focusBox(grid, focus.line, focus.field);
}

export function focusBox(grid, line, field) {
  const node = grid.body.querySelector(`[data-line="${line}"][data-field="${field}"]`);
  if (node) {
    node.focus();
    if (typeof node.select === 'function') node.select();
  }
}

// Draws account and job boxes whose text finds nothing in red.
export function markUnknown(grid) {
  const company = grid.company();
  const state = grid.state();
  for (const node of grid.body.querySelectorAll('[data-field="account"], [data-field="job"]')) {
    const line = state.lines[Number(node.dataset.line)];
    if (!line) continue;
    const text = node.value.trim();
    const unknown = text !== '' && (node.dataset.field === 'account'
      ? lineAccountId(company, line) === null
      : !findJob(company, text));
    node.classList.toggle('unknown', unknown);
  }
}

function addLineBelow(grid) {
  const state = grid.state();
  state.lines.push(emptyLine());
  grid.body.append(lineRow(grid, state.lines.length - 1, state.lines[state.lines.length - 1]));
}

function onInput(grid, event) {
  const node = event.target;
  if (!node.dataset || node.dataset.line === undefined || grid.readOnly) return;
  const state = grid.state();
  const index = Number(node.dataset.line);
  const field = node.dataset.field;
  const line = state.lines[index];
  line[field] = node.value;
  if ((field === 'debit' || field === 'credit') && node.value.trim() !== '') {
    const other = field === 'debit' ? 'credit' : 'debit';
    line[other] = '';
    const otherBox = grid.body.querySelector(`[data-line="${index}"][data-field="${other}"]`);
    if (otherBox) otherBox.value = '';
  }
  if (index === state.lines.length - 1 && node.value !== '') addLineBelow(grid);
  grid.changed();
}

function onLeave(grid, event) {
  const node = event.target;
  if (!node.dataset || node.dataset.line === undefined || grid.readOnly) return;
  const line = grid.state().lines[Number(node.dataset.line)];
  if (!line) return;
  const field = node.dataset.field;
  if (field === 'debit' || field === 'credit') {
    line[field] = tidyAmount(node.value);
    node.value = line[field];
  } else if (field === 'account') {
    const company = grid.company();
    const id = lineAccountId(company, line);
    if (id) {
      const account = accountById(company, id);
      if (account) {
        line.account = acctLabel(account);
        line.accountId = id;
        line.shownAccount = acctLabel(account);
        node.value = line.account;
      }
    }
  }
  markUnknown(grid);
  grid.changed();
}

function onKey(grid, event) {
  const node = event.target;
  if (event.key !== 'Enter' || !node.dataset || node.dataset.line === undefined) return;
  event.preventDefault();
  const state = grid.state();
  const index = Number(node.dataset.line) + (event.shiftKey ? -1 : 1);
  if (index < 0) return;
  if (index >= state.lines.length) {
    if (grid.readOnly) return;
    addLineBelow(grid);
  }
  focusBox(grid, index, node.dataset.field);
}

function onPaste(grid, event) {
  const node = event.target;
  if (grid.readOnly || !node.dataset || node.dataset.line === undefined) return;
  const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
  if (!isCellPaste(text)) return;
  event.preventDefault();
  const start = Number(node.dataset.line);
  const count = pasteRows(grid.company(), grid.state(), start, text);
  const state = grid.state();
  if (state.lines.length === start + count) state.lines.push(emptyLine());
  drawLines(grid, { line: start, field: node.dataset.field });
  grid.changed();
  toast(count === 1 ? '1 line pasted' : `${count} lines pasted`);
}

// Takes a line out; taking the last one leaves one empty line.
export function removeLine(grid, index) {
  const state = grid.state();
  state.lines.splice(index, 1);
  if (!state.lines.length) state.lines.push(emptyLine());
  drawLines(grid, { line: Math.min(index, state.lines.length - 1), field: 'account' });
  grid.changed();
}

// "+ Line": an empty line at the end, with the cursor in its account box.
export function addLine(grid) {
  grid.state().lines.push(emptyLine());
  drawLines(grid, { line: grid.state().lines.length - 1, field: 'account' });
  grid.changed();
}
