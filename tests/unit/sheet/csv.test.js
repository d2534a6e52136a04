import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseCSV, toCSV } from '../../../web/ledger/ledger-sheet.js';
import { pythonJSON, python } from './python.js';

const readCases = [
  ['an empty text gives no rows', '', []],
  ['a final line break makes no empty last row', 'a,b\n', [['a', 'b']]],
  ['an empty line between lines is a row with one empty cell', 'a\n\nb', [['a'], [''], ['b']]],
  ['a trailing separator makes an empty last cell', 'a,b,', [['a', 'b', '']]],
  ['a trailing separator before a line break still makes an empty cell', 'a,\n', [['a', '']]],
  ['two quotes inside a quoted cell stand for one', '"say ""hi""",x', [['say "hi"', 'x']]],
  ['a quote inside an unquoted cell is kept', 'ab"c,d', [['ab"c', 'd']]],
  ['characters after a closing quote join the cell', '"ab"cd,e', [['abcd', 'e']]],
  ['a quote never closed takes the rest of the text', 'a,"b\nc,d', [['a', 'b\nc,d']]],
  ['lone CR, CR LF and LF all end rows', 'a\rb\r\nc\nd', [['a'], ['b'], ['c'], ['d']]],
  ['a quoted cell keeps its line breaks and commas', '"x,\r\ny",z\r\n', [['x,\r\ny', 'z']]],
  ['a leading byte-order mark is dropped', '\uFEFFa,b', [['a', 'b']]],
  ['only one byte-order mark is dropped', '\uFEFF\uFEFFa', [['\uFEFFa']]],
  ['a first line of three headings and two tabs takes the tab', 'A\tB\tC\n1,5\t2\t3', [['A', 'B', 'C'], ['1,5', '2', '3']]],
  ['one tab and two commas takes the comma', 'a\tb,c,d', [['a\tb', 'c', 'd']]],
  ['equal counts of tabs and commas take the comma', 'a\tb,c', [['a\tb', 'c']]],
  ['tabs inside quotes count for the separator', '"a\t\tb",c\td', [['a\t\tb,c', 'd']]],
  ['the separator is chosen from the first line only', 'a,b\nc\td\te', [['a', 'b'], ['c\td\te']]],
  ['cells are not trimmed', ' a , b ', [[' a ', ' b ']]],
  ['an empty quoted cell is empty text', '"",x', [['', 'x']]],
  ['an empty quoted cell followed by a quote opens again', '"""",x', [['"', 'x']]],
  ['a lone separator gives two empty cells', ',', [['', '']]],
  ['rows may differ in length', 'a,b,c\nd', [['a', 'b', 'c'], ['d']]],
  ['plain and quoted lines mix under every line break', 'a,b\r"c\nd",e\r\nf,\n\n"g"', [['a', 'b'], ['c\nd', 'e'], ['f', ''], [''], ['g']]],
  ['a quote late in a line is ordinary and the next line is plain again', 'ab"c,d\ne,f', [['ab"c', 'd'], ['e', 'f']]],
  ['a line break alone is one row of one empty cell', '\n', [['']]],
];

for (const [name, text, rows] of readCases) {
  test(`parseCSV: ${name}`, () => assert.deepEqual(parseCSV(text), rows));
}

test('parseCSV reads nothing as no rows', () => {
  assert.deepEqual(parseCSV(undefined), []);
  assert.deepEqual(parseCSV(null), []);
});

test('toCSV writes nothing as an empty list of rows, a single CR LF', () => {
  assert.equal(toCSV(undefined), '\r\n');
  assert.equal(toCSV(null), '\r\n');
});

const writeCases = [
  ['a number is its shortest decimal form', [[1234.5, 20, 0.07]], '1234.5,20,0.07\r\n'],
  ['a text holding a comma is quoted', [['a,b']], '"a,b"\r\n'],
  ['an empty cell is nothing between two commas', [['a', '', 'b'], ['c', null, undefined, 'd']], 'a,,b\r\nc,,,d\r\n'],
  ['leading or trailing white space is quoted', [[' a', 'b ', '\tc', 'd\u00a0']], '" a","b ","\tc","d\u00a0"\r\n'],
  ['quotes are doubled inside quotes', [['say "hi"']], '"say ""hi"""\r\n'],
  ['line breaks inside a cell are quoted', [['a\nb', 'c\rd']], '"a\nb","c\rd"\r\n'],
  ['a styled cell gives its value', [[{ v: 12.5, s: 'money' }, { v: '2026-12-05', s: 'date' }, { v: '', s: 'b' }]], '12.5,2026-12-05,\r\n'],
  ['an empty list of rows is a single CR LF', [], '\r\n'],
  ['an empty row is an empty line', [['a'], [], ['b']], 'a\r\n\r\nb\r\n'],
  ['a tab inside a cell is not quoted', [['a\tb']], 'a\tb\r\n'],
  ['no byte-order mark is written', [['\u00e9']], '\u00e9\r\n'],
];

for (const [name, rows, text] of writeCases) {
  test(`toCSV: ${name}`, () => assert.equal(toCSV(rows), text));
}

const awkward = [
  ['Date', 'Memo', 'Amount'],
  ['2026-12-05', 'Lunch, with "Bob"', '-12.50'],
  ['2026-12-06', 'two\r\nlines', ''],
  ['', ' padded ', '1,234.50'],
  ['\t', 'Zürich — 東京 🙂', '=1+2'],
  [''],
  ['last'],
];

test('parseCSV gives back what toCSV wrote, cell for cell', () => {
  assert.deepEqual(parseCSV(toCSV(awkward)), awkward);
});

test("python's csv module reads what toCSV writes as the same cells", () => {
  const read = pythonJSON(
    'import csv,io,json,sys; print(json.dumps(list(csv.reader(io.StringIO(sys.stdin.read(), newline="")))))',
    [],
    toCSV(awkward),
  );
  // python's reader gives an empty row where we give one empty cell; both mean an empty line.
  assert.deepEqual(
    read,
    awkward.map((row) => (row.length === 1 && row[0] === '' ? [] : row)),
  );
});

test("parseCSV reads what python's csv module writes", () => {
  const rows = [
    ['a', 'b,c', 'd"e'],
    ['multi\nline', ' x ', ''],
    ['\u00e9\u00e8', '1234.5', 'tail'],
  ];
  const text = python(
    'import csv,io,json,sys\nout=io.StringIO()\ncsv.writer(out).writerows(json.loads(sys.stdin.read()))\nsys.stdout.write(out.getvalue())',
    [],
    JSON.stringify(rows),
  );
  assert.deepEqual(parseCSV(text), rows);
});

test('parseCSV reads cells pasted from a spreadsheet as tab-separated rows', () => {
  const pasted = 'Date\tAccount\tDebit\r\n12/5/2026\t1000 · Checking\t"1,200.00"\r\n\t\t\r\n';
  assert.deepEqual(parseCSV(pasted), [
    ['Date', 'Account', 'Debit'],
    ['12/5/2026', '1000 · Checking', '1,200.00'],
    ['', '', ''],
  ]);
});

test('parseCSV reads a million rows and toCSV writes them back the same', () => {
  const count = 1000000;
  const lines = new Array(count);
  for (let i = 0; i < count; i++) lines[i] = `2026-01-${String((i % 28) + 1).padStart(2, '0')},${i},"memo, ${i}",${(i % 997) / 100}`;
  const text = lines.join('\r\n') + '\r\n';
  const rows = parseCSV(text);
  assert.equal(rows.length, count);
  assert.deepEqual(rows[999999], ['2026-01-08', '999999', 'memo, 999999', String((999999 % 997) / 100)]);
  assert.equal(toCSV(rows), text);
});
