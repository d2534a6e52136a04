// The entry editor dialog: opened on a stored entry or a new (seeded) one, it shows the fields,
// the sheet of lines, the totals and what keeps the entry from posting, and keeps, posts,
// deletes, copies or reverses through the change cycle.
import { entryById, saveDraft, post, deleteDraft, money, sortedAccounts, acctLabel, TYPE } from '../ledger-engine.js';
import { byId, el, replaceChildren, on } from './dom.js';
import { state, currentCompany, role } from './state.js';
import { change } from './change.js';
import { needWho } from './who.js';
import { openDialog, closeDialog, ask } from './dialog.js';
import { toast } from './toast.js';
import {
  editorState, editorTitle, readDraft, hasContent, editorTotals, editorProblems, linesHaveContent, balanceIt, newEntryDate, jobLabelOf,
} from './editor-lines.js';
import { entryNote, entryNoteTail } from './journal-rows.js';
import { copySeed, editorButtons } from './editor-seed.js';
import { makeGrid, drawLines, focusBox, addLine } from './editor-grid.js';
import { openReverse } from './editor-reverse.js';
import { localTime } from './time.js';

let editing = null;
let nodes = null;

function dialog() {
  return byId('dlg-entry');
}

function field(label, input) {
  return el('label', { class: 'entry-field' }, label, input);
}

function build() {
  const node = dialog();
  const date = el('input', { type: 'date', class: 'entry-date', 'aria-label': 'Date' });
  const ref = el('input', { class: 'entry-ref', maxlength: '30', autocomplete: 'off' });
  const memo = el('input', { class: 'entry-memo', maxlength: '200', autocomplete: 'off' });
  const adjusting = el('input', { type: 'checkbox', class: 'entry-adjusting' });
  const body = el('tbody', { class: 'entry-lines' });
  const head = el('tr');
  const parts = {
    title: el('h2', { class: 'dlg-title', id: 'entry-title' }),
    note: el('p', { class: 'entry-note-text' }),
    date, ref, memo, adjusting,
    adjustingLabel: el('label', { class: 'entry-adjusting-label' }, adjusting, ' The accountant\'s adjusting entry'),
    head, body,
    tools: el('div', { class: 'entry-tools' },
      el('button', { type: 'button', class: 'entry-add-line' }, '+ Line'),
      el('button', { type: 'button', class: 'entry-balance' }, 'Balance it')),
    debits: el('span', { class: 'amount' }),
    credits: el('span', { class: 'amount' }),
    difference: el('span', { class: 'entry-difference' }),
    problems: el('div', { class: 'entry-problems', role: 'status' }),
    deleteButton: el('button', { type: 'button', class: 'entry-delete' }, 'Delete draft'),
    reverseButton: el('button', { type: 'button', class: 'entry-reverse' }, 'Reverse…'),
    copyButton: el('button', { type: 'button', class: 'entry-copy' }, 'Copy as a new draft'),
    closeButton: el('button', { type: 'button', class: 'entry-close' }, 'Close'),
    keepButton: el('button', { type: 'button', class: 'entry-keep' }, 'Save draft'),
    postButton: el('button', { type: 'button', class: 'primary entry-post' }, 'Post'),
    accounts: el('datalist', { id: 'entry-accounts' }),
    jobs: el('datalist', { id: 'entry-jobs' }),
  };
  replaceChildren(node,
    el('div', { class: 'dlg-inner entry-inner' },
      parts.title, parts.note,
      el('div', { class: 'entry-fields' }, field('Date', date), field('Ref / check no.', ref), field('Memo', memo)),
      parts.adjustingLabel,
      el('div', { class: 'entry-lines-wrap' }, el('table', { class: 'entry-table' }, el('thead', null, head), body)),
      el('div', { class: 'entry-under' }, parts.tools,
        el('div', { class: 'entry-totals' },
          el('span', null, 'Debits ', parts.debits), el('span', null, 'Credits ', parts.credits),
          el('span', null, 'Difference: ', parts.difference))),
      parts.problems, parts.accounts, parts.jobs),
    el('div', { class: 'dlg-foot entry-foot' },
      parts.deleteButton, parts.reverseButton, parts.copyButton, el('span', { class: 'entry-foot-gap' }),
      parts.closeButton, parts.keepButton, parts.postButton));

  const grid = makeGrid(body, {
    company: () => currentCompany(),
    state: () => editing.state,
    changed: refresh,
  });
  parts.grid = grid;
  const typed = (key, input) => on(input, 'input', () => {
    editing.state[key] = input.value;
    refresh();
  });
  typed('date', date);
  typed('ref', ref);
  typed('memo', memo);
  for (const input of [date, ref, memo]) on(input, 'keydown', (event) => { if (event.key === 'Enter') event.preventDefault(); });
  on(adjusting, 'change', () => { editing.state.adjusting = adjusting.checked; });
  on(parts.tools.querySelector('.entry-add-line'), 'click', () => addLine(grid));
  on(parts.tools.querySelector('.entry-balance'), 'click', balance);
  on(parts.keepButton, 'click', keep);
  on(parts.postButton, 'click', postEntry);
  on(parts.deleteButton, 'click', removeDraft);
  on(parts.copyButton, 'click', copyEntry);
  on(parts.reverseButton, 'click', () => openReverse(editing.entry, { closeEditor: () => closeDialog(dialog()), newEntry }));
  on(parts.closeButton, 'click', closeAsked);
  on(node, 'cancel', (event) => {
    event.preventDefault();
    event.stopImmediatePropagation();
    closeAsked();
  });
  return parts;
}

function fillLists(company) {
  replaceChildren(nodes.accounts, sortedAccounts(company).filter((a) => !a.inactive)
    .map((a) => el('option', { value: acctLabel(a), label: (TYPE[a.type] && TYPE[a.type].label) || '' })));
  const customers = new Map((company.contacts || []).map((contact) => [contact.id, contact.name || '']));
  replaceChildren(nodes.jobs, (company.jobs || []).filter((job) => job.status !== 'done')
    .map((job) => el('option', { value: jobLabelOf(job), label: customers.get(job.customer) || '' })));
}

function drawHead(steel) {
  const labels = ['', 'Account', 'Line memo', steel ? 'Job' : null, 'Debit', 'Credit', ''];
  replaceChildren(nodes.head, labels.filter((label) => label !== null)
    .map((label) => el('th', { class: label === 'Debit' || label === 'Credit' ? 'amount' : null }, label)));
}

// Totals, difference and the problems box, after every keystroke.
function refresh() {
  if (!editing) return;
  const sum = editorTotals(editing.state);
  nodes.debits.textContent = money(sum.debit);
  nodes.credits.textContent = money(sum.credit);
  nodes.difference.textContent = sum.text;
  nodes.difference.className = 'entry-difference ' + (sum.balanced ? 'good' : 'bad');
  drawProblems();
}

function drawProblems() {
  const company = currentCompany();
  const found = !editing.state.posted && linesHaveContent(editing.state) ? editorProblems(company, editing.state) : [];
  nodes.problems.hidden = found.length === 0;
  replaceChildren(nodes.problems, el('strong', null, 'Not ready to post:'), el('ul', null, found.map((text) => el('li', null, text))));
  return found;
}

function drawNote(company, entry) {
  const note = entryNote(company, entry, localTime);
  const tail = entryNoteTail(company, entry);
  replaceChildren(nodes.note, note, tail.reversed ? el('strong', null, tail.reversed) : null, tail.rest);
  nodes.note.hidden = !note;
}

function open(company, entry, editorSeed) {
  if (!nodes || !dialog().contains(nodes.body)) nodes = build();
  const userRole = role();
  editing = { entry, state: editorState(company, editorSeed, { role: userRole }) };
  editing.first = JSON.stringify(editing.state);
  const shown = entry || editorSeed;
  const readOnly = editing.state.posted;
  const buttons = editorButtons(entry);
  nodes.grid.readOnly = readOnly;
  nodes.grid.steel = Boolean(company.steel);
  nodes.title.textContent = editorTitle(editing.state);
  drawNote(company, entry);
  nodes.date.value = editing.state.date;
  nodes.ref.value = editing.state.ref;
  nodes.memo.value = editing.state.memo;
  for (const input of [nodes.date, nodes.ref, nodes.memo]) input.readOnly = readOnly;
  nodes.adjusting.checked = editing.state.adjusting;
  nodes.adjusting.disabled = readOnly;
  nodes.adjustingLabel.hidden = readOnly ? !editing.state.adjusting : !(userRole === 'accountant' || shown.adjusting);
  nodes.tools.hidden = !buttons.lineTools;
  nodes.deleteButton.hidden = !buttons.deleteDraft;
  nodes.reverseButton.hidden = !buttons.reverse;
  nodes.copyButton.hidden = !buttons.copy;
  nodes.keepButton.hidden = !buttons.keep;
  nodes.postButton.hidden = !buttons.post;
  fillLists(company);
  drawHead(nodes.grid.steel);
  drawLines(nodes.grid);
  refresh();
  openDialog(dialog(), { onClose: () => { editing = null; } });
  if (!entry) nodes.date.focus();
  else nodes.closeButton.focus();
}

// Opens the editor on a stored entry of the current company.
export function openEntry(id) {
  const company = currentCompany();
  const entry = company && entryById(company, id);
  if (entry) open(company, entry, entry);
}

// Opens the editor on a new draft, from a seed (date, ref, memo, lines, adjusting) or empty.
export function newEntry(seed = null) {
  const company = currentCompany();
  if (!company) return;
  open(company, null, seed || { date: newEntryDate(state.ui, state.today), lines: [] });
}

function closeEditor() {
  closeDialog(dialog());
}

// Closing with typed changes that were not kept asks first, so nothing is lost by a slip.
function closeAsked() {
  if (!editing || editing.state.posted || JSON.stringify(editing.state) === editing.first) {
    closeEditor();
    return;
  }
  ask({ title: 'Close without keeping?', body: 'What was typed in this entry is not kept.', ok: 'Close it', onOk: closeEditor });
}

function balance() {
  const index = balanceIt(editing.state);
  if (index < 0) {
    toast('It already balances');
    return;
  }
  drawLines(nodes.grid, { line: index, field: 'account' });
  refresh();
}

function readForKeeping() {
  if (!hasContent(editing.state)) {
    toast('Nothing to keep yet');
    return null;
  }
  return readDraft(currentCompany(), editing.state, { forKeeping: true });
}

function keep() {
  const read = readForKeeping();
  if (!read) return;
  const message = 'Draft kept' + (read.unknown.length ? `; ${read.unknown.join(', ')} not in the chart (noted in the line memo)` : '');
  if (change(message, (cycle) => saveDraft(cycle.company, read.draft, cycle.who, cycle.now))) closeEditor();
}

function postEntry() {
  if (!hasContent(editing.state)) {
    toast('Nothing to keep yet');
    return;
  }
  if (drawProblems().length) {
    toast('Not posted: see what is in the way, below the lines');
    return;
  }
  const { draft } = readDraft(currentCompany(), editing.state, { forKeeping: true });
  needWho(() => {
    const done = change((posted) => `Posted as entry ${posted.no}`, (cycle) => {
      const kept = saveDraft(cycle.company, draft, cycle.who, cycle.now);
      return post(cycle.company, kept.id, cycle.who, cycle.now);
    });
    if (done) closeEditor();
  });
}

function removeDraft() {
  const id = editing.entry.id;
  ask({
    title: 'Delete this draft?',
    body: 'It was never posted, so it is not in the books.',
    ok: 'Delete',
    onOk: () => {
      closeEditor();
      change('Draft deleted', (cycle) => deleteDraft(cycle.company, id));
    },
  });
}

function copyEntry() {
  const entry = editing.entry;
  closeEditor();
  newEntry(copySeed(entry, state.today));
}

export { focusBox };
