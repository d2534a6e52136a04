import { test } from 'node:test';
import assert from 'node:assert/strict';
import zlib from 'node:zlib';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  crc32,
  zipStore,
  unzip,
  unzipSync,
  inflateRawStream,
  canInflateRaw,
  NOT_A_WORKBOOK,
  DAMAGED_WORKBOOK,
  TOO_LARGE,
} from '../../../web/ledger/ledger-sheet.js';
import { pythonJSON, python } from './python.js';

const inflate = (bytes, maxBytes) => zlib.inflateRawSync(bytes, { maxOutputLength: maxBytes + 1 });
const text = (bytes) => new TextDecoder().decode(bytes);
const u16 = (bytes, at) => bytes[at] | (bytes[at + 1] << 8);
const u32 = (bytes, at) => (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24)) >>> 0;
const folder = mkdtempSync(join(tmpdir(), 'rezova-zip-'));

// A zip written by python's zipfile: files is [[name, text, deflated?]], comment optional.
function pythonZip(files, comment = '') {
  const hex = python(
    `import zipfile,io,json,sys
files,comment=json.loads(sys.argv[1])
out=io.BytesIO()
with zipfile.ZipFile(out,'w') as z:
    for name,data,deflated in files:
        z.writestr(name,data,zipfile.ZIP_DEFLATED if deflated else zipfile.ZIP_STORED)
    z.comment=comment.encode()
sys.stdout.write(out.getvalue().hex())`,
    [JSON.stringify([files, comment])],
  );
  return new Uint8Array(Buffer.from(hex, 'hex'));
}

test('crc32 of the text 123456789 is 0xCBF43926', () => {
  assert.equal(crc32(new TextEncoder().encode('123456789')), 0xcbf43926);
});

test('crc32 agrees with zlib over random bytes', () => {
  const bytes = new Uint8Array(100000);
  for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 7919 + (i >> 3)) & 0xff;
  assert.equal(crc32(bytes), zlib.crc32(bytes));
  assert.equal(crc32(new Uint8Array(0)), 0);
});

test('zipStore writes two files that read back unchanged, with every size the data length', () => {
  const bytePart = new Uint8Array([0, 1, 2, 250, 255]);
  const archive = zipStore([
    { name: 'a.txt', data: 'héllo' },
    { name: 'b.bin', data: bytePart },
  ]);
  const entries = unzipSync(archive, () => assert.fail('nothing is deflated'));
  assert.deepEqual([...entries.keys()], ['a.txt', 'b.bin']);
  assert.equal(text(entries.get('a.txt')), 'héllo');
  assert.deepEqual([...entries.get('b.bin')], [...bytePart]);
  // Local headers: compressed and unpacked sizes equal the data lengths.
  const dataLengths = [6, 5];
  let at = 0;
  for (const [index, name] of ['a.txt', 'b.bin'].entries()) {
    assert.equal(u32(archive, at), 0x04034b50);
    assert.equal(u16(archive, at + 6), 0x0800);
    assert.equal(u16(archive, at + 8), 0);
    assert.equal(u16(archive, at + 12), 0x0021);
    assert.equal(u32(archive, at + 18), dataLengths[index]);
    assert.equal(u32(archive, at + 22), dataLengths[index]);
    at += 30 + name.length + dataLengths[index];
  }
  const end = archive.length - 22;
  assert.equal(u32(archive, end), 0x06054b50);
  assert.equal(u16(archive, end + 8), 2);
  assert.equal(u16(archive, end + 10), 2);
  assert.equal(u32(archive, end + 16), 30 * 2 + 'a.txt'.length + 'b.bin'.length + 6 + 5);
  assert.equal(u32(archive, end + 12), 46 * 2 + 10);
});

test("python's zipfile reads what zipStore writes and finds every CRC right", () => {
  const path = join(folder, 'ours.zip');
  writeFileSync(path, zipStore([
    { name: 'xl/workbook.xml', data: '<workbook/>' },
    { name: 'dossier/ünïcödé.txt', data: 'Grüße' },
    { name: 'empty', data: '' },
  ]));
  const seen = pythonJSON(
    `import zipfile,json,sys
z=zipfile.ZipFile(sys.argv[1])
print(json.dumps({'bad':z.testzip(),'names':z.namelist(),'flags':[i.flag_bits for i in z.infolist()],
 'methods':[i.compress_type for i in z.infolist()],'data':[z.read(n).decode() for n in z.namelist()]}))`,
    [path],
  );
  assert.equal(seen.bad, null);
  assert.deepEqual(seen.names, ['xl/workbook.xml', 'dossier/ünïcödé.txt', 'empty']);
  assert.deepEqual(seen.flags, [0x800, 0x800, 0x800]);
  assert.deepEqual(seen.methods, [0, 0, 0]);
  assert.deepEqual(seen.data, ['<workbook/>', 'Grüße', '']);
});

test('a name outside ASCII is written as UTF-8 and read back as the same name', () => {
  const archive = zipStore([{ name: 'Übersicht März.xml', data: 'x' }]);
  const nameBytes = new TextEncoder().encode('Übersicht März.xml');
  assert.equal(u16(archive, 26), nameBytes.length);
  assert.deepEqual([...archive.subarray(30, 30 + nameBytes.length)], [...nameBytes]);
  assert.deepEqual([...unzipSync(archive, inflate).keys()], ['Übersicht März.xml']);
});

test('zipStore of no list, or of a list holding a gap, still gives an archive python reads', () => {
  const files = (archive) => pythonJSON(
    `import zipfile,io,json,sys
z=zipfile.ZipFile(io.BytesIO(sys.stdin.buffer.read()))
print(json.dumps([[i.filename,z.read(i.filename).decode()] for i in z.infolist()]))`,
    [],
    Buffer.from(archive),
  );
  assert.deepEqual(files(zipStore(undefined)), []);
  assert.deepEqual(files(zipStore(null)), []);
  assert.deepEqual(files(zipStore([{ name: 'a.xml', data: 'kept' }, null, { name: 'b.xml', data: 'also' }])), [['a.xml', 'kept'], ['b.xml', 'also']]);
});

test('unzip reads stored and deflated entries that python wrote, and they give the same bytes', async () => {
  const content = 'Journal,'.repeat(5000);
  const archive = pythonZip([
    ['stored.xml', content, false],
    ['deflated.xml', content, true],
  ]);
  for (const entries of [unzipSync(archive, inflate), await unzip(archive, inflateRawStream)]) {
    assert.equal(text(entries.get('stored.xml')), content);
    assert.deepEqual(entries.get('deflated.xml'), entries.get('stored.xml'));
  }
});

test('unzip finds the end record behind a comment of 65,535 bytes', () => {
  const archive = pythonZip([['a.xml', 'kept', true]], 'c'.repeat(65535));
  assert.equal(text(unzipSync(archive, inflate).get('a.xml')), 'kept');
});

test('an end record farther from the end than the longest comment is not found', () => {
  const archive = zipStore([{ name: 'a.xml', data: 'x' }]);
  const padded = new Uint8Array(archive.length + 65536);
  padded.set(archive);
  assert.throws(() => unzipSync(padded, inflate), { message: NOT_A_WORKBOOK });
});

test('a file that is not a zip archive is not a workbook', () => {
  for (const bytes of [new Uint8Array(0), new TextEncoder().encode('Date,Amount\n2026-12-05,1\n'), new Uint8Array(21)]) {
    assert.throws(() => unzipSync(bytes, inflate), { message: NOT_A_WORKBOOK });
  }
  assert.throws(() => unzipSync('not bytes', inflate), { message: NOT_A_WORKBOOK });
});

test('a directory count that runs past its real entries is a damaged workbook', () => {
  const archive = zipStore([{ name: 'a.xml', data: 'x' }]);
  archive[archive.length - 22 + 10] = 2;
  assert.throws(() => unzipSync(archive, inflate), { message: DAMAGED_WORKBOOK });
});

test('an archive with no entries gives an empty map', async () => {
  assert.equal(unzipSync(zipStore([]), inflate).size, 0);
  assert.equal((await unzip(zipStore([]), inflate)).size, 0);
});

test('an entry the caller does not want is neither cut out nor inflated', () => {
  const archive = pythonZip([
    ['keep.xml', 'k', true],
    ['skip.bin', 'zzzz', true],
  ]);
  const inflated = [];
  const entries = unzipSync(archive, (bytes, max) => (inflated.push(bytes.length), inflate(bytes, max)), (name) => name.endsWith('.xml'));
  assert.deepEqual([...entries.keys()], ['keep.xml']);
  assert.equal(inflated.length, 1);
});

test('an entry of another compression method is in the map with no data', () => {
  const archive = zipStore([{ name: 'odd.xml', data: 'x' }]);
  const central = u32(archive, archive.length - 22 + 16);
  archive[central + 10] = 12; // bzip2
  const entries = unzipSync(archive, inflate);
  assert.ok(entries.has('odd.xml'));
  assert.equal(entries.get('odd.xml'), null);
});

test('a later entry of the same name replaces an earlier one', () => {
  const archive = zipStore([
    { name: 'a.xml', data: 'first' },
    { name: 'a.xml', data: 'second' },
  ]);
  assert.equal(text(unzipSync(archive, inflate).get('a.xml')), 'second');
});

test('unzip inflates entries one after another in directory order with an async inflate', async () => {
  const archive = pythonZip([
    ['one.xml', '1'.repeat(100), true],
    ['two.xml', '2'.repeat(100), true],
    ['three.xml', '3'.repeat(100), true],
  ]);
  const log = [];
  let running = 0;
  const slowInflate = async (bytes, max) => {
    running++;
    assert.equal(running, 1, 'only one inflation runs at a time');
    await new Promise((resolve) => setTimeout(resolve, 5));
    const out = inflate(bytes, max);
    log.push(String.fromCharCode(out[0]));
    running--;
    return out;
  };
  const entries = await unzip(archive, slowInflate);
  assert.deepEqual(log, ['1', '2', '3']);
  assert.equal(text(entries.get('three.xml')), '3'.repeat(100));
});

test('unzipSync refuses an inflate that answers with a promise', () => {
  const archive = pythonZip([['a.xml', 'x', true]]);
  assert.throws(() => unzipSync(archive, async (bytes) => inflate(bytes, 10)), TypeError);
});

test('the inflate operation’s own failure reaches the caller', async () => {
  const archive = pythonZip([['a.xml', 'x'.repeat(1000), true]]);
  const failing = () => {
    throw new Error('cannot inflate here');
  };
  await assert.rejects(unzip(archive, failing), { message: 'cannot inflate here' });
});

test('a truncated archive is refused, never read past its end', () => {
  const archive = pythonZip([
    ['a.xml', 'alpha'.repeat(300), true],
    ['b.xml', 'beta'.repeat(300), false],
  ]);
  for (let length = 0; length < archive.length; length += 7) {
    const cut = archive.subarray(0, length);
    assert.throws(() => unzipSync(cut, inflate), (error) => [NOT_A_WORKBOOK, DAMAGED_WORKBOOK].includes(error.message) || /unexpected end|invalid/.test(error.message));
  }
});

test('sizes and offsets that point past the end are a damaged workbook', () => {
  const cases = [
    ['compressed size', 20, 0x00ffffff],
    ['local header offset', 42, 0x7fffffff],
    ['name length', 28, 0xffff],
  ];
  for (const [field, offset, value] of cases) {
    const archive = zipStore([{ name: 'a.xml', data: 'data' }]);
    const central = u32(archive, archive.length - 22 + 16);
    const view = new DataView(archive.buffer);
    if (offset === 28) view.setUint16(central + offset, value, true);
    else view.setUint32(central + offset, value, true);
    assert.throws(() => unzipSync(archive, inflate), { message: DAMAGED_WORKBOOK }, field);
  }
  const archive = zipStore([{ name: 'a.xml', data: 'data' }]);
  new DataView(archive.buffer).setUint32(archive.length - 22 + 16, 0xfffffff0, true);
  assert.throws(() => unzipSync(archive, inflate), { message: DAMAGED_WORKBOOK }, 'directory offset');
});

// A deflated entry of `size` zero bytes, packed small; `declared` is the unpacked size it claims.
function bomb(size, declared = size) {
  const packed = zlib.deflateRawSync(Buffer.alloc(size), { level: 9 });
  const archive = zipStore([{ name: 'xl/worksheets/sheet1.xml', data: packed }]);
  const central = u32(archive, archive.length - 22 + 16);
  archive[central + 10] = 8;
  new DataView(archive.buffer).setUint32(central + 24, declared, true);
  return archive;
}

test('an entry that says it unpacks past 200 MB is refused before inflating', () => {
  const archive = bomb(1000, 300 * 1024 * 1024);
  assert.throws(() => unzipSync(archive, () => assert.fail('not inflated')), { message: TOO_LARGE });
});

test('an entry that lies about its size and unpacks past 200 MB is refused', async () => {
  const archive = bomb(210 * 1024 * 1024, 1000);
  assert.ok(archive.length < 300000, 'the bomb itself is small');
  assert.throws(() => unzipSync(archive, inflate), { message: TOO_LARGE });
  await assert.rejects(unzip(archive, inflateRawStream), { message: TOO_LARGE });
  // An inflate that ignores the limit is still caught once it answers.
  assert.throws(() => unzipSync(archive, (bytes) => zlib.inflateRawSync(bytes)), { message: TOO_LARGE });
});

test('many entries that together unpack past 200 MB are refused', () => {
  const packed = zlib.deflateRawSync(Buffer.alloc(60 * 1024 * 1024), { level: 9 });
  const files = [];
  for (let i = 0; i < 4; i++) files.push({ name: `xl/worksheets/sheet${i}.xml`, data: packed });
  const archive = zipStore(files);
  let central = u32(archive, archive.length - 22 + 16);
  for (let i = 0; i < 4; i++) {
    archive[central + 10] = 8;
    new DataView(archive.buffer).setUint32(central + 24, 60 * 1024 * 1024, true);
    central += 46 + u16(archive, central + 28);
  }
  assert.throws(() => unzipSync(archive, inflate), { message: TOO_LARGE });
});

test('canInflateRaw tells whether the platform stream takes raw DEFLATE', () => {
  assert.equal(canInflateRaw(), true);
  const kept = globalThis.DecompressionStream;
  try {
    globalThis.DecompressionStream = class {
      constructor(format) {
        if (format !== 'gzip') throw new TypeError('unsupported format');
      }
    };
    assert.equal(canInflateRaw(), false);
    delete globalThis.DecompressionStream;
    assert.equal(canInflateRaw(), false);
  } finally {
    globalThis.DecompressionStream = kept;
  }
});
