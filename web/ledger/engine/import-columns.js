// Finding a sheet's heading row and matching its columns to the fields of a kind of sheet; a
// company keeps the matches the user settled on, by the layout of the headings, for next time.
import { isRecord } from './fields.js';
import { fieldsOf, headingOf, isHeading, str } from './import-fields.js';

const rowsOf = (rows) => (Array.isArray(rows) ? rows : []);
const cellsOf = (row) => (Array.isArray(row) ? row : []);

// The heading row (from 0): of the first ten rows, the one with the most text cells a field of
// the kind finds (at least two, the first on a tie); else the first row with anything in it, or 0.
export function findHeader(kind, rows) {
  const fields = fieldsOf(kind);
  const list = rowsOf(rows);
  let best = 0;
  let bestCount = 0;
  for (let index = 0; index < Math.min(10, list.length); index += 1) {
    let count = 0;
    for (const cell of cellsOf(list[index])) {
      if (typeof cell === 'string' && isHeading(fields, headingOf(cell))) count += 1;
    }
    if (count > bestCount) {
      best = index;
      bestCount = count;
    }
  }
  if (bestCount >= 2) return best;
  const first = list.findIndex((row) => cellsOf(row).some((cell) => str(cell) !== ''));
  return first < 0 ? 0 : first;
}

// The layout's key in `maps`: the kind, then "|" and each heading of the heading row.
export function layoutSignature(kind, rows, header) {
  const headings = cellsOf(rowsOf(rows)[header]).map(headingOf);
  return String(kind) + headings.map((heading) => '|' + heading).join('');
}

function copyColumns(cols) {
  const copy = {};
  for (const key of Object.keys(cols)) {
    if (Number.isInteger(cols[key])) copy[key] = cols[key];
  }
  return copy;
}

// Column matches { field key: column from 0 }: those the company kept for this layout, else
// each field in order takes the first free column whose heading its rule finds.
export function guessColumns(company, kind, rows, header) {
  const maps = company && isRecord(company.maps) ? company.maps : undefined;
  const signature = layoutSignature(kind, rows, header);
  if (maps && Object.hasOwn(maps, signature) && isRecord(maps[signature]) && isRecord(maps[signature].cols)) {
    return copyColumns(maps[signature].cols);
  }
  const headings = cellsOf(rowsOf(rows)[header]).map(headingOf);
  const taken = new Set();
  const cols = {};
  for (const each of fieldsOf(kind)) {
    const column = headings.findIndex((heading, index) => heading !== '' && !taken.has(index) && each.heading.test(heading));
    if (column >= 0) {
      cols[each.key] = column;
      taken.add(column);
    }
  }
  return cols;
}

// Keeps the heading row and a copy of the matches under the layout's signature (changes `maps`).
export function rememberColumns(company, kind, rows, header, cols) {
  if (!isRecord(company.maps)) company.maps = {};
  const kept = { header: Number(header) || 0, cols: copyColumns(isRecord(cols) ? cols : {}) };
  company.maps[layoutSignature(kind, rows, header)] = kept;
}

// The column a field is matched to, or -1 when it has none.
export function columnOf(cols, key) {
  const column = cols && Object.hasOwn(cols, key) ? cols[key] : -1;
  return Number.isInteger(column) && column >= 0 ? column : -1;
}
