import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { writeXlsx } from '../../../web/ledger/ledger-sheet.js';
import { readSheetFile, readPaste, decodeText, browserInflate, EMPTY, OLD_XLS, NO_INFLATE, NOT_A_SHEET, PASTED } from '../../../web/ledger/app/import-read.js';
import { python } from '../sheet/python.js';

// A chosen file as the browser gives it: a name and its bytes.
function fileOf(name, content) {
  const bytes = typeof content === 'string' ? new TextEncoder().encode(content) : content;
  return new File([bytes], name);
}

async function refusal(promise) {
  try {
    await promise;
  } catch (error) {
    return error.message;
  }
  return 'read without a word';
}

test('readSheetFile reads a CSV file into one sheet named as the file', async () => {
  const sheets = await readSheetFile(fileOf('bank.csv', 'Date,Amount\r\n2026-01-05,"1,250.00"\r\n'));
  assert.deepEqual(sheets, [{ name: 'bank.csv', rows: [['Date', 'Amount'], ['2026-01-05', '1,250.00']] }]);
});

test('readSheetFile refuses what it cannot read with the sentence the dialog shows', async () => {
  const zipBytes = writeXlsx([{ name: 'Chart', rows: [['Number', 'Name']] }]);
  const png = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
  const cases = [
    [fileOf('old books.XLS', 'whatever'), OLD_XLS],
    [fileOf('empty.csv', ''), EMPTY],
    [fileOf('blank lines.csv', '\r\n , \r\n\r\n'), EMPTY],
    [fileOf('photo.png', png), NOT_A_SHEET],
    [fileOf('workbook renamed.csv', zipBytes), NOT_A_SHEET],
    [fileOf('text renamed.xlsx', 'Date,Amount\n'), 'not an Excel workbook (.xlsx)'],
    [fileOf('only blank sheets.xlsx', writeXlsx([{ name: 'A', rows: [] }, { name: 'B', rows: [[''], []] }])), EMPTY],
  ];
  for (const [file, message] of cases) assert.equal(await refusal(readSheetFile(file)), message, file.name);
});

test('readSheetFile says so when the browser cannot inflate a workbook', async () => {
  const file = fileOf('chart.xlsx', writeXlsx([{ name: 'Chart', rows: [['Number']] }]));
  assert.equal(await refusal(readSheetFile(file, null)), NO_INFLATE);
});

test('readSheetFile drops a workbook\'s empty sheets and keeps the others in tab order', async () => {
  const file = fileOf('Books.XLSM', writeXlsx([
    { name: 'Notes', rows: [] },
    { name: 'Chart', rows: [['Number', 'Name'], [1000, 'Checking']] },
    { name: 'Journal', rows: [['Date'], [46027]] },
  ]));
  const sheets = await readSheetFile(file);
  assert.deepEqual(sheets.map((sheet) => sheet.name), ['Chart', 'Journal']);
  assert.deepEqual(sheets[0].rows, [['Number', 'Name'], [1000, 'Checking']]);
});

test('readSheetFile inflates a workbook that openpyxl wrote, through the platform\'s decompression', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'rezova-import-'));
  const path = join(dir, 'journal.xlsx');
  python(`
import sys, openpyxl, datetime
book = openpyxl.Workbook()
sheet = book.active
sheet.title = 'Journal'
sheet.append(['Date', 'Account', 'Debit', 'Credit'])
sheet.append([datetime.date(2026, 1, 5), 'Office supplies', 250.5, None])
sheet.append([datetime.date(2026, 1, 5), 'Checking', None, 250.5])
book.create_sheet('Empty')
book.save(sys.argv[1])
`, [path]);
  assert.ok(browserInflate(), 'this Node has DecompressionStream("deflate-raw")');
  const sheets = await readSheetFile(fileOf('journal.xlsx', readFileSync(path)));
  assert.deepEqual(sheets, [{ name: 'Journal', rows: [['Date', 'Account', 'Debit', 'Credit'], [46027, 'Office supplies', 250.5], [46027, 'Checking', '', 250.5]] }]);
});

test('decodeText reads UTF-8, UTF-16 by its mark, and falls back to Windows-1252 so no letter is lost', () => {
  const utf16 = new Uint8Array([0xff, 0xfe, ...[...'Caf\u00e9\tA'].flatMap((ch) => [ch.charCodeAt(0), 0])]);
  const cases = [
    [new TextEncoder().encode('Café, Zoë'), 'Café, Zoë'],
    [new Uint8Array([0x43, 0x61, 0x66, 0xe9, 0x2c, 0x5a, 0x6f, 0xeb]), 'Café,Zoë'],
    [utf16, 'Caf\u00e9\tA'],
  ];
  for (const [bytes, text] of cases) assert.equal(decodeText(bytes), text);
});

test('readSheetFile reads a tab-separated UTF-16 text file, as Excel saves "Unicode text"', async () => {
  const text = '\ufeffNumber\tName\tType\r\n1000\tCaisse\u00e9\tBank\r\n';
  const bytes = new Uint8Array(2 + text.length * 2 - 2);
  bytes.set([0xff, 0xfe]);
  for (let i = 1; i < text.length; i += 1) bytes.set([text.charCodeAt(i) & 0xff, text.charCodeAt(i) >> 8], i * 2);
  const sheets = await readSheetFile(fileOf('chart.txt', bytes));
  assert.deepEqual(sheets[0].rows, [['Number', 'Name', 'Type'], ['1000', 'Caisse\u00e9', 'Bank']]);
});

test('readPaste reads pasted cells as one tab-separated sheet and ignores blank text', () => {
  assert.deepEqual(readPaste('Account\tBalance\n1000 Checking\t5,000.00\n'), [{ name: PASTED, rows: [['Account', 'Balance'], ['1000 Checking', '5,000.00']] }]);
  assert.deepEqual(readPaste('Account,Balance'), [{ name: PASTED, rows: [['Account', 'Balance']] }]);
  for (const blank of ['', '  \n\t ', null]) assert.equal(readPaste(blank), null);
});
