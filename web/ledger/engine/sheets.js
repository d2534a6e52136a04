// Reports as sheets: the trial balance, general ledger, profit and loss and balance sheet laid out
// as sheet records for the CSV and workbook writers, and plain() for writers that take no styles.
import { amountCell, boldCell, boldMoneyCell, dateCell, headingRow, isStyled, moneyCell, typeLabel } from './sheets.cells.js';

/** The rows with each styled cell replaced by its value, for the CSV writer. */
export function plain(rows) {
  return rows.map((row) => row.map((cell) => (isStyled(cell) ? cell.v : cell)));
}

// Title (bold), sub line, an empty row, then the column headings (bold); the top four rows frozen.
function reportTop(title, sub, headings) {
  return [[boldCell(title)], [sub === undefined || sub === null ? '' : sub], [], headingRow(headings)];
}

function trialBalanceSheet(report) {
  const rows = reportTop(report.title || 'Trial balance', report.sub, ['Number', 'Account', 'Type', 'Debit', 'Credit']);
  for (const row of report.rows) {
    if (!row.debit && !row.credit) continue;
    rows.push([row.num, row.name, typeLabel(row.type), amountCell(row.debit), amountCell(row.credit)]);
  }
  rows.push(['', boldCell('Total'), '', boldMoneyCell(report.debit), boldMoneyCell(report.credit)]);
  return { name: 'Trial balance', rows, cols: [10, 44, 22, 15, 15], freeze: 4 };
}

function generalLedgerSheet(report) {
  const headings = ['Date', 'Entry', 'Ref', 'Memo', 'Debit', 'Credit', 'Balance'];
  const rows = reportTop(report.title || 'General ledger', report.sub, headings);
  for (const account of report.accounts) {
    rows.push([boldCell(account.num ? account.num + ' ' + account.name : account.name)]);
    rows.push(['', '', '', 'Opening balance', '', '', moneyCell(account.opening)]);
    for (const line of account.lines) {
      rows.push([dateCell(line.date), line.no, line.ref, line.memo, amountCell(line.debit), amountCell(line.credit), moneyCell(line.balance)]);
    }
    rows.push(['', '', '', boldCell('Total and closing balance'), boldMoneyCell(account.debit), boldMoneyCell(account.credit), boldMoneyCell(account.closing)]);
    rows.push([]);
  }
  return { name: 'General ledger', rows, cols: [12, 8, 12, 46, 15, 15, 15], freeze: 4 };
}

// Profit and loss, and balance sheet: a label indented three spaces a step, then a cell a column.
function statementSheet(report) {
  const rows = reportTop(report.title, report.sub, ['Account', ...report.cols]);
  for (const row of report.rows) {
    if (row.t === 'gap') {
      rows.push([]);
      continue;
    }
    const number = row.t === 'a' && row.num ? row.num + ' ' : '';
    const label = '   '.repeat(row.indent || 0) + number + row.label;
    const values = row.t === 'h' ? [] : row.v || [];
    if (row.t === 'a') rows.push([label, ...values.map(moneyCell)]);
    else rows.push([boldCell(label), ...values.map(boldMoneyCell)]);
  }
  return { name: report.title, rows, cols: [50, ...report.cols.map(() => 15)], freeze: 4 };
}

/** The sheet of a report: a trial balance marked kind 'tb', a general ledger ('gl'), or 'pl' / 'bs'. */
export function reportSheet(report) {
  if (report.kind === 'tb') return trialBalanceSheet(report);
  if (report.kind === 'gl') return generalLedgerSheet(report);
  return statementSheet(report);
}
