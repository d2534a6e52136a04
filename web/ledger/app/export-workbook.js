// The accountant's workbook: one Excel workbook of a fiscal year's reports, journals, chart,
// review and audit trail, in a fixed order. Features add their sheets (jobs, aging, 1099) in
// their places through registerWorkbookSheets.
import * as engine from '../ledger-engine.js';
import { writeXlsx, XLSX_TYPE } from '../ledger-sheet.js';
import { periodDates } from './reports-period.js';
import { safeFileName } from './files-name.js';
import { titledTrialBalance } from './reports-make.js';

// Places between the chart of accounts and the review: 8 jobs, 9 aging and contacts, 10 the 1099.
const featureSheets = [];

// fn(company, period) gives a list of sheets (empty when the company has nothing of the kind).
export function registerWorkbookSheets(place, fn) {
  featureSheets.push({ place, fn });
  featureSheets.sort((a, b) => a.place - b.place);
}

// The period: the last fiscal year when the Reports tab shows it, else this fiscal year to today.
export function workbookPeriod(company, ui, today) {
  const { from, to } = periodDates(company, { rperiod: ui.rperiod === 'lastfy' ? 'lastfy' : 'fy' }, today);
  return { from, to };
}

function byDateAndNumber(a, b) {
  if (a.date !== b.date) return a.date < b.date ? -1 : 1;
  return (a.no || 0) - (b.no || 0);
}

function named(sheet, name) {
  return { ...sheet, name };
}

// The workbook's sheets in their order, for the period given.
export function workbookSheets(company, period) {
  const { from, to } = period;
  const posted = company.entries.filter((entry) => entry.status === 'posted');
  const inPeriod = posted.filter((entry) => entry.date >= from && entry.date <= to).sort(byDateAndNumber);
  const adjusting = posted.filter((entry) => entry.adjusting).sort(byDateAndNumber);
  const sheets = [
    engine.reportSheet(titledTrialBalance(company, to)),
    engine.reportSheet(engine.profitLoss(company, from, to, true)),
    engine.reportSheet(engine.balanceSheet(company, to)),
    engine.reportSheet(engine.generalLedger(company, from, to)),
    named(engine.journalSheet(company, inPeriod), 'Journal (posted)'),
    named(engine.journalSheet(company, adjusting), 'Adjusting entries'),
    engine.chartSheet(company, to),
  ];
  for (const { fn } of featureSheets) sheets.push(...(fn(company, period) || []));
  sheets.push(engine.reviewSheet(company), engine.logSheet(company));
  return sheets;
}

// The workbook as a file: { name, data, type, sheets }.
export function workbookFile(company, ui, today) {
  const period = workbookPeriod(company, ui, today);
  const sheets = workbookSheets(company, period);
  const name = safeFileName(`${company.name} books ${period.from} to ${period.to}`) + '.xlsx';
  return { name, data: writeXlsx(sheets), type: XLSX_TYPE, sheets };
}
