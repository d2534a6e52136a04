import { test } from 'node:test';
import assert from 'node:assert/strict';
import zlib from 'node:zlib';
import { readFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { readXlsx, readXlsxSync, zipStore, inflateRawStream, toSerial, NOT_A_WORKBOOK, DAMAGED_WORKBOOK } from '../../../web/ledger/ledger-sheet.js';
import { python } from './python.js';

const inflate = (bytes, maxBytes) => zlib.inflateRawSync(bytes, { maxOutputLength: maxBytes + 1 });
const folder = mkdtempSync(join(tmpdir(), 'rezova-read-'));

// openpyxl (Debian's) writes a workbook of several sheets with inline strings, dates, booleans, gaps
// and a hidden sheet; the first sheet's strings are then moved into a shared-strings part, one of them
// as rich text (runs), and every part is deflated.
const OPENPYXL_WRITER = `
import openpyxl,datetime,sys,zipfile,re
from xml.sax.saxutils import escape
path=sys.argv[1]
wb=openpyxl.Workbook()
ws=wb.active
ws.title='Journal'
ws.append(['Date','Memo','Debit','Credit'])
ws.append([datetime.date(2026,12,5),'Steel <plate> & "bolts"',1234.5,None])
ws.append([datetime.datetime(2026,12,6,15,30),'Zürich — 東京',None,-0.07])
ws['B5']='after a gap row'
ws['E5']=0
ws['F5']=True
ws['G5']=False
ws['H5']='=1+2'
ws['A6']='RICHTEXT'
ws['A7']='  spaced  '
ws['A8']=12345678901234.5
ws['A9']=1e-9
second=wb.create_sheet('Ledger & Co')
second['C3']='third column, third row'
second['A1']='inline one'
second['B1']=-5
hidden=wb.create_sheet('Hidden')
hidden.sheet_state='hidden'
hidden['A1']='still read'
wb.create_sheet('Empty')
wb.save(path+'.tmp')
src=zipfile.ZipFile(path+'.tmp')
strings=[]
def shared(m):
    strings.append(m.group(3))
    return '<c r="%s"%s t="s"><v>%d</v></c>'%(m.group(1),m.group(2),len(strings)-1)
parts={}
for name in src.namelist():
    parts[name]=src.read(name)
sheet1=re.sub(r'<c r="([A-Z]+[0-9]+)"([^>]*?) t="inlineStr"><is><t[^>]*>(.*?)</t></is></c>',shared,parts['xl/worksheets/sheet1.xml'].decode())
assert strings, 'openpyxl wrote no inline strings to move'
parts['xl/worksheets/sheet1.xml']=sheet1.encode()
runs='<r><t xml:space="preserve">plain </t></r><r><rPr><b/><sz val="11"/></rPr><t>bold</t></r><r><t xml:space="preserve"> tail</t></r>'
items=''.join(runs if t=='RICHTEXT' else '<si><t xml:space="preserve">%s</t></si>'%t for t in strings).replace(runs,'<si>'+runs+'</si>')
parts['xl/sharedStrings.xml']=('<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">%s</sst>'%(len(strings),len(strings),items)).encode()
parts['xl/_rels/workbook.xml.rels']=parts['xl/_rels/workbook.xml.rels'].decode().replace('</Relationships>','<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>').encode()
parts['[Content_Types].xml']=parts['[Content_Types].xml'].decode().replace('</Types>','<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>').encode()
out=zipfile.ZipFile(path,'w',zipfile.ZIP_DEFLATED)
for name,data in parts.items(): out.writestr(name,data)
out.close()
check=openpyxl.load_workbook(path)
assert check['Journal']['A6'].value=='plain bold tail', check['Journal']['A6'].value
assert check['Journal']['B2'].value=='Steel <plate> & "bolts"'
`;

function openpyxlWorkbook() {
  const path = join(folder, 'openpyxl.xlsx');
  python(OPENPYXL_WRITER, [path]);
  return readFileSync(path);
}

const expected = [
  {
    name: 'Journal',
    rows: [
      ['Date', 'Memo', 'Debit', 'Credit'],
      [toSerial('2026-12-05'), 'Steel <plate> & "bolts"', 1234.5],
      [toSerial('2026-12-06') + 0.6458333333333334, 'Zürich — 東京', '', -0.07],
      [],
      ['', 'after a gap row', '', '', 0, 'TRUE', 'FALSE'],
      ['plain bold tail'],
      ['  spaced  '],
      [12345678901234.5],
      [1e-9],
    ],
  },
  { name: 'Ledger & Co', rows: [['inline one', -5], [], ['', '', 'third column, third row']] },
  { name: 'Hidden', rows: [['still read']] },
  { name: 'Empty', rows: [] },
];

test('a workbook openpyxl wrote reads back cell by cell', () => {
  const bytes = openpyxlWorkbook();
  const sheets = readXlsxSync(bytes, inflate);
  assert.deepEqual(sheets.map((sheet) => sheet.name), expected.map((sheet) => sheet.name));
  for (const [index, sheet] of sheets.entries()) {
    assert.equal(sheet.rows.length, expected[index].rows.length, sheet.name);
    for (const [r, row] of sheet.rows.entries()) {
      const want = expected[index].rows[r];
      assert.equal(row.length, want.length, `${sheet.name} row ${r + 1}`);
      for (const [c, cell] of row.entries()) {
        if (typeof want[c] === 'number') assert.ok(Math.abs(cell - want[c]) < 1e-9, `${sheet.name} ${r + 1}:${c + 1} ${cell}`);
        else assert.equal(cell, want[c], `${sheet.name} ${r + 1}:${c + 1}`);
      }
    }
  }
});

test('readXlsx with the platform stream inflate gives what readXlsxSync gives', async () => {
  const bytes = openpyxlWorkbook();
  assert.deepEqual(await readXlsx(bytes, inflateRawStream), readXlsxSync(bytes, inflate));
});

const NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"';

// A workbook made by hand: sheets is [[name, target, worksheet xml]] (a null xml leaves the part out).
function handmade(sheets, sharedStrings, options = {}) {
  const files = [
    {
      name: 'xl/workbook.xml',
      data: options.workbook ?? `<workbook ${NS} xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>` +
        sheets.map(([name], i) => `<sheet name="${name}" sheetId="${i + 1}" r:id="rId${i + 1}"/>`).join('') + '</sheets></workbook>',
    },
    {
      name: 'xl/_rels/workbook.xml.rels',
      data: '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
        sheets.map(([, target], i) => `<Relationship Id="rId${i + 1}" Type="x" Target="${target}"/>`).join('') + '</Relationships>',
    },
  ];
  if (sharedStrings !== undefined) files.push({ name: 'xl/sharedStrings.xml', data: `<sst ${NS}>${sharedStrings}</sst>` });
  sheets.forEach(([, target, xml]) => {
    if (xml !== null) files.push({ name: 'xl/' + target.replace(/^\/?(xl\/)?/, ''), data: `<worksheet ${NS}><sheetData>${xml}</sheetData></worksheet>` });
  });
  return zipStore(files);
}

const rowsOf = (xml, shared) => readXlsxSync(handmade([['S', 'worksheets/sheet1.xml', xml]], shared), inflate)[0].rows;

const cellCases = [
  ['a sheet whose first used row is 3 reads as two empty rows first', '<row r="3"><c r="A3"><v>1</v></c></row>', [[], [], [1]]],
  ['a row whose first cell is C reads as two empty text cells first', '<row r="1"><c r="C1"><v>7</v></c></row>', [['', '', 7]]],
  ['cells in any order go to their places', '<c r="B2"><v>4</v></c><c r="A1"><v>1</v></c><c r="A2"><v>3</v></c>', [[1], [3, 4]]],
  ['a later cell at the same place replaces an earlier one', '<c r="A1"><v>1</v></c><c r="A1"><v>2</v></c>', [[2]]],
  ['a boolean 1 is TRUE and 0 is FALSE', '<c r="A1" t="b"><v>1</v></c><c r="B1" t="b"><v>0</v></c>', [['TRUE', 'FALSE']]],
  ['an error cell reads as its text', '<c r="A1" t="e"><v>#N/A</v></c>', [['#N/A']]],
  ['a formula gives its last worked-out value', '<c r="A1"><f>1+2</f><v>3</v></c><c r="B1" t="str"><f>A1&amp;"x"</f><v>3x</v></c>', [[3, '3x']]],
  ['a formula without a value is skipped', '<c r="A1"><f>1+2</f></c><c r="B1"><v>5</v></c>', [['', 5]]],
  ['the number 0 is kept and an empty value skipped', '<c r="A1"><v>0</v></c><c r="B1"><v></v></c><c r="C1"><v>1</v></c>', [[0, '', 1]]],
  ['a self-closing cell is skipped', '<c r="A1" s="3"/><c r="B1"><v>2</v></c>', [['', 2]]],
  ['a cell without a reference is not read', '<c t="str"><v>lost</v></c><c r="B1"><v>2</v></c>', [['', 2]]],
  ['a cell with another attribute before its reference is not read', '<c s="1" r="A1"><v>lost</v></c><c r="B1"><v>2</v></c>', [['', 2]]],
  ['a lower-case reference is not read', '<c r="a1"><v>lost</v></c><c r="B1"><v>2</v></c>', [['', 2]]],
  ['a number with an exponent reads as that number', '<c r="A1"><v>1.5E+3</v></c><c r="B1"><v>-2e-2</v></c>', [[1500, -0.02]]],
  ['a type attribute anywhere in the tag counts', '<c r="A1" s="2" t="str" cm="1"><v>text &amp; more</v></c>', [['text & more']]],
  ['inline string runs are joined and decoded', '<c r="A1" t="inlineStr"><is><r><t>a &lt;</t></r><r><t xml:space="preserve"> b</t></r></is></c>', [['a < b']]],
  ['an inline string with no text is skipped', '<c r="A1" t="inlineStr"><is><t></t></is></c><c r="B1"><v>1</v></c>', [['', 1]]],
  ['the escape Excel writes for a control character stays literal', '<c r="A1" t="inlineStr"><is><t>a_x000B_b</t></is></c>', [['a_x000B_b']]],
  ['character references are decoded once', '<c r="A1" t="str"><v>&amp;lt; &#60; &#x3C; &#38;amp; &quot;&apos;</v></c>', [['&lt; < < &amp; "\'']]],
  ['a reference beyond the last code point stays as written', '<c r="A1" t="str"><v>&#x110000; &#99999999;</v></c>', [['&#x110000; &#99999999;']]],
  ['a number cell that holds no number keeps its text', '<c r="A1"><v>n/a</v></c>', [['n/a']]],
];

for (const [name, xml, rows] of cellCases) {
  test(`readXlsx: ${name}`, () => assert.deepEqual(rowsOf(xml), rows));
}

test('shared strings are numbered in order, runs joined, phonetic runs dropped, empty items kept', () => {
  const shared =
    '<si><t>zero</t></si>' +
    '<si><r><rPr><b/></rPr><t>on</t></r><r><t>e</t></r><rPh sb="0" eb="1"><t>ワン</t></rPh></si>' +
    '<si/>' +
    '<si><t xml:space="preserve"> three &amp; </t></si>';
  const xml = '<c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c><c r="E1" t="s"><v>9</v></c><c r="F1" t="s"/>';
  assert.deepEqual(rowsOf(xml, shared), [['zero', 'one', '', ' three & ']]);
});

test('relationship targets name the part with or without /xl/ in front', () => {
  const sheets = readXlsxSync(
    handmade([
      ['One', 'worksheets/sheet1.xml', '<c r="A1"><v>1</v></c>'],
      ['Two', 'xl/worksheets/sheet2.xml', '<c r="A1"><v>2</v></c>'],
      ['Three', '/xl/worksheets/sheet3.xml', '<c r="A1"><v>3</v></c>'],
    ]),
    inflate,
  );
  assert.deepEqual(sheets, [
    { name: 'One', rows: [[1]] },
    { name: 'Two', rows: [[2]] },
    { name: 'Three', rows: [[3]] },
  ]);
});

test('a sheet whose part is missing, or lies outside the worksheets folder, is left out', () => {
  const sheets = readXlsxSync(
    handmade([
      ['Gone', 'worksheets/sheet1.xml', null],
      ['Chart', 'chartsheets/sheet1.xml', '<c r="A1"><v>1</v></c>'],
      ['Deep', 'worksheets/sub/sheet3.xml', '<c r="A1"><v>1</v></c>'],
      ['Kept', 'worksheets/sheet4.xml', '<c r="A1"><v>4</v></c>'],
    ]),
    inflate,
  );
  assert.deepEqual(sheets, [{ name: 'Kept', rows: [[4]] }]);
});

test('a workbook without its workbook part is not a workbook', () => {
  const bytes = zipStore([{ name: 'xl/worksheets/sheet1.xml', data: '<worksheet/>' }]);
  assert.throws(() => readXlsxSync(bytes, inflate), { message: NOT_A_WORKBOOK });
  const odt = zipStore([{ name: 'content.xml', data: '<office:document-content/>' }]);
  assert.throws(() => readXlsxSync(odt, inflate), { message: NOT_A_WORKBOOK });
});

test('a cell placed beyond the sheet grid Excel has is a damaged workbook, not a huge allocation', () => {
  assert.throws(() => rowsOf('<c r="A99999999999"><v>1</v></c>'), { message: DAMAGED_WORKBOOK });
  assert.throws(() => rowsOf('<c r="ZZZZZZ1"><v>1</v></c>'), { message: DAMAGED_WORKBOOK });
  assert.throws(() => rowsOf('<c r="A0"><v>1</v></c>'), { message: DAMAGED_WORKBOOK });
});

test('entity tricks in a document type are never expanded', () => {
  let doctype = '<!DOCTYPE sst [<!ENTITY lol0 "lol">';
  for (let i = 1; i < 10; i++) doctype += `<!ENTITY lol${i} "${`&lol${i - 1};`.repeat(10)}">`;
  doctype += '<!ENTITY file SYSTEM "file:///etc/passwd">]>';
  const files = [
    { name: 'xl/workbook.xml', data: `<workbook ${NS}><sheets><sheet name="&lol9;" r:id="rId1"/></sheets></workbook>` },
    { name: 'xl/_rels/workbook.xml.rels', data: '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>' },
    { name: 'xl/sharedStrings.xml', data: `<?xml version="1.0"?>${doctype}<sst><si><t>&lol9;</t></si><si><t>&file;</t></si></sst>` },
    { name: 'xl/worksheets/sheet1.xml', data: `${doctype}<worksheet><sheetData><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="str"><v>&lol9;</v></c></sheetData></worksheet>` },
  ];
  const started = Date.now();
  const [sheet] = readXlsxSync(zipStore(files), inflate);
  assert.ok(Date.now() - started < 1000);
  assert.deepEqual(sheet, { name: '&lol9;', rows: [['&lol9;', '&file;', '&lol9;']] });
});

test('a hundred thousand rows of openpyxl write-only output read in well under the test’s time', () => {
  const path = join(folder, 'big.xlsx');
  python(
    `import openpyxl,sys,datetime
wb=openpyxl.Workbook(write_only=True)
ws=wb.create_sheet('Big')
d=datetime.date(2026,1,1)
for i in range(100000): ws.append([d,'memo %d'%i,i/100.0,None,'x'])
wb.save(sys.argv[1])`,
    [path],
  );
  const [sheet] = readXlsxSync(readFileSync(path), inflate);
  assert.equal(sheet.rows.length, 100000);
  assert.deepEqual(sheet.rows[99999], [toSerial('2026-01-01'), 'memo 99999', 999.99, '', 'x']);
});
