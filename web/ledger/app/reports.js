// The Reports tab: the bar of report buttons, period, dates, month-by-month and account choices,
// and the report drawn under it. Clicks in a report open an account's general ledger or a
// ledger line's entry; showGL is how other screens open one account's ledger.
import { accountById } from '../ledger-engine.js';
import { el, replaceChildren, on, delegate } from './dom.js';
import { registerScreen, storeView, render, hasAction } from './shell.js';
import { state, currentCompany } from './state.js';
import { openEntry } from './editor.js';
import { fillAccountPicker } from './accounts-pick.js';
import { periodOptions, looksAtDate, typedDates, chosenPeriod, glChanges } from './reports-period.js';
import { reportKinds, reportKind, currentReport, addReportKind } from './reports-make.js';
import { drawTrialBalance, drawRowsReport } from './reports-draw.js';
import { drawGeneralLedger } from './reports-ledger.js';

const UNDER_EVERY = 'Posted entries only; drafts are not in the books until they post. Income and expense accounts count from the start of the fiscal year; earlier years\' net income is carried into retained earnings, as closing the year would. Click an account for its general ledger, and a general ledger line for its entry.';

const DRAWINGS = { tb: drawTrialBalance, pl: drawRowsReport, bs: drawRowsReport, gl: drawGeneralLedger };

let parts = null;

// Opens the Reports tab on one account's general ledger, from anywhere.
export function showGL(accountId) {
  Object.assign(state.ui, glChanges(state.ui, accountId));
  storeView();
  render();
  window.scrollTo(0, 0);
}

function choose(changes) {
  Object.assign(state.ui, changes);
  storeView();
  drawAll();
}

function buildBar(container) {
  const kinds = el('span', { class: 'segments report-kinds', role: 'group', 'aria-label': 'Report' });
  const period = el('select', { class: 'report-period', 'aria-label': 'Period' });
  const from = el('input', { type: 'date', class: 'report-from' });
  const to = el('input', { type: 'date', class: 'report-to' });
  const fromLabel = el('label', { class: 'bar-field report-from-label' }, el('span', null, 'From'), ' ', from);
  const toWord = el('span', null, 'To');
  const toLabel = el('label', { class: 'bar-field' }, toWord, ' ', to);
  const months = el('input', { type: 'checkbox', class: 'report-months-box' });
  const monthsLabel = el('label', { class: 'bar-field' }, months, ' Month by month');
  const account = el('select', { class: 'report-account', 'aria-label': 'Account' });
  const exports = el('span', { class: 'bar-end' },
    [['xlsx', 'Excel'], ['csv', 'CSV'], ['print', 'Print']].map(([key, label]) => el('button', { type: 'button', dataset: { act: key } }, label)));
  const frame = el('div', { class: 'report-frame' });
  replaceChildren(container,
    el('div', { class: 'bar' }, kinds, period, fromLabel, toLabel, monthsLabel, account, exports),
    frame,
    el('p', { class: 'note under-table' }, UNDER_EVERY));
  delegate(kinds, 'click', '[data-kind]', (event, button) => choose({ rkind: button.dataset.kind }));
  on(period, 'change', () => choose(chosenPeriod(period.value, { from: from.value, to: to.value })));
  const typed = () => choose(typedDates(reportKind(currentCompany(), state.ui.rkind).key, from.value, to.value));
  on(from, 'change', typed);
  on(to, 'change', typed);
  on(months, 'change', () => choose({ rmonth: months.checked }));
  on(account, 'change', () => choose({ racct: account.value }));
  delegate(frame, 'click', '[data-entry], [data-gl]', (event, node) => {
    if (event.target.closest('input, select, textarea')) return;
    if (node.dataset.entry) openEntry(node.dataset.entry);
    else if (node.dataset.gl) showGL(node.dataset.gl);
  });
  delegate(frame, 'keydown', '[data-entry]', (event, node) => {
    if (event.key === 'Enter') openEntry(node.dataset.entry);
  });
  return { container, kinds, period, from, to, fromLabel, toWord, months, monthsLabel, account, exports, frame };
}

function drawBar(company, kind, dates) {
  replaceChildren(parts.kinds, reportKinds(company).map((offered) => el('button', {
    type: 'button',
    class: offered.key === kind.key ? 'chosen' : null,
    'aria-pressed': offered.key === kind.key ? 'true' : 'false',
    dataset: { kind: offered.key },
  }, offered.label(company))));
  const atDate = looksAtDate(kind.key);
  replaceChildren(parts.period, periodOptions(kind.key).map((option) => el('option', { value: option.key }, option.label)));
  parts.period.value = dates.period;
  parts.fromLabel.hidden = atDate;
  parts.toWord.textContent = atDate ? 'As of' : 'To';
  parts.from.setAttribute('aria-label', 'From');
  parts.to.setAttribute('aria-label', atDate ? 'As of' : 'To');
  parts.from.value = dates.from;
  parts.to.value = dates.to;
  parts.monthsLabel.hidden = kind.key !== 'pl';
  parts.months.checked = Boolean(state.ui.rmonth);
  parts.account.hidden = kind.key !== 'gl';
  if (kind.key === 'gl') fillAccountPicker(parts.account, company, 'Every account with activity', state.ui.racct);
  for (const button of parts.exports.querySelectorAll('[data-act]')) button.hidden = !hasAction(button.dataset.act);
}

function drawAll() {
  const company = currentCompany();
  if (!company || !parts) return;
  if (state.ui.racct && !accountById(company, state.ui.racct)) state.ui.racct = '';
  const shown = currentReport(company, state.ui, state.today);
  drawBar(company, shown.kind, shown.dates);
  const draw = shown.kind.draw || DRAWINGS[shown.kind.key];
  replaceChildren(parts.frame, draw(shown.report, company));
}

export function renderReports(container) {
  if (!parts || parts.container !== container || !container.contains(parts.frame)) parts = buildBar(container);
  drawAll();
}

registerScreen({ tab: 'reports', render: renderReports });

export { addReportKind };
