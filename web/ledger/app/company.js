// The company dialog: starting a set of books, changing a company's settings, deleting its books.
import * as engine from '../ledger-engine.js';
import { byId, el, on, replaceChildren, show } from './dom.js';
import { state, currentCompany } from './state.js';
import { change } from './change.js';
import { registerAction } from './shell.js';
import { openDialog, closeDialog } from './dialog.js';
import { needWho } from './who.js';
import { toast } from './toast.js';
import { confirmBox } from './confirm.js';
import { CHART_ORDER, dialogTitle, companyNote, applySettings, newSettings } from './company-settings.js';

const PERSONAL_HINT = "Your name, or the household's";

// The dialog's subject while it is open: the id of the company edited, or '' for a new set.
let editing = '';

function chosenChart() {
  return byId('co-chart').value;
}

// The steel box and the name's hint follow the chart: personal hides and unticks the box, the
// fabricator's ticks it.
function followChart(personal) {
  show(byId('co-steel-field'), !personal);
  if (personal) byId('co-steel').checked = false;
  byId('co-name').placeholder = !editing && personal ? PERSONAL_HINT : '';
}

// Opens the dialog for an existing company, or for a new set with a chart chosen in advance.
export function openCompany(company, chart = '') {
  editing = company ? company.id : '';
  const personal = company ? company.kind === 'personal' : chart === 'personal';
  byId('co-title').textContent = dialogTitle(company, chart);
  byId('co-name').value = company ? company.name : '';
  replaceChildren(byId('co-fy'), engine.MONTHS.map((month, index) => el('option', { value: String(index + 1) }, month)));
  byId('co-fy').value = String(company ? company.fyStart : 1);
  replaceChildren(byId('co-chart'), CHART_ORDER.map((key) => el('option', { value: key }, engine.CHARTS[key])));
  byId('co-chart').value = CHART_ORDER.includes(chart) ? chart : 'general';
  show(byId('co-chart-field'), !company);
  byId('co-steel').checked = company ? Boolean(company.steel) : chart === 'fabricator';
  followChart(personal);
  const note = byId('co-note');
  note.textContent = company ? companyNote(company) : '';
  show(note, !!company);
  show(byId('co-delete'), !!company);
  byId('co-save').textContent = company ? 'Save' : 'Start the books';
  openDialog('dlg-company', { onClose: () => { editing = ''; } });
  byId('co-name').focus();
}

function saveCompany() {
  const name = byId('co-name').value.trim();
  if (!name) {
    toast('Give the company a name');
    return;
  }
  const chosen = { name, fyStart: Number(byId('co-fy').value), steel: byId('co-steel').checked, chart: chosenChart() };
  const id = editing;
  needWho(() => {
    if (id) saveSettings(id, chosen);
    else startBooks(chosen);
    closeDialog('dlg-company');
  });
}

function saveSettings(id, chosen) {
  change('Saved', ({ books, who, now }) => {
    const company = engine.company(books, id);
    if (!company) throw new Error('These books are no longer here.');
    applySettings(company, chosen, who, now);
  });
}

function startBooks(chosen) {
  change((company) => `Started the books for ${company.name}`, ({ books, who, now }) => {
    const company = engine.newCompany(newSettings(chosen), who, now);
    books.companies.push(company);
    books.current = company.id;
    if (company.chart === 'blank') state.ui.tab = 'accts';
    else Object.assign(state.ui, { tab: 'journal', jstatus: '' });
    return company;
  });
}

function deleteCompany() {
  const company = engine.company(state.books, editing);
  if (!company) return;
  const { id, name } = company;
  confirmBox(`Delete the books of ${name}?`, [
    ['Every account, entry and line of the audit trail of ', el('strong', null, name), ' is taken out of this browser. This cannot be undone here.'],
    'Save a copy first if they may be needed again.',
  ], 'Delete them', () => {
    closeDialog('dlg-company');
    change(`Deleted the books of ${name}`, ({ books }) => {
      books.companies = books.companies.filter((each) => each.id !== id);
      books.current = books.companies.length ? books.companies[0].id : '';
    });
  });
}

function wireCompany() {
  on(byId('co-form'), 'submit', (event) => {
    event.preventDefault();
    saveCompany();
  });
  on(byId('co-cancel'), 'click', () => closeDialog('dlg-company'));
  on(byId('co-delete'), 'click', deleteCompany);
  on(byId('co-chart'), 'change', () => {
    const chart = chosenChart();
    if (chart === 'fabricator') byId('co-steel').checked = true;
    followChart(chart === 'personal');
  });
  registerAction('new-co', () => openCompany(null, 'general'));
  registerAction('new-fab', () => openCompany(null, 'fabricator'));
  registerAction('new-personal', () => openCompany(null, 'personal'));
  registerAction('co-settings', () => openCompany(currentCompany()));
}

wireCompany();
