// CSV (and pasted tab-separated cells) read into rows of text, and rows written out as CSV.
// The reader never fails: any text gives some rows. The writer always uses the comma.

const QUOTE = 34;
const COMMA = 44;
const TAB = 9;
const LF = 10;
const CR = 13;

// Tab when the first line holds more tabs than commas (quoted ones count too), else comma.
function separatorOf(text) {
  let end = text.indexOf('\n');
  if (end < 0) end = text.length;
  let tabs = 0;
  let commas = 0;
  for (let i = 0; i < end; i++) {
    const code = text.charCodeAt(i);
    if (code === TAB) tabs++;
    else if (code === COMMA) commas++;
  }
  return tabs > commas ? TAB : COMMA;
}

// Walks one row character by character from `start` (quotes allowed anywhere); pushes it onto rows
// and gives the index after its line break, or the text's length at the end.
function walkRow(text, start, separator, rows) {
  const length = text.length;
  const row = [];
  let cell = '';
  let runStart = start; // start of characters not yet copied into `cell`
  let inQuotes = false;
  let i = start;
  while (i < length) {
    const code = text.charCodeAt(i);
    if (inQuotes) {
      if (code === QUOTE) {
        cell += text.slice(runStart, i);
        if (text.charCodeAt(i + 1) === QUOTE) {
          cell += '"';
          i += 2;
        } else {
          inQuotes = false;
          i += 1;
        }
        runStart = i;
      } else {
        i++;
      }
      continue;
    }
    if (code === QUOTE && cell === '' && runStart === i) {
      inQuotes = true;
      i++;
      runStart = i;
    } else if (code === separator) {
      row.push(cell + text.slice(runStart, i));
      cell = '';
      i++;
      runStart = i;
    } else if (code === LF || code === CR) {
      row.push(cell + text.slice(runStart, i));
      rows.push(row);
      return i + (code === CR && text.charCodeAt(i + 1) === LF ? 2 : 1);
    } else {
      i++;
    }
  }
  // At the end of the text the pending cell and row count only when there is something in them.
  cell += text.slice(runStart, length);
  if (cell !== '' || row.length > 0) {
    row.push(cell);
    rows.push(row);
  }
  return length;
}

/** Rows of text cells; a leading byte-order mark is dropped, cells are kept exactly as written. */
export function parseCSV(text) {
  text = text == null ? '' : String(text);
  if (text.charCodeAt(0) === 0xfeff) text = text.slice(1);
  const rows = [];
  if (text === '') return rows;
  const separator = separatorOf(text);
  const separatorText = String.fromCharCode(separator);
  const length = text.length;
  // Lines without a quote are split whole; the next quote and line breaks are looked up lazily.
  let nextQuote = -1;
  let nextLF = -1;
  let nextCR = -1;
  let i = 0;
  while (i < length) {
    if (nextQuote < i && nextQuote !== length) nextQuote = indexOr(text, '"', i, length);
    if (nextLF < i && nextLF !== length) nextLF = indexOr(text, '\n', i, length);
    if (nextCR < i && nextCR !== length) nextCR = indexOr(text, '\r', i, length);
    const lineEnd = nextLF < nextCR ? nextLF : nextCR;
    if (nextQuote < lineEnd) {
      i = walkRow(text, i, separator, rows);
      continue;
    }
    rows.push(text.slice(i, lineEnd).split(separatorText));
    if (lineEnd === length) break;
    i = lineEnd + (lineEnd === nextCR && text.charCodeAt(lineEnd + 1) === LF ? 2 : 1);
  }
  return rows;
}

function indexOr(text, search, from, missing) {
  const found = text.indexOf(search, from);
  return found < 0 ? missing : found;
}

const NEEDS_QUOTES = /["\r\n,]|^\s|\s$/;

// A cell as CSV text: styled cells give their value, numbers their shortest form.
function cellText(cell) {
  if (cell == null) return '';
  if (typeof cell === 'object' && 'v' in cell) cell = cell.v;
  if (cell == null) return '';
  const text = String(cell);
  return NEEDS_QUOTES.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
}

/** Rows as CSV text: commas between cells, CR LF after every row (an empty list is one CR LF). */
export function toCSV(rows) {
  if (rows == null) rows = [];
  const lines = new Array(rows.length);
  for (let r = 0; r < rows.length; r++) {
    const row = rows[r] || [];
    const cells = new Array(row.length);
    for (let c = 0; c < row.length; c++) cells[c] = cellText(row[c]);
    lines[r] = cells.join(',');
  }
  return lines.join('\r\n') + '\r\n';
}
