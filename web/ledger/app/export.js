// The File menu's exports: the view on screen as Excel or CSV, and the accountant's workbook.
import { todayISO } from '../ledger-engine.js';
import { state, currentCompany } from './state.js';
import { registerAction } from './shell.js';
import { toast } from './toast.js';
import { download } from './files.js';
import { viewSheet, sheetFile } from './export-view.js';
import { workbookFile } from './export-workbook.js';

// Exports the open tab's sheet; format 'xlsx' or 'csv'. No current company: nothing happens.
export function exportView(format) {
  const company = currentCompany();
  if (!company) return;
  const today = todayISO();
  let sheet;
  let file;
  try {
    sheet = viewSheet(company, state.ui, today);
    file = sheetFile(company, sheet, format, today);
  } catch (error) {
    console.error(error);
    toast(`Could not export this view: ${error?.message || error}`, 7000);
    return;
  }
  download(file.name, file.data, file.type);
  toast(`${sheet.name} saved: ${file.name}`);
}

export function exportWorkbook() {
  const company = currentCompany();
  if (!company) return;
  let file;
  try {
    file = workbookFile(company, state.ui, todayISO());
  } catch (error) {
    console.error(error);
    toast(`Could not write the accountant's workbook: ${error?.message || error}`, 7000);
    return;
  }
  download(file.name, file.data, file.type);
  toast(`The accountant's workbook saved: ${file.name}`, 5000);
}

function wireExport() {
  registerAction('xlsx', () => exportView('xlsx'));
  registerAction('csv', () => exportView('csv'));
  registerAction('cpa', exportWorkbook);
}

wireExport();
