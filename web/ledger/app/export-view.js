// "Export this view": the sheet for the open tab and the file it is written as (CSV or Excel).
// Pure; the tabs of later features add their sheets through registerViewSheet and
// registerReportSheet, so this file does not grow with every tab.
import * as engine from '../ledger-engine.js';
import { toCSV, writeXlsx, XLSX_TYPE } from '../ledger-sheet.js';
import { journalEntries } from './journal-list.js';
import { currentReport } from './reports-make.js';
import { safeFileName } from './files-name.js';

const viewSheets = new Map();
const reportSheets = new Map();

// fn(company, ui, today) gives the sheet of a tab's view (or nothing for the journal's).
export function registerViewSheet(tab, fn) {
  viewSheets.set(tab, fn);
}

// fn(company, ui, today, dates) gives the sheet of a report kind shown on the Reports tab.
export function registerReportSheet(kind, fn) {
  reportSheets.set(kind, fn);
}

// The sheet of the report the Reports tab shows for these choices: the same report the tab draws.
export function reportViewSheet(company, ui, today) {
  const { kind, dates, report } = currentReport(company, ui, today);
  const feature = reportSheets.get(kind.key);
  return feature ? feature(company, ui, today, dates) : engine.reportSheet(report);
}

// The journal sheet of what the Journal's filters list, in the reverse of its order.
export function journalViewSheet(company, ui) {
  return engine.journalSheet(company, journalEntries(company, ui).reverse());
}

// The sheet for the open tab (ui.tab); any tab without a sheet of its own exports the journal.
export function viewSheet(company, ui, today) {
  const tab = ui.tab;
  if (viewSheets.has(tab)) {
    const sheet = viewSheets.get(tab)(company, ui, today);
    if (sheet) return sheet;
  }
  if (tab === 'accts') return engine.chartSheet(company, ui.aasof || today);
  if (tab === 'log') return engine.logSheet(company);
  if (tab === 'reports') return reportViewSheet(company, ui, today);
  return journalViewSheet(company, ui);
}

// A sheet as a file: { name, data, type }. format 'csv' gives the byte-order mark and the rows
// with styled cells reduced to their values; 'xlsx' a workbook of that one sheet.
export function sheetFile(company, sheet, format, today) {
  const base = safeFileName(`${company.name} ${sheet.name} ${today}`);
  if (format === 'csv') return { name: base + '.csv', data: '\uFEFF' + toCSV(engine.plain(sheet.rows)), type: 'text/csv' };
  return { name: base + '.xlsx', data: writeXlsx([sheet]), type: XLSX_TYPE };
}
