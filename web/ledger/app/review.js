// The Review tab: the accountant's review of the set-up and each import, the question dialog,
// and the adjusting entries.
import * as engine from '../ledger-engine.js';
import { byId, el, on, replaceChildren, delegate } from './dom.js';
import { state, role, whoName, currentCompany } from './state.js';
import { change } from './change.js';
import { registerScreen, openTab } from './shell.js';
import { openDialog, closeDialog } from './dialog.js';
import { needWho } from './who.js';
import { localTime } from './time.js';
import { STATUS_TAGS, notesOf, summaryKind, adjustingEntries, importDates } from './review-rows.js';

const strong = (text) => el('strong', null, text);

function explanation() {
  if (role() === 'accountant') {
    return el('p', { class: 'review-about' }, 'You are signed in as the accountant (', strong(whoName()),
      '). Look over each part, open the journal and the reports, then ', strong('Approve'), ' it or ', strong('Ask'),
      ' a question. Correct what needs it with an adjusting entry (+ Entry: they are marked as yours), an account change or a reversal. Then ',
      strong('Save a copy'), ' and send it back.');
  }
  return el('p', { class: 'review-about' }, 'The company\'s accountant reviews how the books were set up and brought in. either ',
    strong('save a copy for the accountant'), ' (a .json file) and send it to them: they open it in Rezova, choose ',
    strong('Accountant (CPA)'), ' as their role, approve or question each part, make their adjusting entries, and send their copy back to open here (it takes the place of this one, so make no changes while they have it); or keep the books in ',
    strong('a shared folder'), ' (File, A shared folder; Chrome or Edge on a computer), on the drive you already share with them, so you both work on the same books.');
}

function statusCell(item) {
  const tag = STATUS_TAGS[item.status] || STATUS_TAGS.waiting;
  return el('td', { class: 'review-status' },
    el('span', { class: `tag tag-${tag.kind}` }, tag.text),
    item.last ? el('div', { class: 'note' }, `${item.last.by}, ${localTime(item.last.at)}`) : null);
}

function notesCell(company, item) {
  const notes = notesOf(company, item.item);
  if (!notes.length) return el('td', { class: 'review-notes' }, '—');
  return el('td', { class: 'review-notes' },
    notes.map((note) => el('div', { class: note.question ? 'review-question' : 'review-approval' }, note.text)));
}

function buttonsCell(item, accountant) {
  const buttons = [];
  if (item.item.startsWith('import:')) buttons.push(el('button', { type: 'button', dataset: { show: item.item } }, 'Show its entries'));
  if (item.item === 'chart') buttons.push(el('button', { type: 'button', dataset: { openChart: '1' } }, 'Open'));
  if (accountant) {
    buttons.push(el('button', { type: 'button', dataset: { ask: item.item } }, 'Ask'),
      el('button', { type: 'button', class: 'primary', dataset: { approve: item.item } }, 'Approve'));
  }
  return el('td', { class: 'review-buttons' }, buttons);
}

function itemsTable(company) {
  const accountant = role() === 'accountant';
  return el('table', { class: 'review-table' },
    el('thead', null, el('tr', null, el('th', null, 'What'), el('th', null, 'Status'), el('th', null, 'The accountant\'s notes'), el('th', null, ''))),
    el('tbody', null, engine.reviewItems(company).map((item) => el('tr', { dataset: { item: item.item } },
      el('td', null, el('strong', null, item.label), el('div', { class: 'note' }, item.detail)),
      statusCell(item), notesCell(company, item), buttonsCell(item, accountant)))));
}

function adjustingPanel(company) {
  const rows = adjustingEntries(company);
  const body = rows.length
    ? el('table', { class: 'review-adjusting' },
      el('thead', null, el('tr', null, ['Date', 'Entry', 'Memo', 'By'].map((h) => el('th', null, h)), el('th', { class: 'amount' }, 'Amount'))),
      el('tbody', null, rows.map(({ entry, amount }) => el('tr', { class: 'clickable', tabindex: '0', dataset: { entry: entry.id } },
        el('td', null, entry.date ? engine.fmtDate(entry.date) : ''),
        el('td', null, entry.status === 'posted' ? String(entry.no) : el('span', { class: 'tag tag-warn' }, 'Draft')),
        el('td', null, entry.memo),
        el('td', null, entry.status === 'posted' ? entry.postedBy : ''),
        el('td', { class: 'amount' }, engine.money(amount))))))
    : el('p', { class: 'muted' }, 'None yet.');
  return el('section', { class: 'review-panel' },
    el('h3', null, 'Adjusting entries ', el('small', { class: 'muted' }, 'posted by the accountant, or marked as adjusting')), body);
}

function render(container) {
  const company = currentCompany();
  const summary = engine.reviewSummary(company);
  replaceChildren(container,
    el('div', { class: 'bar' },
      el('h2', { class: 'bar-title' }, 'The accountant\'s review'),
      el('span', { class: `chip chip-${summaryKind(summary)}`, id: 'review-count' }, `${summary.approved} of ${summary.total} approved`),
      el('span', { class: 'bar-end' },
        el('button', { type: 'button', dataset: { act: 'save' } }, 'Save a copy for the accountant'),
        el('button', { type: 'button', dataset: { act: 'cpa' } }, 'The accountant\'s workbook'))),
    explanation(),
    itemsTable(company),
    adjustingPanel(company),
    el('p', { class: 'note under-table' }, 'The company\'s accountant (a CPA) looks over how the books were set up and brought in, approves each part or asks a question, and corrects what needs it with adjusting entries, account changes or reversals, each kept in the audit trail. An approved part that changes afterwards shows as changed, to look at again.'));
}

function mark(item, status, note) {
  needWho(() => change(status === 'approved' ? 'Approved' : 'Question kept',
    ({ company, who, now }) => engine.review(company, item, status, note, who, role(), now)));
}

let asking = '';

function askQuestion(item) {
  asking = item;
  byId('question-text').value = '';
  openDialog('dlg-question', { onClose: () => { asking = ''; } });
  byId('question-text').focus();
}

function keepQuestion() {
  const note = byId('question-text').value.trim();
  if (!note) return;
  const item = asking;
  closeDialog('dlg-question');
  mark(item, 'question', note);
}

function showEntries(item) {
  const company = currentCompany();
  const { from, to } = importDates(company, item.slice('import:'.length));
  openTab('journal', { jq: '', jacct: '', jstatus: '', jfrom: from, jto: to });
  window.scrollTo(0, 0);
}

// The entry editor belongs to the Journal; it is loaded when first wanted.
async function openEntry(id) {
  const editor = await import('./editor.js');
  editor.openEntry(id);
}

function wireView(view) {
  delegate(view, 'click', '[data-approve]', (event, button) => mark(button.dataset.approve, 'approved', ''));
  delegate(view, 'click', '[data-ask]', (event, button) => askQuestion(button.dataset.ask));
  delegate(view, 'click', '[data-show]', (event, button) => showEntries(button.dataset.show));
  delegate(view, 'click', '[data-open-chart]', () => openTab('accts'));
  delegate(view, 'click', '[data-entry]', (event, row) => openEntry(row.dataset.entry));
  delegate(view, 'keydown', '[data-entry]', (event, row) => {
    if (event.key === 'Enter') openEntry(row.dataset.entry);
  });
}

function wireReview() {
  on(byId('question-form'), 'submit', (event) => {
    event.preventDefault();
    keepQuestion();
  });
  on(byId('question-cancel'), 'click', () => closeDialog('dlg-question'));
  wireView(byId('view-review'));
  registerScreen({ tab: 'review', render: (container) => render(container, state) });
}

wireReview();
