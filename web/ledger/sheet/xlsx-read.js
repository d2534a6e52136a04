// Reads each worksheet's cell values, by position, out of a workbook's bytes. Only values are read:
// no styles, no formulas (a formula cell gives its last worked-out value), no charts.

import { colNum } from './cells.js';
import { utf8Text } from './bytes.js';
import { decodeXml } from './xml.js';
import { NOT_A_WORKBOOK, DAMAGED_WORKBOOK, unzip, unzipSync } from './zip-read.js';

const WORKBOOK = 'xl/workbook.xml';
const RELATIONSHIPS = 'xl/_rels/workbook.xml.rels';
const SHARED_STRINGS = 'xl/sharedStrings.xml';
const WORKSHEET_PART = /^xl\/worksheets\/[^/]+\.xml$/;
// Excel's grid; a reference beyond it can only come from a damaged or hostile file.
const LAST_ROW = 1048576;
const LAST_COLUMN = 16384;

const SHARED_ITEM = /<si(?:\s[^>]*)?(?:\/>|>([\s\S]*?)<\/si>)/g;
const PHONETIC_RUN = /<rPh(?:\s[^>]*)?(?:\/>|>[\s\S]*?<\/rPh>)/g;
const TEXT_ELEMENT = /<t(?:\s[^>]*)?>([\s\S]*?)<\/t>/g;
const ANY_TAG = /<[^>]*>/g;
const VALUE_ELEMENT = /<v(?:\s[^>]*)?>([\s\S]*?)<\/v>/;
const TYPE_ATTRIBUTE = /\st="([^"]*)"/;
const SHEET_ELEMENT = /<sheet\s[^>]*>/g;
const RELATIONSHIP_ELEMENT = /<Relationship\s[^>]*>/g;

function wantedPart(name) {
  return name === WORKBOOK || name === RELATIONSHIPS || name === SHARED_STRINGS || WORKSHEET_PART.test(name);
}

function attribute(tag, pattern) {
  const found = pattern.exec(tag);
  return found ? found[1] : '';
}

// The joined text of every t element, tags removed, references decoded.
function joinedText(xml) {
  let text = '';
  TEXT_ELEMENT.lastIndex = 0;
  for (let found; (found = TEXT_ELEMENT.exec(xml)); ) text += found[1];
  return decodeXml(text.indexOf('<') < 0 ? text : text.replace(ANY_TAG, ''));
}

function sharedStrings(xml) {
  const strings = [];
  SHARED_ITEM.lastIndex = 0;
  for (let found; (found = SHARED_ITEM.exec(xml)); ) {
    strings.push(found[1] ? joinedText(found[1].replace(PHONETIC_RUN, '')) : '');
  }
  return strings;
}

// worksheets/sheet1.xml, xl/worksheets/sheet1.xml and /xl/worksheets/sheet1.xml all name one part.
function partPath(target) {
  let path = target.startsWith('/') ? target.slice(1) : target;
  if (path.startsWith('xl/')) path = path.slice(3);
  return 'xl/' + path;
}

function relationshipTargets(xml) {
  const targets = new Map();
  for (const tag of xml.match(RELATIONSHIP_ELEMENT) || []) {
    targets.set(attribute(tag, /\sId="([^"]*)"/), attribute(tag, /\sTarget="([^"]*)"/));
  }
  return targets;
}

// The value a cell holds, or undefined for a cell that is skipped.
function cellValue(tag, content, shared) {
  const type = attribute(tag, TYPE_ATTRIBUTE);
  if (type === 'inlineStr') return joinedText(content);
  const found = VALUE_ELEMENT.exec(content);
  if (!found || found[1] === '') return undefined;
  const value = found[1];
  switch (type) {
    case 's':
      return shared[Number(value)];
    case 'str':
    case 'e':
      return decodeXml(value);
    case 'b':
      return value.trim() === '1' ? 'TRUE' : 'FALSE';
    default: {
      const number = Number(value);
      // A number cell that holds no number keeps its text rather than becoming NaN.
      return Number.isFinite(number) && value.trim() !== '' ? number : decodeXml(value);
    }
  }
}

function isUpperLetter(code) {
  return code >= 65 && code <= 90;
}

function isDigit(code) {
  return code >= 48 && code <= 57;
}

/** The rows of one worksheet part: every referenced cell put at its row and column. */
export function worksheetRows(xml, shared) {
  const rows = [];
  let at = xml.indexOf('<c r="');
  while (at >= 0) {
    let p = at + 6;
    const lettersStart = p;
    while (isUpperLetter(xml.charCodeAt(p))) p++;
    const digitsStart = p;
    while (isDigit(xml.charCodeAt(p))) p++;
    const tagEnd = xml.indexOf('>', p);
    if (tagEnd < 0) break;
    if (p === digitsStart || digitsStart === lettersStart || xml.charCodeAt(p) !== 34) {
      at = xml.indexOf('<c r="', at + 6);
      continue;
    }
    if (xml.charCodeAt(tagEnd - 1) === 47) {
      at = xml.indexOf('<c r="', tagEnd);
      continue;
    }
    const close = xml.indexOf('</c>', tagEnd);
    if (close < 0) break;
    const value = cellValue(xml.slice(at, tagEnd), xml.slice(tagEnd + 1, close), shared);
    if (value !== undefined && value !== '') {
      const rowNumber = Number(xml.slice(digitsStart, p));
      const column = colNum(xml.slice(lettersStart, digitsStart));
      if (rowNumber < 1 || rowNumber > LAST_ROW || column > LAST_COLUMN) throw new Error(DAMAGED_WORKBOOK);
      while (rows.length < rowNumber) rows.push([]);
      const row = rows[rowNumber - 1];
      while (row.length < column - 1) row.push('');
      row[column - 1] = value;
    }
    at = xml.indexOf('<c r="', close);
  }
  return rows;
}

function partText(parts, name) {
  const bytes = parts.get(name);
  return bytes ? utf8Text(bytes) : '';
}

// The sheets of unzipped parts, in the workbook's tab order.
function sheetsOf(parts) {
  const workbook = partText(parts, WORKBOOK);
  if (workbook === '') throw new Error(NOT_A_WORKBOOK);
  const targets = relationshipTargets(partText(parts, RELATIONSHIPS));
  const shared = sharedStrings(partText(parts, SHARED_STRINGS));
  const sheets = [];
  for (const tag of workbook.match(SHEET_ELEMENT) || []) {
    // Excel binds the relationship prefix to r; other writers may pick another prefix.
    const target = targets.get(attribute(tag, /\s[A-Za-z_][\w.-]*:id="([^"]*)"/));
    if (target === undefined) continue;
    const path = partPath(target);
    if (!WORKSHEET_PART.test(path) || !parts.has(path)) continue;
    sheets.push({ name: decodeXml(attribute(tag, /\sname="([^"]*)"/)), rows: worksheetRows(partText(parts, path), shared) });
  }
  return sheets;
}

/**
 * The workbook's sheets [{ name, rows }] in tab order, once every part is inflated. Cells are text or
 * numbers (dates are Excel day numbers). inflateRaw is as for unzip and may be asynchronous.
 */
export async function readXlsx(bytes, inflateRaw) {
  return sheetsOf(await unzip(bytes, inflateRaw, wantedPart));
}

/** As readXlsx, for a synchronous inflateRaw such as Node's zlib.inflateRawSync. */
export function readXlsxSync(bytes, inflateRaw) {
  return sheetsOf(unzipSync(bytes, inflateRaw, wantedPart));
}
