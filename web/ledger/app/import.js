// The "Bring in a spreadsheet" dialog: a workbook, a CSV file or pasted cells read into sheets,
// the kind guessed, the column and account matches shown and changeable, the plan previewed,
// and then carried out as one change, in slices with progress so a long sheet never freezes
// the page. Nothing reaches the books before the main button is pressed.
import * as engine from '../ledger-engine.js';
import { byId, el, on, delegate, replaceChildren, show, setText } from './dom.js';
import { state, currentCompany } from './state.js';
import { changeAsync } from './change.js';
import { registerAction, act } from './shell.js';
import { openDialog, closeDialog } from './dialog.js';
import { needWho } from './who.js';
import { toast } from './toast.js';
import { fillAccountPicker } from './accounts-pick.js';
import { guessKind } from './import-guess.js';
import { readSheetFile, readPaste } from './import-read.js';
import { NO_SHEET, defaultOpeningDate, defaultRegister, doneMessage, mainButton, matchOf, sheetChoices } from './import-view.js';
import { drawColumns, drawPreview, drawProgress, drawSummary, drawUnknown, segments } from './import-draw.js';
import { buildImportDialog } from './import-dialog.js';

const A_PASTE = 'a paste';

// The dialog's state while it is open (see openImport for the first values).
const st = {};
// Moves on at every new plan, so an older plan still being worked out is dropped.
let generation = 0;
let busy = false;
let parts = null;

function reset() {
  Object.assign(st, {
    name: '', sheets: [], sheet: 0, kind: 'entries', header: null, cols: null,
    regAcct: undefined, date: undefined, flip: false, match: Object.create(null), plan: null,
  });
}

function forget({ header = true, cols = true, match = false } = {}) {
  if (header) st.header = null;
  if (cols) st.cols = null;
  if (match) st.match = Object.create(null);
}

function chosenSheet() {
  return st.sheets[st.sheet] || null;
}

// Draws everything from the state and works out a new plan.
function refresh() {
  const company = currentCompany();
  const sheet = chosenSheet();
  generation += 1;
  st.plan = null;
  setText(parts.fileName, st.name === A_PASTE ? 'pasted cells' : st.name || 'none chosen');
  show(parts.sheetField, st.sheets.length >= 2);
  replaceChildren(parts.sheetPick, sheetChoices(st.sheets).map((label, index) => el('option', { value: String(index) }, label)));
  parts.sheetPick.value = String(st.sheet);
  parts.kindPick.value = st.kind;
  if (!sheet || !company) {
    if (document.activeElement !== parts.headerBox) parts.headerBox.value = '';
    for (const node of [parts.needs, parts.columns, parts.unknown, parts.preview]) replaceChildren(node);
    show(parts.columnsField, false);
    replaceChildren(parts.summary, el('p', null, segments(NO_SHEET)));
    drawButton();
    return;
  }
  if (st.header === null) st.header = engine.findHeader(st.kind, sheet.rows);
  if (st.cols === null) st.cols = engine.guessColumns(company, st.kind, sheet.rows, st.header);
  if (document.activeElement !== parts.headerBox) parts.headerBox.value = String(st.header + 1);
  drawNeeds(company);
  show(parts.columnsField, true);
  drawColumns(parts.columns, sheet, st.kind, st.header, st.cols);
  replan(company, sheet);
}

function drawNeeds(company) {
  if (st.kind === 'register') {
    if (st.regAcct === undefined) st.regAcct = defaultRegister(company);
    const pick = el('select', { class: 'import-register', 'aria-label': 'The register of' });
    fillAccountPicker(pick, company, 'Choose the account', st.regAcct);
    st.regAcct = pick.value;
    replaceChildren(parts.needs,
      el('label', { class: 'field' }, 'The register of', pick),
      el('p', { class: 'note' }, 'Each row is one side of an entry; this account is the other.'),
      el('label', { class: 'import-check' },
        el('input', { type: 'checkbox', class: 'import-flip', checked: st.flip }), ' In the Amount column, money out is positive'));
  } else if (st.kind === 'opening') {
    if (st.date === undefined) st.date = defaultOpeningDate(company, engine.todayISO());
    replaceChildren(parts.needs,
      el('label', { class: 'field' }, 'The balances are as of', el('input', { type: 'date', class: 'import-date', value: st.date })),
      el('p', { class: 'note' }, 'Usually the last day before the books start in Rezova.'),
      el('p', { class: 'note' }, 'A Balance column is read in each account\'s own sense (assets as debits, liabilities and equity as credits). Whatever does not balance goes to Opening balance equity, to move to the right accounts.'));
  } else {
    replaceChildren(parts.needs);
  }
}

function settings() {
  return { header: st.header, cols: st.cols, regAcct: st.regAcct || '', date: st.date || '', flip: st.flip };
}

// Works the plan out in slices, with progress; a newer plan started meanwhile drops this one.
async function replan(company, sheet) {
  const mine = generation;
  const total = Math.max(0, sheet.rows.length - st.header - 1);
  replaceChildren(parts.unknown);
  replaceChildren(parts.preview);
  drawButton();
  const dropped = new Error('dropped');
  const pause = () => (mine === generation ? new Promise((resolve) => setTimeout(resolve, 0)) : Promise.reject(dropped));
  const onProgress = (done) => drawProgress(parts.summary, `Reading the sheet… ${done.toLocaleString('en-US')} of ${total.toLocaleString('en-US')} rows`, done, total);
  let plan;
  try {
    plan = await engine.importPlanAsync(company, st.kind, sheet.rows, settings(), { onProgress, pause });
  } catch (error) {
    if (error === dropped) return;
    throw error;
  }
  if (mine !== generation) return;
  st.plan = plan;
  drawPlan(company);
}

function drawPlan(company) {
  drawSummary(parts.summary, st.plan);
  drawUnknown(parts.unknown, st.plan, st.match, company);
  drawPreview(parts.preview, st.plan);
  drawButton();
}

function drawButton() {
  const button = mainButton(st.plan);
  parts.bringIn.textContent = st.plan ? button.label : st.kind === 'accounts' ? 'Add the accounts' : 'Bring in the entries as drafts';
  parts.bringIn.disabled = busy || !button.enabled;
}

// The unknown accounts' table as the user left it, into st.match.
function readUnknown() {
  for (const row of parts.unknown.querySelectorAll('tr[data-key]')) {
    const value = (selector) => row.querySelector(selector).value;
    st.match[row.dataset.key] = matchOf(value('.import-match'), value('.import-new-num'), value('.import-new-name'), value('.import-new-type'));
  }
}

async function readFile(file) {
  let sheets;
  try {
    sheets = await readSheetFile(file);
  } catch (error) {
    toast(`Could not read ${file.name}: ${error?.message || error}`, 7000);
    return;
  }
  Object.assign(st, { name: file.name, sheets, sheet: 0 });
  forget({ match: true });
  parts.pasteBox.value = '';
  st.kind = guessKind(sheets[0].rows, st.kind);
  refresh();
}

function readPasted() {
  const sheets = readPaste(parts.pasteBox.value);
  if (!sheets) return;
  Object.assign(st, { name: A_PASTE, sheets, sheet: 0 });
  forget({ match: true });
  st.kind = guessKind(sheets[0].rows, st.kind);
  refresh();
}

// While the plan is carried out nothing in the dialog can be changed, and it cannot be closed.
function setBusy(on) {
  busy = on;
  parts.body.disabled = on;
  parts.cancel.disabled = on;
  drawButton();
}

function bringIn() {
  const plan = st.plan;
  const sheet = chosenSheet();
  if (busy || !plan || !sheet || !mainButton(plan).enabled) return;
  readUnknown();
  const file = st.name || A_PASTE;
  const matches = st.match;
  needWho(async () => {
    setBusy(true);
    const total = plan.kind === 'accounts' ? plan.items.length : plan.entries.length;
    const onProgress = (done) => drawProgress(parts.summary, `Bringing it in… ${done.toLocaleString('en-US')} of ${total.toLocaleString('en-US')}`, done, total);
    onProgress(0);
    parts.summary.scrollIntoView({ block: 'nearest' });
    const done = await changeAsync((result) => doneMessage(plan.kind, result), async ({ company, who, now }) => {
      if (!company) throw new Error('These books are no longer here.');
      engine.rememberColumns(company, plan.kind, sheet.rows, plan.header, plan.cols);
      const result = await engine.applyImportAsync(company, plan, matches, who, now, file, { onProgress });
      if (plan.kind === 'accounts') state.ui.tab = 'accts';
      else Object.assign(state.ui, { tab: 'journal', jstatus: 'draft', jq: '', jfrom: '', jto: '', jacct: '' });
      return result;
    }, { ms: plan.kind === 'accounts' ? undefined : 6000 });
    setBusy(false);
    if (done) closeDialog(parts.dialog);
    else drawPlan(currentCompany());
  });
}

function wire() {
  const { dialog } = parts;
  // Escape must not close the dialog while the books are being changed.
  on(dialog, 'cancel', (event) => {
    if (!busy) return;
    event.preventDefault();
    event.stopImmediatePropagation();
  });
  on(dialog, 'close', () => {
    if (busy) dialog.showModal();
  });
  on(parts.chooseButton, 'click', () => parts.filePicker.click());
  on(parts.filePicker, 'change', () => {
    const file = parts.filePicker.files && parts.filePicker.files[0];
    parts.filePicker.value = '';
    if (file) readFile(file);
  });
  on(parts.pasteBox, 'input', readPasted);
  on(parts.sheetPick, 'change', () => {
    st.sheet = Number(parts.sheetPick.value) || 0;
    forget({ match: true });
    st.kind = guessKind(chosenSheet().rows, st.kind);
    refresh();
  });
  on(parts.kindPick, 'change', () => {
    st.kind = parts.kindPick.value;
    forget();
    refresh();
  });
  on(parts.headerBox, 'input', () => {
    const row = Math.trunc(Number(parts.headerBox.value)) || 1;
    st.header = Math.min(Math.max(row, 1), 50) - 1;
    forget({ header: false });
    refresh();
  });
  delegate(parts.columns, 'change', 'select[data-field]', (event, select) => {
    st.cols = { ...st.cols, [select.dataset.field]: Number(select.value) };
    refresh();
  });
  delegate(parts.needs, 'change', '.import-register', (event, select) => {
    st.regAcct = select.value;
    refresh();
  });
  delegate(parts.needs, 'change', '.import-flip', (event, box) => {
    st.flip = box.checked;
    refresh();
  });
  delegate(parts.needs, 'change', '.import-date', (event, box) => {
    st.date = box.value;
    refresh();
  });
  delegate(parts.unknown, 'input', 'input, select', readUnknown);
  delegate(parts.unknown, 'change', '.import-match', () => {
    readUnknown();
    drawPlan(currentCompany());
  });
  on(parts.cancel, 'click', () => {
    if (!busy) closeDialog(dialog);
  });
  on(parts.bringIn, 'click', bringIn);
}

export function openImport() {
  if (!parts) {
    parts = buildImportDialog(byId('dlg-import'));
    wire();
  }
  reset();
  parts.pasteBox.value = '';
  openDialog(parts.dialog, { onClose: () => { generation += 1; reset(); } });
  refresh();
  parts.chooseButton.focus();
}

registerAction('import', () => {
  if (!currentCompany()) {
    toast('Start the books first (a company), then bring in its spreadsheets');
    act('new-co');
    return;
  }
  openImport();
});
