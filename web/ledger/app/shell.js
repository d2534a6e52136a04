// The page shell: the one screen's top bar, tabs, chips and views, and the services screens use.
//
// How a screen plugs in (import from './shell.js' unless noted):
// - registerScreen({ tab, render(container, state), applies?(company, state), view? }): tab is one
//   of TABS' keys; container is the <section id="view-{tab}"> of index.html (or id `view` given:
//   Invoices and Bills share "view-docs"); render builds the view from state.books/state.ui each
//   time it is drawn. A tab's button shows only once a screen is registered for it (and applies).
// - render(): redraws the top bar and the open tab (after a change of `ui` a screen made itself).
// - change(message, fn, {ms}) from './change.js': the change cycle; fn({books, company, who, now})
//   runs one engine operation (or several) on state.books and throws to refuse; see change.js.
// - storeView() (below): keeps a change of `ui` (or of books.current) at once, without the keepers.
// - registerAction(key, fn): the action of every button with data-act="key" (File menu, welcome,
//   screens). A File-menu item stays hidden until its key has an action: no button does nothing.
// - registerChip(order, fn(company, state) -> {text, kind: good|warn|due|plain, title, onclick}|null):
//   chips of the top bar in the order of their numbers (6.1 gives 1..9; the Rezova folder is 6, a
//   shared folder 7).
// - openDialog(dialog, {onClose}), closeDialog(dialog), ask({title, body, ok, cancel, extra, onOk,
//   onClose}), dialogOpen() from './dialog.js'; toast(message, ms) from './toast.js';
//   needWho(action) from './who.js'; el/on/delegate from './dom.js'; state, who, whoName, role from
//   './state.js'; registerKeeper from './keepers.js' (other keepers of the books and the links).
// - index.html has one commented region per screen and per dialog, for markup, and one commented
//   <style> region each: add a screen's markup and styles inside its own region only.
import * as engine from '../ledger-engine.js';
import { byId, el, replaceChildren, show, delegate } from './dom.js';
import { state, store, currentCompany } from './state.js';

export const TABS = [
  ['journal', 'Journal'], ['invoices', 'Invoices'], ['bills', 'Bills'], ['jobs', 'Jobs'], ['bank', 'Banking'],
  ['accts', 'Accounts'], ['reports', 'Reports'], ['review', 'Review'], ['log', 'Audit trail'],
];

const screens = new Map();
const actions = new Map();
const chips = [];
const drawHooks = [];

export function registerScreen(screen) {
  screens.set(screen.tab, screen);
}

// Static buttons of index.html with this key (hidden or disabled until now) come into use.
export function registerAction(key, fn) {
  actions.set(key, fn);
  for (const node of document.querySelectorAll(`[data-act="${key}"][data-gated]`)) {
    node.hidden = false;
    node.disabled = false;
  }
}

export function hasAction(key) {
  return actions.has(key);
}

// Runs the action of a key; a key without an action does nothing.
export function act(key, ...args) {
  const fn = actions.get(key);
  if (fn) fn(...args);
}

export function registerChip(order, fn) {
  chips.push({ order, fn });
  chips.sort((a, b) => a.order - b.order);
}

// A function run at the end of each drawing (the top bar's parts kept by other modules).
export function onDraw(fn) {
  drawHooks.push(fn);
}

// Keeps a change of the choices (a tab, a filter, the current company) at once.
export function storeView() {
  store();
}

// Makes a tab the open one, keeps it and redraws.
export function openTab(tab, uiChanges = {}) {
  Object.assign(state.ui, uiChanges, { tab });
  storeView();
  render();
}

// Whether a tab applies to a company: Invoices and Bills not for personal books, Jobs only with
// the steel layer, and any tab only once its screen is registered.
export function tabApplies(tab, company) {
  const screen = screens.get(tab);
  if (!screen || !company) return false;
  if ((tab === 'invoices' || tab === 'bills') && company.kind === 'personal') return false;
  if (tab === 'jobs' && !company.steel) return false;
  return screen.applies ? screen.applies(company, state) !== false : true;
}

const PERSONAL_HIDDEN_REPORTS = new Set(['arag', 'apag', 't1099']);

export function render() {
  state.today = engine.todayISO();
  const company = currentCompany();
  show(byId('welcome'), !company);
  show(byId('company-bar'), !!company);
  show(byId('tabs'), !!company);
  if (company) {
    if (company.kind === 'personal' && PERSONAL_HIDDEN_REPORTS.has(state.ui.rkind)) state.ui.rkind = 'pl';
    if (!tabApplies(state.ui.tab, company) && state.ui.tab !== 'journal') state.ui.tab = 'journal';
  }
  drawTabs(company);
  drawViews(company);
  drawTopBar();
}

// Redraws only the top bar's changing parts (the picker, the chips, the menu's hints).
export function drawTopBar() {
  const company = currentCompany();
  for (const hook of drawHooks) hook(company);
  if (company) {
    drawPicker(company);
    drawChips(company);
  }
}

function drawTabs(company) {
  for (const button of document.querySelectorAll('#tabs [data-tab]')) {
    const tab = button.dataset.tab;
    const visible = !!company && tabApplies(tab, company);
    button.hidden = !visible;
    const chosen = visible && tab === state.ui.tab;
    button.classList.toggle('chosen', chosen);
    button.setAttribute('aria-selected', chosen ? 'true' : 'false');
  }
}

function viewOf(tab) {
  const screen = screens.get(tab);
  return byId(screen?.view || `view-${tab}`);
}

function drawViews(company) {
  const openView = company ? viewOf(state.ui.tab) : null;
  for (const view of document.querySelectorAll('.view')) view.hidden = view !== openView;
  const screen = screens.get(state.ui.tab);
  if (company && screen && openView) {
    try {
      screen.render(openView, state);
    } catch (error) {
      console.error(error);
      replaceChildren(openView, el('p', { class: 'view-failed' }, `This view could not be drawn: ${error.message}`));
    }
  }
}

function drawPicker(company) {
  const picker = byId('company-pick');
  replaceChildren(picker,
    state.books.companies.map((c) => el('option', { value: c.id, selected: c.id === company.id }, c.name)),
    el('option', { value: '+new' }, '+ New set of books…'));
  picker.value = company.id;
}

function drawChips(company) {
  const row = byId('chips');
  replaceChildren(row);
  for (const { fn } of chips) {
    let chip = null;
    try {
      chip = fn(company, state);
    } catch (error) {
      console.error(error);
    }
    if (!chip) continue;
    const node = el(chip.onclick ? 'button' : 'span', {
      type: chip.onclick ? 'button' : null,
      class: `chip chip-${chip.kind || 'plain'}`,
      id: chip.id || null,
      title: chip.title || null,
      onclick: chip.onclick || null,
    }, chip.text);
    row.append(node);
  }
}

// The company picker: another company becomes current; the last item starts a new set.
export function wirePicker() {
  const picker = byId('company-pick');
  picker.addEventListener('change', () => {
    const value = picker.value;
    if (value === '+new') {
      picker.value = state.books.current;
      act('new-co');
      return;
    }
    if (state.books.companies.some((c) => c.id === value)) {
      state.books.current = value;
      storeView();
      render();
    }
  });
  delegate(byId('tabs'), 'click', '[data-tab]', (event, button) => openTab(button.dataset.tab));
}

// Every element with data-act runs its action on click (menus, welcome, screens).
export function wireActions() {
  delegate(document.body, 'click', '[data-act]', (event, node) => {
    if (node.closest('.file-menu')) closeMenu();
    event.preventDefault();
    act(node.dataset.act);
  });
}

export function closeMenu() {
  const menu = byId('file-menu');
  if (menu) menu.hidden = true;
  byId('file-button')?.setAttribute('aria-expanded', 'false');
}

