// Writes a zip archive whose entries are all stored (no compression), as the workbook writer needs.
// One disk, no ZIP64: at most 65,535 files and under 4 GiB in any size or offset.

import { crc32 } from './crc32.js';
import { utf8Bytes, asBytes, writeUint16, writeUint32 } from './bytes.js';

const LOCAL_SIGNATURE = 0x04034b50;
const CENTRAL_SIGNATURE = 0x02014b50;
const END_SIGNATURE = 0x06054b50;
const VERSION = 20;
const UTF8_NAME_FLAG = 0x0800;
const DOS_DATE_1980_01_01 = 0x0021;

// The fields a local header and a central entry share, from "version needed" to "extra length".
function writeSharedFields(archive, at, file) {
  writeUint16(archive, at, VERSION);
  writeUint16(archive, at + 2, UTF8_NAME_FLAG);
  writeUint16(archive, at + 4, 0); // stored
  writeUint16(archive, at + 6, 0); // time 00:00
  writeUint16(archive, at + 8, DOS_DATE_1980_01_01);
  writeUint32(archive, at + 10, file.crc);
  writeUint32(archive, at + 14, file.data.length);
  writeUint32(archive, at + 18, file.data.length);
  writeUint16(archive, at + 22, file.name.length);
  writeUint16(archive, at + 24, 0);
}

/** The archive's bytes for an ordered list of { name, data }, data being text (written as UTF-8) or bytes; never fails. */
export function zipStore(files) {
  const list = Array.isArray(files) ? files.filter((file) => file != null) : [];
  const prepared = list.map((file) => {
    const data = typeof file.data === 'string' ? utf8Bytes(file.data) : asBytes(file.data) || new Uint8Array(0);
    return { name: utf8Bytes(String(file.name)), data, crc: crc32(data), offset: 0 };
  });
  let dataLength = 0;
  let directoryLength = 0;
  for (const file of prepared) {
    file.offset = dataLength;
    dataLength += 30 + file.name.length + file.data.length;
    directoryLength += 46 + file.name.length;
  }
  const archive = new Uint8Array(dataLength + directoryLength + 22);
  let at = 0;
  for (const file of prepared) {
    writeUint32(archive, at, LOCAL_SIGNATURE);
    writeSharedFields(archive, at + 4, file);
    archive.set(file.name, at + 30);
    archive.set(file.data, at + 30 + file.name.length);
    at += 30 + file.name.length + file.data.length;
  }
  for (const file of prepared) {
    writeUint32(archive, at, CENTRAL_SIGNATURE);
    writeUint16(archive, at + 4, VERSION);
    writeSharedFields(archive, at + 6, file);
    // Comment length, disk number and attributes stay zero.
    writeUint32(archive, at + 42, file.offset);
    archive.set(file.name, at + 46);
    at += 46 + file.name.length;
  }
  writeUint32(archive, at, END_SIGNATURE);
  writeUint16(archive, at + 8, prepared.length);
  writeUint16(archive, at + 10, prepared.length);
  writeUint32(archive, at + 12, directoryLength);
  writeUint32(archive, at + 16, dataLength);
  return archive;
}
