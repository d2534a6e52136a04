// Writes sheets as the smallest workbook Excel opens without complaint: the sheets, column widths,
// frozen heading rows, a bold font and four number formats. Every part is stored, not deflated.

import { colName, toSerial } from './cells.js';
import { escapeXml } from './xml.js';
import { zipStore } from './zip-write.js';
import {
  DECLARATION,
  MAIN_NS,
  STYLE_INDEX,
  contentTypes,
  packageRelationships,
  styles,
  workbook,
  workbookRelationships,
} from './xlsx-parts.js';

const LONGEST_NAME = 31;
const FORBIDDEN_IN_NAME = /[\\/?*[\]:]/g;
const ISO_SHAPE = /^\d{4}-\d{2}-\d{2}$/;
const DEFAULT_WIDTH = 10;

// The first `length` UTF-16 units of text, never ending on half of a surrogate pair.
function cut(text, length) {
  if (text.length <= length) return text;
  const code = text.charCodeAt(length - 1);
  return text.slice(0, code >= 0xd800 && code <= 0xdbff ? length - 1 : length);
}

// "{first characters} {suffix}", kept within Excel's 31 characters.
function suffixed(name, suffix) {
  return cut(name, Math.min(28, LONGEST_NAME - 1 - String(suffix).length)) + ' ' + suffix;
}

/** The tab names the workbook gets: made safe, cut to 31 characters and unique without regard to case. */
export function sheetNames(sheets) {
  const taken = new Set();
  return sheets.map((sheet, index) => {
    const place = index + 1;
    const given = sheet && sheet.name != null ? String(sheet.name) : '';
    let name = cut((given || 'Sheet' + place).replace(FORBIDDEN_IN_NAME, ' '), LONGEST_NAME).trim();
    if (!name) name = 'Sheet' + place;
    const base = name;
    const tried = new Set();
    while (taken.has(name.toLowerCase()) && !tried.has(name)) {
      tried.add(name);
      name = suffixed(name, place);
    }
    // The rule above can come back to a name already tried; then count up until one is free.
    for (let count = 2; taken.has(name.toLowerCase()); count++) name = suffixed(base, count);
    taken.add(name.toLowerCase());
    return name;
  });
}

function sheetView(freeze) {
  const rows = Math.floor(Number(freeze));
  if (!(rows > 0)) return '<sheetViews><sheetView workbookViewId="0"/></sheetViews>';
  return (
    '<sheetViews><sheetView workbookViewId="0">' +
    `<pane ySplit="${rows}" topLeftCell="A${rows + 1}" activePane="bottomLeft" state="frozen"/>` +
    '</sheetView></sheetViews>'
  );
}

function columns(widths) {
  if (!Array.isArray(widths) || widths.length === 0) return '';
  let xml = '<cols>';
  for (let i = 0; i < widths.length; i++) {
    const width = Number(widths[i]);
    const written = Number.isFinite(width) && width !== 0 ? width : DEFAULT_WIDTH;
    xml += `<col min="${i + 1}" max="${i + 1}" width="${written}" customWidth="1"/>`;
  }
  return xml + '</cols>';
}

// One cell's XML, or '' for an empty cell. `reference` is its column letters and row number.
function cellXml(cell, reference) {
  if (cell == null || cell === '') return '';
  let value = cell;
  let style = '';
  if (typeof cell === 'object' && 'v' in cell) {
    value = cell.v;
    if (value == null || value === '') return '';
    if (Object.hasOwn(STYLE_INDEX, cell.s)) style = ` s="${STYLE_INDEX[cell.s]}"`;
    if (cell.s === 'date' && typeof value === 'string' && ISO_SHAPE.test(value)) {
      return `<c r="${reference}"${style}><v>${toSerial(value)}</v></c>`;
    }
  }
  if (typeof value === 'number' && Number.isFinite(value)) return `<c r="${reference}"${style}><v>${value}</v></c>`;
  return `<c r="${reference}"${style} t="inlineStr"><is><t xml:space="preserve">${escapeXml(String(value))}</t></is></c>`;
}

// Grows a byte buffer as UTF-8 text is added, so a large sheet never becomes one huge string.
function byteWriter() {
  const encoder = new TextEncoder();
  let buffer = new Uint8Array(1 << 16);
  let length = 0;
  return {
    add(text) {
      // UTF-8 takes at most three bytes per UTF-16 unit.
      if (length + text.length * 3 > buffer.length) {
        const grown = new Uint8Array(Math.max(buffer.length * 2, length + text.length * 3));
        grown.set(buffer.subarray(0, length));
        buffer = grown;
      }
      length += encoder.encodeInto(text, buffer.subarray(length)).written;
    },
    bytes: () => buffer.subarray(0, length),
  };
}

const ROWS_PER_PIECE = 512;

/** One worksheet part, as UTF-8 bytes, for a sheet record { rows, cols, freeze }. */
export function worksheet(sheet) {
  const rows = (sheet && sheet.rows) || [];
  const letters = [];
  const out = byteWriter();
  out.add(DECLARATION + `<worksheet xmlns="${MAIN_NS}">` + sheetView(sheet && sheet.freeze) + columns(sheet && sheet.cols) + '<sheetData>');
  let piece = '';
  for (let r = 0; r < rows.length; r++) {
    const row = rows[r] || [];
    const number = r + 1;
    let cells = '';
    for (let c = 0; c < row.length; c++) {
      if (row[c] == null || row[c] === '') continue;
      const column = letters[c] || (letters[c] = colName(c + 1));
      cells += cellXml(row[c], column + number);
    }
    piece += cells ? `<row r="${number}">${cells}</row>` : `<row r="${number}"/>`;
    if (r % ROWS_PER_PIECE === ROWS_PER_PIECE - 1) {
      out.add(piece);
      piece = '';
    }
  }
  out.add(piece + '</sheetData></worksheet>');
  return out.bytes();
}

/**
 * The workbook's bytes (save as application/vnd.openxmlformats-officedocument.spreadsheetml.sheet).
 * An empty list gives one empty sheet, since Excel opens no workbook without one.
 */
export function writeXlsx(sheets) {
  const list = Array.isArray(sheets) && sheets.length > 0 ? sheets : [{ name: 'Sheet1', rows: [] }];
  const names = sheetNames(list);
  const files = [
    { name: '[Content_Types].xml', data: contentTypes(list.length) },
    { name: '_rels/.rels', data: packageRelationships() },
    { name: 'xl/workbook.xml', data: workbook(names) },
    { name: 'xl/_rels/workbook.xml.rels', data: workbookRelationships(list.length) },
    { name: 'xl/styles.xml', data: styles() },
  ];
  list.forEach((sheet, index) => files.push({ name: `xl/worksheets/sheet${index + 1}.xml`, data: worksheet(sheet) }));
  return zipStore(files);
}
