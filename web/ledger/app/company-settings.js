// The company dialog's rules without the dialog: what it shows for a company or a new set, the
// differences a save writes in the audit trail, and the settings a new set starts with.
import { CHARTS, MONTHS, log, plural } from '../ledger-engine.js';

export const CHART_ORDER = ['personal', 'general', 'fabricator', 'blank'];
export const NAME_LONGEST = 100;

// The dialog's title: an existing company (or null for a new set) and the chart chosen in advance.
export function dialogTitle(company, chosenChart) {
  if (company) return company.kind === 'personal' ? 'These books' : 'This company';
  return chosenChart === 'personal' ? 'Personal finances' : 'New set of books';
}

// "Started 2026-03-01 with a general business's chart. 50 accounts, 3 posted entries."
export function companyNote(company) {
  const label = (CHARTS[company.chart] || CHARTS.general).toLowerCase();
  let posted = 0;
  for (const entry of company.entries) if (entry.status === 'posted') posted += 1;
  return `Started ${String(company.created || '').slice(0, 10)} with ${label}'s chart. `
    + `${plural(company.accounts.length, 'account')}, ${plural(posted, 'posted entry', 'posted entries')}.`;
}

function monthName(month) {
  return MONTHS[(Number(month) || 1) - 1];
}

// What a save would change, in the audit trail's words and order; empty when nothing differs.
// chosen: { name (trimmed), fyStart 1-12, steel }.
export function settingsDifferences(company, chosen) {
  const differences = [];
  if (chosen.name !== company.name) differences.push(`name "${company.name}" to "${chosen.name}"`);
  if (Number(chosen.fyStart) !== Number(company.fyStart)) {
    differences.push(`fiscal year start ${monthName(company.fyStart)} to ${monthName(chosen.fyStart)}`);
  }
  const steel = company.kind === 'personal' ? false : Boolean(chosen.steel);
  if (steel !== Boolean(company.steel)) differences.push(steel ? 'steel layer on' : 'steel layer off');
  return differences;
}

// Sets the chosen settings and logs them when any differs; gives the differences. The kind and
// chart of a company never change; personal books never get the steel layer.
export function applySettings(company, chosen, who, now) {
  const differences = settingsDifferences(company, chosen);
  if (!differences.length) return differences;
  company.name = chosen.name;
  company.fyStart = Number(chosen.fyStart);
  company.steel = company.kind === 'personal' ? false : Boolean(chosen.steel);
  log(company, who, 'settings', '', 'Company settings: ' + differences.join(', '), now);
  return differences;
}

// The settings newCompany gets for a new set: the steel layer only off the personal chart, when
// ticked or for the fabricator's chart.
export function newSettings({ name, chart, fyStart, steel }) {
  return { name, chart, fyStart: Number(fyStart), steel: chart !== 'personal' && (Boolean(steel) || chart === 'fabricator') };
}
