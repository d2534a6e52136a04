import { test } from 'node:test';
import assert from 'node:assert/strict';
import zlib from 'node:zlib';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { writeXlsx, readXlsxSync, unzipSync, sheetNames, toSerial } from '../../../web/ledger/ledger-sheet.js';
import { pythonJSON } from './python.js';

const inflate = (bytes, maxBytes) => zlib.inflateRawSync(bytes, { maxOutputLength: maxBytes + 1 });
const folder = mkdtempSync(join(tmpdir(), 'rezova-xlsx-'));
let written = 0;

// What openpyxl sees in a workbook we wrote: per sheet its title, frozen pane, widths and cells.
const OPENPYXL_VIEW = `
import openpyxl,json,sys,datetime
wb=openpyxl.load_workbook(sys.argv[1])
out=[]
for ws in wb.worksheets:
    cells=[]
    for row in ws.iter_rows():
        for c in row:
            if c.value is None: continue
            v=c.value
            if isinstance(v,datetime.datetime): v='date:'+v.date().isoformat()
            cells.append([c.coordinate,v,c.number_format,bool(c.font.b)])
    widths={k:d.width for k,d in ws.column_dimensions.items() if d.customWidth}
    out.append({'title':ws.title,'freeze':ws.freeze_panes,'widths':widths,'cells':cells,'maxRow':ws.max_row})
print(json.dumps(out))
`;

function openpyxlView(bytes) {
  const path = join(folder, `written-${++written}.xlsx`);
  writeFileSync(path, bytes);
  return pythonJSON(OPENPYXL_VIEW, [path]);
}

test('openpyxl opens a workbook we wrote and finds the values, formats, widths and frozen rows meant', () => {
  const sheets = [
    {
      name: 'Trial balance',
      rows: [
        [{ v: 'Trial balance', s: 'b' }],
        ['Acme Steel · as of Dec 5, 2026'],
        [],
        [{ v: 'Account', s: 'b' }, { v: 'Debit', s: 'b' }, { v: 'Share', s: 'b' }],
        ['1000 Checking', { v: 1234.5, s: 'money' }, { v: 0.85, s: 'pct' }],
        ['2000 Loan <"bank"> & co', { v: -987.65, s: 'money' }, { v: 0, s: 'pct' }],
        [{ v: 'Total', s: 'b' }, { v: 246.85, s: 'bmoney' }],
      ],
      cols: [44, 15, 0],
      freeze: 4,
    },
    {
      name: 'Journal',
      rows: [
        [{ v: 'Date', s: 'b' }, { v: 'Memo', s: 'b' }, { v: 'Amount', s: 'b' }],
        [{ v: '2026-12-05', s: 'date' }, 'Zürich — 東京 🙂', -12],
        [{ v: '1999-01-31', s: 'date' }, '  leading and trailing  ', 0],
        [{ v: 'not a date', s: 'date' }, 'tab\there', 1e-7],
      ],
      cols: [12, 30],
      freeze: 1,
    },
    { name: 'Plain', rows: [['only text']] },
  ];
  const view = openpyxlView(writeXlsx(sheets));
  assert.deepEqual(
    view.map((sheet) => [sheet.title, sheet.freeze]),
    [
      ['Trial balance', 'A5'],
      ['Journal', 'A2'],
      ['Plain', null],
    ],
  );
  assert.deepEqual(view[0].widths, { A: 44, B: 15, C: 10 });
  assert.deepEqual(view[1].widths, { A: 12, B: 30 });
  assert.deepEqual(view[2].widths, {});
  const money = '#,##0.00;(#,##0.00)';
  assert.deepEqual(view[0].cells, [
    ['A1', 'Trial balance', 'General', true],
    ['A2', 'Acme Steel · as of Dec 5, 2026', 'General', false],
    ['A4', 'Account', 'General', true],
    ['B4', 'Debit', 'General', true],
    ['C4', 'Share', 'General', true],
    ['A5', '1000 Checking', 'General', false],
    ['B5', 1234.5, money, false],
    ['C5', 0.85, '0.00%', false],
    ['A6', '2000 Loan <"bank"> & co', 'General', false],
    ['B6', -987.65, money, false],
    ['C6', 0, '0.00%', false],
    ['A7', 'Total', 'General', true],
    ['B7', 246.85, money, true],
  ]);
  assert.deepEqual(view[1].cells, [
    ['A1', 'Date', 'General', true],
    ['B1', 'Memo', 'General', true],
    ['C1', 'Amount', 'General', true],
    ['A2', 'date:2026-12-05', 'mm-dd-yy', false],
    ['B2', 'Zürich — 東京 🙂', 'General', false],
    ['C2', -12, 'General', false],
    ['A3', 'date:1999-01-31', 'mm-dd-yy', false],
    ['B3', '  leading and trailing  ', 'General', false],
    ['C3', 0, 'General', false],
    ['A4', 'not a date', 'mm-dd-yy', false],
    ['B4', 'tab\there', 'General', false],
    ['C4', 1e-7, 'General', false],
  ]);
});

test('a workbook read back gives the same texts and numbers, dates as day numbers and no styles', () => {
  const rows = [
    ['text', 12.5, { v: -3, s: 'money' }, { v: 4, s: 'bmoney' }, { v: 'bold', s: 'b' }],
    [{ v: '2026-12-05', s: 'date' }, { v: 0.5, s: 'pct' }, true, Infinity, { v: 7, s: 'unknown' }],
  ];
  const [sheet] = readXlsxSync(writeXlsx([{ name: 'Kinds', rows }]), inflate);
  assert.deepEqual(sheet, {
    name: 'Kinds',
    rows: [
      ['text', 12.5, -3, 4, 'bold'],
      [toSerial('2026-12-05'), 0.5, 'true', 'Infinity', 7],
    ],
  });
});

const nameCases = [
  ['a colon and a slash become spaces', [{ name: 'Jobs: 2026/27' }], ['Jobs  2026 27']],
  ['every forbidden character becomes a space and the ends are trimmed', [{ name: '[a\\b?c*d]' }], ['a b c d']],
  ['two sheets named Journal become Journal and Journal 2', [{ name: 'Journal' }, { name: 'Journal' }], ['Journal', 'Journal 2']],
  ['names clash without regard to case', [{ name: 'Review' }, { name: 'REVIEW' }], ['Review', 'REVIEW 2']],
  ['a name of 40 characters is cut to 31', [{ name: 'x'.repeat(40) }], ['x'.repeat(31)]],
  ['a sheet with no name is Sheet and its place', [{ name: 'A' }, {}, { name: '' }], ['A', 'Sheet2', 'Sheet3']],
  ['a name of only forbidden characters is Sheet and its place', [{ name: '///' }], ['Sheet1']],
  ['a long clashing name keeps 28 characters before its number', [{ name: 'y'.repeat(35) }, { name: 'y'.repeat(35) }], ['y'.repeat(31), 'y'.repeat(28) + ' 2']],
  ['a name made unique that is itself taken still ends unique', [{ name: 'Journal 2' }, { name: 'Journal' }, { name: 'Journal' }], ['Journal 2', 'Journal', 'Journal 3']],
];

for (const [name, sheets, expected] of nameCases) {
  test(`sheetNames: ${name}`, () => assert.deepEqual(sheetNames(sheets), expected));
}

test('sheetNames ends unique even when the numbered form comes back to a name already taken', () => {
  const long = 'z'.repeat(28);
  const names = sheetNames([{ name: long + ' 3' }, { name: long }, { name: long }]);
  assert.equal(new Set(names.map((n) => n.toLowerCase())).size, 3);
  assert.deepEqual(names.slice(0, 2), [long + ' 3', long]);
});

test('a hundred and twenty sheets of one name all get unique names Excel accepts', () => {
  const sheets = Array.from({ length: 120 }, () => ({ name: 'Statement of account for customers', rows: [['x']] }));
  const names = sheetNames(sheets);
  assert.equal(new Set(names.map((n) => n.toLowerCase())).size, 120);
  for (const name of names) assert.ok(name.length <= 31, name);
  const titles = openpyxlView(writeXlsx(sheets)).map((sheet) => sheet.title);
  assert.deepEqual(titles, names);
});

// The text of a part of a workbook we wrote.
function part(bytes, name) {
  return new TextDecoder().decode(unzipSync(bytes, inflate).get(name));
}

test('a freeze count of 4 splits below row 4 at A5; no freeze count gives a view with no pane', () => {
  const bytes = writeXlsx([
    { name: 'Frozen', rows: [['a']], freeze: 4 },
    { name: 'Loose', rows: [['a']] },
  ]);
  assert.match(part(bytes, 'xl/worksheets/sheet1.xml'), /<sheetView workbookViewId="0"><pane ySplit="4" topLeftCell="A5" activePane="bottomLeft" state="frozen"\/><\/sheetView>/);
  assert.match(part(bytes, 'xl/worksheets/sheet2.xml'), /<sheetViews><sheetView workbookViewId="0"\/><\/sheetViews>/);
});

test('a styled cell with an empty value writes no cell but its row is still written', () => {
  const xml = part(writeXlsx([{ rows: [['a'], [{ v: '', s: 'b' }, null, ''], ['b']] }]), 'xl/worksheets/sheet1.xml');
  assert.match(xml, /<row r="1"><c r="A1"[^>]*>.*?<\/c><\/row><row r="2"\/><row r="3">/);
});

test('text with XML specials is escaped and reads back; a vertical tab is dropped', () => {
  const bytes = writeXlsx([{ name: 'Fish & <chips>', rows: [['a < b & c', 'line\u000bfeed\u0000', 'keeps\ttab\nand line']] }]);
  assert.match(part(bytes, 'xl/worksheets/sheet1.xml'), /a &lt; b &amp; c/);
  assert.match(part(bytes, 'xl/workbook.xml'), /name="Fish &amp; &lt;chips&gt;"/);
  const [sheet] = readXlsxSync(bytes, inflate);
  assert.deepEqual(sheet, { name: 'Fish & <chips>', rows: [['a < b & c', 'linefeed', 'keeps\ttab\nand line']] });
  assert.deepEqual(openpyxlView(bytes)[0].cells.map((cell) => cell[1]), ['a < b & c', 'linefeed', 'keeps\ttab\nand line']);
});

test('the archive holds the parts in order, all stored, with the fixed content types', () => {
  const bytes = writeXlsx([{ rows: [] }, { rows: [] }]);
  const entries = unzipSync(bytes, () => assert.fail('nothing is deflated'));
  assert.deepEqual([...entries.keys()], [
    '[Content_Types].xml',
    '_rels/.rels',
    'xl/workbook.xml',
    'xl/_rels/workbook.xml.rels',
    'xl/styles.xml',
    'xl/worksheets/sheet1.xml',
    'xl/worksheets/sheet2.xml',
  ]);
  for (const text of [...entries.values()].map((data) => new TextDecoder().decode(data))) {
    assert.ok(text.startsWith('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<'), text.slice(0, 60));
  }
  const rels = part(bytes, 'xl/_rels/workbook.xml.rels');
  assert.match(rels, /Id="rId3" Type="http:\/\/schemas.openxmlformats.org\/officeDocument\/2006\/relationships\/styles" Target="styles.xml"/);
  assert.match(part(bytes, '[Content_Types].xml'), /<Override PartName="\/xl\/worksheets\/sheet2.xml" ContentType="application\/vnd.openxmlformats-officedocument.spreadsheetml.worksheet\+xml"\/>/);
});

test('an empty list of sheets still gives a workbook that opens, with one empty sheet', () => {
  const view = openpyxlView(writeXlsx([]));
  assert.deepEqual(view.map((sheet) => sheet.title), ['Sheet1']);
});

test('a large sheet opens in openpyxl with its last row intact', () => {
  const rows = [[{ v: 'Date', s: 'b' }, { v: 'Memo', s: 'b' }, { v: 'Debit', s: 'b' }]];
  for (let i = 1; i <= 20000; i++) rows.push([{ v: '2026-01-01', s: 'date' }, `line ${i}`, { v: i / 100, s: 'money' }]);
  const view = openpyxlView(writeXlsx([{ name: 'Big', rows, freeze: 1 }]));
  assert.equal(view[0].maxRow, 20001);
  assert.deepEqual(view[0].cells.slice(-3), [
    ['A20001', 'date:2026-01-01', 'mm-dd-yy', false],
    ['B20001', 'line 20000', 'General', false],
    ['C20001', 200, '#,##0.00;(#,##0.00)', false],
  ]);
});
