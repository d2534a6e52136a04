// Sheets: CSV, the zip container, Excel workbooks and bank statement files, read and written.
// Gathers the modules of sheet/; pure, so it imports in Node as well as in the page.
import * as csv from './sheet/csv.js';
import * as cells from './sheet/cells.js';
import * as crc from './sheet/crc32.js';
import * as zipRead from './sheet/zip-read.js';
import * as zipWrite from './sheet/zip-write.js';
import * as xlsxRead from './sheet/xlsx-read.js';
import * as xlsxWrite from './sheet/xlsx-write.js';
import * as ofx from './sheet/ofx.js';
import * as inflate from './sheet/inflate.js';

export { parseCSV, toCSV } from './sheet/csv.js';
export { fromSerial, toSerial, colName, colNum } from './sheet/cells.js';
export { crc32 } from './sheet/crc32.js';
export { unzip, unzipSync, NOT_A_WORKBOOK, DAMAGED_WORKBOOK, TOO_LARGE, MAX_UNPACKED_BYTES } from './sheet/zip-read.js';
export { zipStore } from './sheet/zip-write.js';
export { readXlsx, readXlsxSync } from './sheet/xlsx-read.js';
export { writeXlsx, sheetNames } from './sheet/xlsx-write.js';
export { parseOFX, NOT_OFX, NO_STATEMENT } from './sheet/ofx.js';
export { inflateRawStream, canInflateRaw } from './sheet/inflate.js';

/** The saved type of a written workbook. */
export const XLSX_TYPE = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

export const LedgerSheet = Object.freeze({
  parseCSV: csv.parseCSV,
  toCSV: csv.toCSV,
  fromSerial: cells.fromSerial,
  toSerial: cells.toSerial,
  colName: cells.colName,
  colNum: cells.colNum,
  crc32: crc.crc32,
  unzip: zipRead.unzip,
  unzipSync: zipRead.unzipSync,
  zipStore: zipWrite.zipStore,
  readXlsx: xlsxRead.readXlsx,
  readXlsxSync: xlsxRead.readXlsxSync,
  writeXlsx: xlsxWrite.writeXlsx,
  sheetNames: xlsxWrite.sheetNames,
  parseOFX: ofx.parseOFX,
  inflateRawStream: inflate.inflateRawStream,
  canInflateRaw: inflate.canInflateRaw,
  XLSX_TYPE,
});
