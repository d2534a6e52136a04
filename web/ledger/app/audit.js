// The Audit trail tab: closing the books through a date and reopening them, then every line of
// the audit trail, newest first, with a search.
import * as engine from '../ledger-engine.js';
import { el, on, replaceChildren } from './dom.js';
import { state, currentCompany } from './state.js';
import { change } from './change.js';
import { registerScreen, storeView } from './shell.js';
import { needWho } from './who.js';
import { toast } from './toast.js';
import { confirmBox } from './confirm.js';
import { localTime } from './time.js';
import { auditLines, linesCaption, actWord, closeDateToOffer, draftsLeftNote } from './audit-lines.js';

let parts = null;

function buildClosing() {
  const closeDate = el('input', { type: 'date', id: 'close-date', 'aria-label': 'Close through' });
  const closeButton = el('button', { type: 'button', class: 'primary', id: 'close-books' }, 'Close through this day');
  const reopenDate = el('input', { type: 'date', id: 'reopen-date', 'aria-label': 'Closed through after reopening', title: 'Leave empty to reopen everything' });
  const reason = el('input', { type: 'text', id: 'reopen-reason', maxlength: '200', 'aria-label': 'Why it is reopened', placeholder: 'Why it is reopened' });
  const reopenButton = el('button', { type: 'button', id: 'reopen-books' }, 'Reopen');
  const stateText = el('small', { class: 'muted', id: 'closed-state' });
  const panel = el('section', { class: 'closing' },
    el('h3', null, 'Closing periods ', stateText),
    el('div', { class: 'closing-parts' },
      el('div', { class: 'closing-part' },
        el('h4', null, 'Close the books'),
        el('p', { class: 'note' }, 'Once a month or year is closed, nothing posts on or before its last day.'),
        el('div', { class: 'closing-row' }, closeDate, closeButton)),
      el('div', { class: 'closing-part' },
        el('h4', null, 'Reopen'),
        el('p', { class: 'note' }, 'Only on purpose, with the reason: it is kept in the log.'),
        el('div', { class: 'closing-row' },
          el('label', { class: 'closing-field' }, 'Closed through after reopening ', reopenDate,
            el('span', { class: 'note' }, 'Leave empty to reopen everything')),
          el('label', { class: 'closing-field' }, 'Why it is reopened ', reason),
          reopenButton))));
  on(closeButton, 'click', closeBooks);
  on(reopenButton, 'click', reopenBooks);
  return { panel, closeDate, closeButton, reopenDate, reason, reopenButton, stateText };
}

function buildLog() {
  const search = el('input', { type: 'search', id: 'log-search', placeholder: 'Search the log', 'aria-label': 'Search the log' });
  const count = el('span', { class: 'bar-end muted', id: 'log-count' });
  const table = el('div', { class: 'log-table-wrap' });
  on(search, 'input', () => {
    state.ui.lq = search.value;
    storeView();
    drawLog(currentCompany());
  });
  return { search, count, table };
}

function build(container) {
  const closing = buildClosing();
  const log = buildLog();
  replaceChildren(container,
    closing.panel,
    el('div', { class: 'bar' }, el('h2', { class: 'bar-title' }, 'Audit trail'), log.search, log.count),
    log.table,
    el('p', { class: 'note under-table' }, 'Every post, reversal, account change, import, close and reopen, with who did it and when. The log is only added to.'));
  return { container, ...closing, ...log };
}

function drawClosing(company) {
  parts.stateText.textContent = company.closedThrough ? `closed through ${engine.fmtDate(company.closedThrough)}` : 'no period closed';
  if (!parts.closeDate.value) parts.closeDate.value = closeDateToOffer(company, state.today);
  parts.reopenButton.disabled = !company.closedThrough;
}

function drawLog(company) {
  const found = auditLines(company, state.ui.lq);
  parts.count.textContent = linesCaption(found);
  if (!found.lines.length) {
    replaceChildren(parts.table, el('p', { class: 'muted' }, 'Nothing matches.'));
    return;
  }
  replaceChildren(parts.table, el('table', { class: 'log-table' },
    el('thead', null, el('tr', null, ['When', 'Who', 'What', 'Details'].map((heading) => el('th', null, heading)))),
    el('tbody', null, found.lines.map((line) => el('tr', null,
      el('td', { class: 'num' }, localTime(line.at)),
      el('td', null, line.by),
      el('td', null, el('span', { class: `tag tag-act act-${line.act}` }, actWord(line.act))),
      el('td', null, line.text))))));
}

function render(container) {
  const company = currentCompany();
  if (!parts || parts.container !== container || !container.contains(parts.panel)) parts = build(container);
  if (document.activeElement !== parts.search) parts.search.value = state.ui.lq || '';
  drawClosing(company);
  drawLog(company);
}

function closeBooks() {
  const date = parts.closeDate.value;
  if (!date) {
    toast('Choose the last day to close');
    return;
  }
  const shown = engine.fmtDate(date);
  confirmBox(`Close the books through ${shown}?`,
    'Nothing can be posted or reversed on or before that day until the period is reopened (on purpose, with a reason, kept in the log).',
    'Close', () => needWho(() => {
      let left = 0;
      const closed = change(`Closed through ${shown}`, ({ company, who, now }) => {
        left = engine.closeThrough(company, date, who, now);
        parts.closeDate.value = '';
      });
      if (closed && left) toast(draftsLeftNote(left), 5000);
    }));
}

function reopenBooks() {
  const reason = parts.reason.value.trim();
  if (!reason) {
    toast('Say why it is reopened: the reason is kept in the log');
    parts.reason.focus();
    return;
  }
  const date = parts.reopenDate.value;
  needWho(() => change(date ? `Now closed through ${engine.fmtDate(date)}` : 'Every period reopened', ({ company, who, now }) => {
    engine.reopen(company, date, reason, who, now);
    parts.reopenDate.value = '';
    parts.reason.value = '';
  }));
}

function wireAudit() {
  registerScreen({ tab: 'log', render });
}

wireAudit();
