// Cells pasted from a spreadsheet into the entry editor's lines: each row of cells fills one line,
// read by how many cells it has (account, memo, debit, credit and the shorter forms).
import { parseCSV } from '../ledger-sheet.js';
import * as engine from '../ledger-engine.js';
import { emptyLine, amountText } from './editor-lines.js';

const { parseMoney, acctLabel } = engine;

// Whether pasted text is rows of cells rather than text for one box.
export function isCellPaste(text) {
  return /[\t\r\n]/.test(String(text || '').trim());
}

function readable(cell) {
  return cell === '' || !Number.isNaN(parseMoney(cell));
}

// A row's cells as account, memo and amounts, by the number of cells.
export function readPastedRow(cells) {
  const [first = '', second = '', third = '', fourth = ''] = cells;
  if (cells.length >= 4) return { account: first, memo: second, debit: third, credit: fourth };
  if (cells.length === 3) {
    if (readable(second) && readable(third)) return { account: first, memo: '', debit: second, credit: third };
    return { account: first, memo: second, amount: third };
  }
  if (cells.length === 2) return { account: first, memo: '', amount: second };
  return { account: first, memo: '' };
}

function placeAmount(read) {
  const sides = { debit: '', credit: '' };
  const place = (text, natural) => {
    const amount = parseMoney(text);
    if (Number.isNaN(amount)) return;
    if (natural === 'debit' ? amount >= 0 : amount < 0) sides.debit = amountText(Math.abs(amount));
    else sides.credit = amountText(Math.abs(amount));
  };
  if ('amount' in read) place(read.amount, 'debit');
  else {
    place(read.debit, 'debit');
    place(read.credit, 'credit');
  }
  return sides;
}

// Cells copied from a spreadsheet come tab-separated, and amounts in them often hold thousands
// commas ("Rent<tab>1,200.00"), which would outnumber the tabs and make the reader split on commas.
// A first line with any tab is therefore read as tabbed: a leading row of enough tabs decides it
// and is then skipped with the other empty rows.
function asTabbed(text) {
  const firstLine = text.split('\n', 1)[0];
  if (!firstLine.includes('\t')) return text;
  const commas = firstLine.split(',').length - 1;
  return '\t'.repeat(commas + 1) + '\n' + text;
}

// Writes the pasted rows over the state's lines from line `start` down, adding lines as needed.
// Returns how many lines were filled.
export function pasteRows(company, state, start, text) {
  const rows = parseCSV(asTabbed(String(text).trim()))
    .map((row) => row.map((cell) => String(cell).trim()))
    .filter((row) => row.some((cell) => cell !== ''));
  rows.forEach((cells, offset) => {
    const index = start + offset;
    while (state.lines.length <= index) state.lines.push(emptyLine());
    const read = readPastedRow(cells);
    const found = read.account ? engine.findAccount(company, read.account) : null;
    const label = found ? acctLabel(found) : read.account;
    const sides = placeAmount(read);
    state.lines[index] = {
      ...emptyLine(),
      account: label,
      accountId: found ? found.id : '',
      shownAccount: found ? label : '',
      memo: read.memo,
      debit: sides.debit,
      credit: sides.credit,
    };
  });
  return rows.length;
}
