// Reading what the user brings to the import dialog into sheets of rows: an Excel workbook, a
// CSV or tab-separated file, or cells pasted from a spreadsheet. A failure is an Error whose
// message finishes the sentence "Could not read {file}: …".
import { parseCSV, readXlsx, inflateRawStream } from '../ledger-sheet.js';

export const NO_INFLATE = 'this browser cannot read Excel files; try a newer Chrome, Edge, Safari or Firefox, or save the sheet as CSV';
export const OLD_XLS = 'the old .xls format: open it in Excel and save it as .xlsx or CSV';
export const EMPTY = 'it is empty';
export const NOT_A_SHEET = 'it is not a spreadsheet; choose an Excel workbook (.xlsx) or a CSV file';

export const PASTED = 'Pasted';

const WORKBOOK_NAME = /\.xls[xm]$/i;
const OLD_WORKBOOK_NAME = /\.xls$/i;

// The browser's raw-deflate decompression as the workbook reader's inflate, or null without it.
export function browserInflate() {
  if (typeof globalThis.DecompressionStream !== 'function') return null;
  try {
    new globalThis.DecompressionStream('deflate-raw');
  } catch {
    return null;
  }
  return inflateRawStream;
}

function hasContent(rows) {
  return rows.some((row) => Array.isArray(row) && row.some((cell) => cell !== '' && cell !== null && cell !== undefined && String(cell).trim() !== ''));
}

// The sheets that hold anything; "it is empty" when none does.
function keptSheets(sheets) {
  const kept = sheets.filter((sheet) => Array.isArray(sheet.rows) && hasContent(sheet.rows));
  if (!kept.length) throw new Error(EMPTY);
  return kept;
}

// A text file's characters: UTF-16 by its byte-order mark, else UTF-8, else (bytes that are
// not UTF-8, as older Excel's CSV saves are) Windows-1252, so no letter turns into a blot.
export function decodeText(bytes) {
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return new TextDecoder('utf-16le').decode(bytes);
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return new TextDecoder('utf-16be').decode(bytes);
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return new TextDecoder('windows-1252').decode(bytes);
  }
}

// A sheet's text, or NOT_A_SHEET for a file with control bytes no sheet's text has (a picture,
// a program, a workbook under another name).
function sheetText(bytes) {
  const text = decodeText(bytes);
  if (/[\u0000-\u0008\u000e-\u001a]/.test(text.slice(0, 65536))) throw new Error(NOT_A_SHEET);
  return text;
}

// The sheets of a chosen file ({ name, arrayBuffer() }): [{ name, rows }], those without rows
// dropped. inflate is the workbook reader's (browserInflate() unless given; null: none).
export async function readSheetFile(file, inflate = browserInflate()) {
  const name = String(file.name || '');
  if (WORKBOOK_NAME.test(name)) {
    if (!inflate) throw new Error(NO_INFLATE);
    const bytes = new Uint8Array(await file.arrayBuffer());
    return keptSheets(await readXlsx(bytes, inflate));
  }
  if (OLD_WORKBOOK_NAME.test(name)) throw new Error(OLD_XLS);
  const text = sheetText(new Uint8Array(await file.arrayBuffer()));
  return keptSheets([{ name, rows: parseCSV(text) }]);
}

// Pasted cells as one sheet, or null for text with nothing in it.
export function readPaste(text) {
  if (typeof text !== 'string' || text.trim() === '') return null;
  return [{ name: PASTED, rows: parseCSV(text) }];
}
