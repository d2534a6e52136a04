// The Journal tab: its bar of filters, the table of the entries listed (heading row and line rows
// per entry, the first 400 only), the footer, and posting every draft that can post.
import { money, plural, postAll, problems } from '../ledger-engine.js';
import { el, replaceChildren, on, delegate } from './dom.js';
import { registerScreen, storeView } from './shell.js';
import { state, currentCompany } from './state.js';
import { change } from './change.js';
import { needWho } from './who.js';
import { ask } from './dialog.js';
import { toast } from './toast.js';
import { journalPage, warmSearch, JOURNAL_DRAWN } from './journal-list.js';
import { entryHeading, entryLineRows } from './journal-rows.js';
import { fillAccountPicker } from './accounts-pick.js';
import { openEntry, newEntry } from './editor.js';

const STATUSES = [['', 'All'], ['draft', 'Drafts'], ['posted', 'Posted']];
const CHUNK = 25;

let parts = null;

function amountCell(amount, extra = '') {
  return el('td', { class: 'amount ' + extra }, amount ? money(amount) : '');
}

function buildBar(container) {
  const search = el('input', { type: 'search', class: 'journal-search', placeholder: 'Search memo, ref, account, amount', 'aria-label': 'Search memo, ref, account, amount' });
  const from = el('input', { type: 'date', 'aria-label': 'From' });
  const to = el('input', { type: 'date', 'aria-label': 'To' });
  const account = el('select', { class: 'journal-account', 'aria-label': 'Account' });
  const statuses = el('span', { class: 'segments', role: 'group', 'aria-label': 'Status' },
    STATUSES.map(([key, label]) => el('button', { type: 'button', dataset: { status: key } }, label)));
  const postDrafts = el('button', { type: 'button', class: 'journal-post-all' });
  const add = el('button', { type: 'button', class: 'primary journal-new' }, '+ Entry');
  const table = el('div', { class: 'journal-table-wrap' });
  replaceChildren(container,
    el('div', { class: 'bar' },
      el('h2', { class: 'bar-title' }, 'Journal'),
      search,
      el('label', { class: 'bar-field' }, 'From ', from),
      el('label', { class: 'bar-field' }, 'To ', to),
      account, statuses,
      el('span', { class: 'bar-end' }, postDrafts, add)),
    table,
    el('p', { class: 'note under-table' }, 'Click an entry to open it. A draft can be changed or deleted until it is posted; it posts only when its debits equal its credits. A posted entry is never changed: reverse it, and post a corrected one. Paste rows from Excel straight into an entry\'s lines (account, memo, debit, credit).'));

  const filter = (key, value) => {
    state.ui[key] = value;
    storeView();
    drawTable();
  };
  on(search, 'input', () => filter('jq', search.value));
  on(from, 'change', () => filter('jfrom', from.value));
  on(to, 'change', () => filter('jto', to.value));
  on(account, 'change', () => filter('jacct', account.value));
  delegate(statuses, 'click', '[data-status]', (event, button) => {
    filter('jstatus', button.dataset.status);
    drawStatuses();
  });
  on(postDrafts, 'click', postEveryDraft);
  on(add, 'click', () => newEntry());
  delegate(table, 'click', '[data-entry]', (event, node) => openEntry(node.dataset.entry));
  delegate(table, 'keydown', '[data-entry]', (event, node) => {
    if (event.key === 'Enter') openEntry(node.dataset.entry);
  });
  return { container, search, from, to, account, statuses, postDrafts, table };
}

function drawStatuses() {
  for (const button of parts.statuses.querySelectorAll('[data-status]')) {
    const chosen = button.dataset.status === (state.ui.jstatus || '');
    button.classList.toggle('chosen', chosen);
    button.setAttribute('aria-pressed', chosen ? 'true' : 'false');
  }
}

// Fills a box from the choices unless the user is typing in it.
function setBox(box, value) {
  if (document.activeElement !== box) box.value = value || '';
}

function drawBar(company) {
  setBox(parts.search, state.ui.jq);
  setBox(parts.from, state.ui.jfrom);
  setBox(parts.to, state.ui.jto);
  fillAccountPicker(parts.account, company, 'Every account', state.ui.jacct);
  drawStatuses();
  const drafts = company.entries.filter((entry) => entry.status !== 'posted').length;
  parts.postDrafts.hidden = drafts === 0;
  parts.postDrafts.textContent = drafts === 1 ? 'Post the draft' : `Post all ${drafts} drafts`;
}

function tagNode(tag) {
  return el('span', { class: 'tag tag-' + tag.kind, title: tag.hint || null }, tag.text);
}

function numberNode(heading) {
  if (!heading.draft) return heading.number;
  const check = heading.draft.problems.length > 0;
  return el('span', { class: 'tag ' + (check ? 'tag-fail' : 'tag-warn'), title: check ? heading.draft.problems.join(' ') : null }, heading.draft.text);
}

function entryBody(company, entry) {
  const heading = entryHeading(company, entry);
  const struck = heading.struck ? ' struck' : '';
  const head = el('tr', { class: 'entry-head', tabindex: '0' },
    el('td', { class: 'date' }, el('span', { class: struck }, heading.date), el('span', { class: 'narrow-only entry-no' }, numberNode(heading))),
    el('td', { class: 'no wide-only' + struck }, numberNode(heading)),
    el('td', { class: 'ref wide-only' + struck }, heading.ref),
    el('td', { class: 'memo' },
      el('span', { class: 'memo-text' + struck }, heading.memo),
      heading.tags.map(tagNode),
      heading.note ? el('span', { class: 'entry-note' }, ' · ' + heading.note) : null),
    amountCell(heading.debit, struck),
    amountCell(heading.credit, struck));
  const lines = entryLineRows(company, entry).map((line) => el('tr', { class: 'entry-line' },
    el('td'), el('td', { class: 'wide-only' }), el('td', { class: 'wide-only' }),
    el('td', { class: 'line-account' + (line.creditSide ? ' credit-side' : '') },
      el('span', { class: line.unknown ? 'unknown' : null }, line.label),
      line.memo ? ' · ' + line.memo : null),
    amountCell(line.debit),
    amountCell(line.credit)));
  return el('tbody', { class: 'entry', dataset: { entry: entry.id } }, head, lines);
}

function drawTable() {
  const company = currentCompany();
  if (!company || !parts) return;
  const page = journalPage(company, state.ui);
  if (!page.count) {
    replaceChildren(parts.table, el('p', { class: 'empty' }, company.entries.length
      ? 'No entries match.'
      : 'No entries yet: + Entry to type one, or File, Bring in a spreadsheet.'));
    return;
  }
  const footText = plural(page.count, 'entry', 'entries')
    + (page.more ? ` (the first ${JOURNAL_DRAWN} shown; narrow the dates or search)` : '') + ' · posted totals';
  // The entries go in small tables of one column layout, each in a block the browser may leave
  // unlaid while it is off screen, so a long list draws its first screen at once.
  const chunks = [];
  for (let at = 0; at < page.drawn.length; at += CHUNK) {
    chunks.push(el('div', { class: 'journal-chunk' }, el('table', { class: 'journal-table' }, columns(),
      page.drawn.slice(at, at + CHUNK).map((entry) => entryBody(company, entry)))));
  }
  replaceChildren(parts.table,
    el('table', { class: 'journal-table journal-head' }, columns(), el('thead', null, el('tr', null,
      el('th', null, 'Date'), el('th', { class: 'wide-only' }, 'Entry'), el('th', { class: 'wide-only' }, 'Ref'),
      el('th', null, 'Memo / account'), el('th', { class: 'amount' }, 'Debit'), el('th', { class: 'amount' }, 'Credit')))),
    chunks,
    el('div', { class: 'journal-footer' },
      el('span', { class: 'journal-foot' }, footText),
      el('span', { class: 'amount' }, money(page.postedDebit)),
      el('span', { class: 'amount' }, money(page.postedCredit))));
}

function columns() {
  return el('colgroup', null, el('col', { class: 'col-date' }), el('col', { class: 'col-no wide-only' }), el('col', { class: 'col-ref wide-only' }),
    el('col', { class: 'col-memo' }), el('col', { class: 'col-amount' }), el('col', { class: 'col-amount' }));
}

function postEveryDraft() {
  const company = currentCompany();
  if (!company) return;
  const drafts = company.entries.filter((entry) => entry.status !== 'posted');
  const ready = drafts.filter((entry) => problems(company, entry).length === 0).map((entry) => entry.id);
  if (!ready.length) {
    toast('None of the drafts can post yet: open each to see what is in the way', 5000);
    return;
  }
  const staying = drafts.length - ready.length;
  ask({
    title: `Post ${plural(ready.length, 'draft')}?`,
    body: 'Each is numbered and posted in date order'
      + (staying ? `; the ${staying} that do not balance or have something missing stay drafts` : '')
      + '. A posted entry is not changed: it is corrected by reversing it.',
    ok: 'Post them',
    onOk: () => needWho(() => change(
      (result) => {
        const left = staying + result.left.length;
        return `Posted ${result.posted}` + (left ? `; ${left} left as drafts` : '');
      },
      (cycle) => postAll(cycle.company, ready, cycle.who, cycle.now))),
  });
}

// While the page is idle, the search texts of a long journal are made ahead of the first search.
function warmWhenIdle() {
  if (typeof requestIdleCallback !== 'function') return;
  requestIdleCallback((idle) => {
    const company = currentCompany();
    if (company && !warmSearch(company, () => idle.timeRemaining() > 2)) warmWhenIdle();
  });
}

export function renderJournal(container) {
  const company = currentCompany();
  if (!parts || parts.container !== container || !container.contains(parts.table)) parts = buildBar(container);
  drawBar(company);
  drawTable();
  warmWhenIdle();
}

registerScreen({ tab: 'journal', render: renderJournal });
