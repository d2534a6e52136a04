// Which report the Reports tab shows and how it is made from the period's dates. The report kinds
// of later features register here (addReportKind) with their button, maker and drawing, so the
// tab, the export of the view and the accountant's workbook all ask one place.
import { trialBalance, profitLoss, balanceSheet, generalLedger, words, fmtDate } from '../ledger-engine.js';
import { periodDates } from './reports-period.js';

const kinds = [];

// kind: { key, label(company), business (only for a business), make(company, dates, ui), draw }.
export function addReportKind(kind) {
  const at = kinds.findIndex((known) => known.key === kind.key);
  if (at >= 0) kinds[at] = kind;
  else kinds.push(kind);
}

// The report kinds offered for a company, in the order of their buttons.
export function reportKinds(company) {
  return kinds.filter((kind) => !(kind.business && company.kind === 'personal'));
}

export function reportKind(company, key) {
  const offered = reportKinds(company);
  return offered.find((kind) => kind.key === key) || offered.find((kind) => kind.key === 'pl');
}

// The trial balance with the title and sub line its screens and sheets give it.
export function titledTrialBalance(company, asOf) {
  return { kind: 'tb', title: 'Trial balance', sub: `${company.name} · as of ${fmtDate(asOf)}`, ...trialBalance(company, asOf) };
}

// The report on screen for the ui's choices today: { kind, dates, report }.
export function currentReport(company, ui, today) {
  const kind = reportKind(company, ui.rkind);
  const dates = periodDates(company, ui, today);
  return { kind, dates, report: kind.make(company, dates, ui) };
}

addReportKind({ key: 'tb', label: () => 'Trial balance', make: (company, dates) => titledTrialBalance(company, dates.to) });
addReportKind({ key: 'pl', label: (company) => words(company).pl, make: (company, dates, ui) => profitLoss(company, dates.from, dates.to, { byMonth: Boolean(ui.rmonth) }) });
addReportKind({ key: 'bs', label: (company) => words(company).bs, make: (company, dates) => balanceSheet(company, dates.to) });
addReportKind({
  key: 'gl',
  label: () => 'General ledger',
  make: (company, dates, ui) => generalLedger(company, dates.from, dates.to, ui.racct ? [ui.racct] : undefined),
});
