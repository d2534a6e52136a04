// Random bytes, random cuts and random byte flips of valid files, fed to every reader. Seeded, so a
// failure names the seed and case that reproduce it; the only failures allowed are the documented ones.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import zlib from 'node:zlib';
import { readFileSync, readdirSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  parseCSV,
  toCSV,
  parseOFX,
  readXlsx,
  readXlsxSync,
  unzipSync,
  writeXlsx,
  inflateRawStream,
  NOT_A_WORKBOOK,
  DAMAGED_WORKBOOK,
  TOO_LARGE,
  NOT_OFX,
  NO_STATEMENT,
} from '../../../web/ledger/ledger-sheet.js';
import { python } from './python.js';

const SEED = Number(process.env.FUZZ_SEED || 20261205);
const inflate = (bytes, maxBytes) => zlib.inflateRawSync(bytes, { maxOutputLength: maxBytes + 1 });

function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function randomBytes(next, length) {
  const bytes = new Uint8Array(length);
  for (let i = 0; i < length; i++) bytes[i] = Math.floor(next() * 256);
  return bytes;
}

// A copy of bytes cut short, or with a few bytes changed, or both.
function damaged(next, bytes) {
  const copy = Uint8Array.from(bytes.subarray(0, next() < 0.5 ? Math.floor(next() * bytes.length) : bytes.length));
  const flips = next() < 0.7 ? 1 + Math.floor(next() * 8) : 0;
  for (let i = 0; i < flips && copy.length > 0; i++) copy[Math.floor(next() * copy.length)] = Math.floor(next() * 256);
  return copy;
}

// Messages zlib and the platform stream give for data that does not inflate.
const INFLATE_FAILURE = /invalid|incorrect|unexpected end|too many|oversubscribed|distance|code lengths|Z_|premature|compressed data/i;

function documentedWorkbookRefusal(error) {
  if ([NOT_A_WORKBOOK, DAMAGED_WORKBOOK, TOO_LARGE].includes(error.message)) return true;
  return INFLATE_FAILURE.test(error.message) || /^Z_/.test(error.code || '');
}

function workbooks() {
  const ours = writeXlsx([
    { name: 'Journal', rows: [[{ v: 'Date', s: 'b' }, 'Memo'], [{ v: '2026-12-05', s: 'date' }, 'a < b'], ['x', { v: -1.5, s: 'money' }]], cols: [12, 30], freeze: 1 },
    { name: 'Two', rows: [[1, 2, 3], [], ['tail']] },
  ]);
  const path = join(mkdtempSync(join(tmpdir(), 'rezova-fuzz-')), 'deflated.xlsx');
  // The same workbook with every part deflated, as Excel and openpyxl write them.
  python(
    `import zipfile,sys,io
src=zipfile.ZipFile(io.BytesIO(sys.stdin.buffer.read()))
with zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED) as out:
    for name in src.namelist(): out.writestr(name,src.read(name))`,
    [path],
    Buffer.from(ours),
  );
  return [ours, new Uint8Array(readFileSync(path))];
}

test(`the workbook reader meets random and damaged bytes with documented refusals only (seed ${SEED})`, async () => {
  const next = random(SEED);
  const valid = workbooks();
  for (let round = 0; round < 6000; round++) {
    const bytes = round % 5 === 0 ? randomBytes(next, Math.floor(next() * 400)) : damaged(next, valid[round % 2]);
    try {
      const sheets = readXlsxSync(bytes, inflate);
      assert.ok(Array.isArray(sheets));
      for (const sheet of sheets) assert.ok(Array.isArray(sheet.rows) && typeof sheet.name === 'string');
    } catch (error) {
      assert.ok(documentedWorkbookRefusal(error), `seed ${SEED} round ${round}: ${error.stack}`);
    }
  }
  // The platform stream inflate takes a sample of the same kind of input.
  for (let round = 0; round < 200; round++) {
    const bytes = damaged(next, valid[1]);
    try {
      await readXlsx(bytes, inflateRawStream);
    } catch (error) {
      assert.ok(documentedWorkbookRefusal(error), `seed ${SEED} stream round ${round}: ${error.stack}`);
    }
  }
});

test(`the zip reader meets random bytes with an end record planted in them with documented refusals only (seed ${SEED})`, () => {
  const next = random(SEED + 1);
  for (let round = 0; round < 5000; round++) {
    const bytes = randomBytes(next, 22 + Math.floor(next() * 300));
    const end = Math.floor(next() * (bytes.length - 21));
    bytes.set([0x50, 0x4b, 0x05, 0x06], end);
    try {
      unzipSync(bytes, inflate);
    } catch (error) {
      assert.ok(documentedWorkbookRefusal(error), `seed ${SEED + 1} round ${round}: ${error.stack}`);
    }
  }
});

test(`the OFX reader meets random text and damaged statements with its two refusals only (seed ${SEED})`, () => {
  const next = random(SEED + 2);
  const folder = new URL('./fixtures/', import.meta.url);
  const valid = readdirSync(folder).map((name) => readFileSync(new URL(name, folder)));
  const alphabet = '<>/OFXSTMRNCAD0123456789.,-+[]:&;amp \r\n';
  for (let round = 0; round < 6000; round++) {
    let text;
    if (round % 3 === 0) {
      text = '';
      const length = Math.floor(next() * 300);
      for (let i = 0; i < length; i++) text += alphabet[Math.floor(next() * alphabet.length)];
      if (next() < 0.5) text = '<OFX>' + text;
    } else {
      text = new TextDecoder().decode(damaged(next, valid[round % valid.length]));
    }
    try {
      const accounts = parseOFX(text);
      for (const account of accounts) {
        assert.ok(['bank', 'card'].includes(account.kind));
        for (const txn of account.txns) {
          assert.match(txn.date, /^\d{4}-\d{2}-\d{2}$/);
          assert.ok(Number.isFinite(txn.amount) && txn.amount !== 0);
        }
      }
    } catch (error) {
      assert.ok([NOT_OFX, NO_STATEMENT].includes(error.message), `seed ${SEED + 2} round ${round}: ${error.stack}`);
    }
  }
});

test(`the CSV reader takes any text and what it reads writes back to the same rows (seed ${SEED})`, () => {
  const next = random(SEED + 3);
  const alphabet = 'ab,\t"\r\n \uFEFFé';
  for (let round = 0; round < 10000; round++) {
    let text = '';
    const length = Math.floor(next() * 60);
    for (let i = 0; i < length; i++) text += alphabet[Math.floor(next() * alphabet.length)];
    const rows = parseCSV(text);
    for (const row of rows) for (const cell of row) assert.equal(typeof cell, 'string');
    // Written out and read again, the cells stay the same, except where the reader rightly sees
    // something else: a first line with more tabs than commas reads tab-separated, a leading
    // byte-order mark is dropped, and a lone empty cell is an empty text.
    const written = toCSV(rows);
    const firstLine = written.slice(0, written.indexOf('\n'));
    const tabs = firstLine.split('\t').length;
    const commas = firstLine.split(',').length;
    const lonelyEmpty = rows.length === 1 && rows[0].length === 1 && rows[0][0] === '';
    if (rows.length > 0 && tabs <= commas && !rows[0][0].startsWith('\uFEFF') && !lonelyEmpty) {
      assert.deepEqual(parseCSV(written), rows, `seed ${SEED + 3} round ${round}: ${JSON.stringify(text)}`);
    }
  }
});
