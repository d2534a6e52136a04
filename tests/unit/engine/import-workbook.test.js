import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateRawSync } from 'node:zlib';
import { readXlsxSync } from '../../../web/ledger/sheet/xlsx-read.js';
import { applyImport, importPlan } from '../../../web/ledger/engine/import.js';
import { WHO, NOW, byNumber, generalBooks } from './import-fixtures.js';

// A journal workbook as a person keeps one in Excel: real date cells, numbers, a title row,
// and a check number typed as a number. Written by openpyxl, read back by the program.
const WRITE_JOURNAL = `
import sys, datetime, openpyxl
book = openpyxl.Workbook()
sheet = book.active
sheet.title = 'January'
sheet.append(['Harbor Supply journal, January 2026'])
sheet.append(['Date', 'Check no', 'Memo', 'Account', 'Debit', 'Credit'])
sheet.append([datetime.date(2026, 1, 5), 1042, 'Shop rent', '6500 · Rent', 1850, None])
sheet.append([datetime.date(2026, 1, 5), 1042, None, 'Checking', None, 1850])
sheet.append([datetime.datetime(2026, 1, 9, 9, 30), None, 'Welding gas', 'Shop gases', 212.4, None])
sheet.append([datetime.datetime(2026, 1, 9, 9, 30), None, None, '2100 Credit card', None, 212.4])
book.save(sys.argv[1])
`;

test('a workbook kept in Excel, with date cells and numbers, comes in as the drafts a person expects', () => {
  const folder = mkdtempSync(join(tmpdir(), 'rezova-import-'));
  try {
    const path = join(folder, 'journal.xlsx');
    execFileSync('/usr/bin/python3', ['-c', WRITE_JOURNAL, path]);
    const [sheet] = readXlsxSync(new Uint8Array(readFileSync(path)), inflateRawSync);
    const company = generalBooks();
    const plan = importPlan(company, 'entries', sheet.rows);
    assert.equal(plan.header, 1);
    assert.deepEqual(
      plan.entries.map((entry) => [entry.date, entry.ref, entry.memo, entry.lines.map((line) => [line.text, line.debit, line.credit])]),
      [
        ['2026-01-05', '1042', 'Shop rent', [['6500 · Rent', 1850, 0], ['Checking', 0, 1850]]],
        ['2026-01-09', '', 'Welding gas', [['Shop gases', 212.4, 0], ['2100 Credit card', 0, 212.4]]],
      ],
    );
    assert.deepEqual(plan.unknown.map((each) => each.text), ['Shop gases']);
    const done = applyImport(company, plan, { 'shop gases': { num: '6660', type: 'cogs' } }, WHO, NOW, 'journal.xlsx');
    assert.deepEqual([done.drafts, done.added, done.unbalanced], [2, 1, 0]);
    const gases = byNumber(company, '6660');
    assert.deepEqual([gases.name, gases.type], ['Shop gases', 'cogs']);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
