// The Accounts tab: the chart of accounts as a table typed in place. Each box is kept as it is
// left, one field per change through the engine's account rules (so each lands in the audit
// trail); balances at a chosen date open the account's general ledger.
import { TYPES, money, acctLabel, accountById, addAccount, updateAccount, removeAccount } from '../ledger-engine.js';
import { el, replaceChildren, on, delegate } from './dom.js';
import { registerScreen, storeView, render, onDraw } from './shell.js';
import { state, currentCompany } from './state.js';
import { change } from './change.js';
import { needWho } from './who.js';
import { ask } from './dialog.js';
import { accountRows, nextAccountNumber } from './accounts-list.js';
import { showGL } from './reports.js';

let parts = null;
// The account just added stays in view (even inactive or outside the search) until another tab.
let justAdded = '';

const TEXT_FIELDS = [['num', 'Number', 12], ['name', 'Name', 100]];

function buildBar(container) {
  const search = el('input', { type: 'search', class: 'accounts-search', placeholder: 'Find an account', 'aria-label': 'Find an account' });
  const inactive = el('input', { type: 'checkbox', class: 'accounts-inactive' });
  const asOf = el('input', { type: 'date', class: 'accounts-asof', 'aria-label': 'Balances at' });
  const add = el('button', { type: 'button', class: 'primary accounts-add' }, '+ Account');
  const table = el('div', { class: 'accounts-table-wrap' });
  replaceChildren(container,
    el('div', { class: 'bar' },
      el('h2', { class: 'bar-title' }, 'Chart of accounts'),
      search,
      el('label', { class: 'bar-field' }, inactive, ' Show inactive'),
      el('label', { class: 'bar-field' }, 'Balances at ', asOf),
      el('span', { class: 'bar-end' }, add)),
    table,
    el('p', { class: 'note under-table' }, 'Type in the table: each box is kept as you leave it, and every change is written in the audit trail. An account no entry uses can be removed (✕); one in use is made inactive instead. Click a balance for the account\'s general ledger.'));
  on(search, 'input', () => {
    state.ui.aq = search.value;
    storeView();
    drawTable();
  });
  on(inactive, 'change', () => {
    state.ui.ainactive = inactive.checked;
    storeView();
    drawTable();
  });
  on(asOf, 'change', () => {
    state.ui.aasof = asOf.value === state.today ? '' : asOf.value;
    storeView();
    drawTable();
  });
  on(add, 'click', addOne);
  on(table, 'change', (event) => {
    const node = event.target.closest('[data-field]');
    if (node) keepField(node);
  });
  on(table, 'keydown', (event) => {
    if (event.key === 'Enter' && event.target.matches('input[data-field]:not([type=checkbox])')) {
      event.preventDefault();
      event.target.blur();
    }
  });
  delegate(table, 'click', '[data-gl]', (event, node) => showGL(node.dataset.gl));
  delegate(table, 'click', '[data-remove]', (event, node) => askRemove(node.dataset.remove));
  return { container, search, inactive, asOf, table };
}

function focusKey() {
  const node = document.activeElement;
  if (!node || !parts.table.contains(node) || !node.dataset.field) return null;
  return { id: node.closest('[data-account]').dataset.account, field: node.dataset.field };
}

function restoreFocus(key) {
  if (!key) return;
  const row = parts.table.querySelector(`[data-account="${CSS.escape(key.id)}"]`);
  const node = row && row.querySelector(`[data-field="${key.field}"]`);
  if (node) node.focus();
}

// Keeps one field of one account. It waits for the cursor to settle so the box the user moved
// to gets the cursor back after the table is drawn again.
function keepField(node) {
  const id = node.closest('[data-account]').dataset.account;
  const field = node.dataset.field;
  const value = node.type === 'checkbox' ? node.checked : field === 'type' ? node.value : node.value.trim();
  setTimeout(() => {
    const account = accountById(currentCompany(), id);
    const stored = node.type === 'checkbox' ? Boolean(account && account[field]) : account && account[field];
    if (!account || stored === value) {
      if (account && node.type !== 'checkbox' && node.tagName !== 'SELECT') node.value = account[field];
      return;
    }
    const key = focusKey();
    needWho(() => {
      change(null, (cycle) => updateAccount(cycle.company, id, { [field]: value }, cycle.who, cycle.now));
      restoreFocus(key);
    });
  }, 0);
}

function addOne() {
  needWho(() => {
    let made = null;
    const num = nextAccountNumber(currentCompany());
    const done = change(null, (cycle) => {
      made = addAccount(cycle.company, { num, name: 'New account', type: 'expense' }, cycle.who, cycle.now);
      return made;
    });
    if (!done) return;
    justAdded = made.id;
    Object.assign(state.ui, { tab: 'accts', aq: '' });
    storeView();
    render();
    const name = parts.table.querySelector(`[data-account="${CSS.escape(made.id)}"] [data-field="name"]`);
    if (name) {
      name.scrollIntoView({ block: 'center' });
      name.focus();
      name.select();
    }
  });
}

function askRemove(id) {
  const account = accountById(currentCompany(), id);
  if (!account) return;
  ask({
    title: `Remove ${acctLabel(account)}?`,
    body: 'No entry uses it. The removal is kept in the audit trail.',
    ok: 'Remove',
    onOk: () => needWho(() => change('Account removed', (cycle) => removeAccount(cycle.company, id, cycle.who, cycle.now))),
  });
}

function accountRow(row) {
  const { account, balance, used } = row;
  const textBox = ([field, label, limit]) => el('td', null, el('input', {
    class: 'account-' + field, value: account[field] || '', maxlength: String(limit), 'aria-label': label, dataset: { field }, autocomplete: 'off',
  }));
  const type = el('select', { class: 'account-type', 'aria-label': 'Type', dataset: { field: 'type' } },
    TYPES.map((item) => el('option', { value: item.key, selected: item.key === account.type }, item.label)));
  type.value = account.type;
  const zeroUnused = Math.abs(balance) < 0.005 && !used;
  return el('tr', { class: account.inactive ? 'inactive' : null, dataset: { account: account.id } },
    TEXT_FIELDS.map(textBox),
    el('td', null, type),
    el('td', null, el('input', { class: 'account-desc', value: account.desc || '', maxlength: '200', 'aria-label': 'Description', dataset: { field: 'desc' }, autocomplete: 'off' })),
    el('td', { class: 'center' }, el('input', { type: 'checkbox', class: 'account-inactive', checked: Boolean(account.inactive), 'aria-label': 'Inactive', dataset: { field: 'inactive' } })),
    el('td', { class: 'amount' }, zeroUnused ? '—' : el('button', {
      type: 'button', class: 'link amount' + (balance < 0 ? ' negative' : ''), dataset: { gl: account.id }, title: 'Its general ledger',
    }, money(balance, { paren: true }))),
    el('td', { class: 'center' }, used ? null : el('button', {
      type: 'button', class: 'icon-button', title: 'Remove (no entry uses it)', 'aria-label': 'Remove (no entry uses it)', dataset: { remove: account.id },
    }, '✕')));
}

function drawTable() {
  const company = currentCompany();
  if (!company || !parts) return;
  const asOf = state.ui.aasof || state.today;
  const rows = accountRows(company, state.ui, asOf, justAdded);
  if (!rows.length) {
    replaceChildren(parts.table, el('p', { class: 'empty' }, company.accounts.length
      ? 'No accounts match.'
      : 'No accounts yet: + Account, or bring in a chart of accounts (File, Bring in a spreadsheet).'));
    return;
  }
  replaceChildren(parts.table, el('table', { class: 'accounts-table' },
    el('thead', null, el('tr', null, ['Number', 'Name', 'Type', 'Description', 'Inactive', 'Balance', '']
      .map((label) => el('th', { class: label === 'Balance' ? 'amount' : null }, label)))),
    el('tbody', null, rows.map((row) => row.group
      ? el('tr', { class: 'accounts-group' }, el('td', { colspan: '7' }, row.group))
      : accountRow(row)))));
}

export function renderAccounts(container) {
  if (!parts || parts.container !== container || !container.contains(parts.table)) parts = buildBar(container);
  if (document.activeElement !== parts.search) parts.search.value = state.ui.aq || '';
  parts.inactive.checked = Boolean(state.ui.ainactive);
  parts.asOf.value = state.ui.aasof || state.today;
  drawTable();
}

onDraw(() => {
  if (state.ui.tab !== 'accts') justAdded = '';
});

registerScreen({ tab: 'accts', render: renderAccounts });
