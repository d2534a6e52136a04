// Reads the entries of a zip archive (stored or deflated), with the raw inflate supplied by the caller.
// Refuses archives that are not zips, are cut short or lie about their layout, and entries that unpack
// past a fixed limit, each with a short clause the callers show after "Could not read {file}: ".

import { asBytes, readUint16, readUint32, utf8Text } from './bytes.js';

export const NOT_A_WORKBOOK = 'not an Excel workbook (.xlsx)';
export const DAMAGED_WORKBOOK = 'a damaged workbook';
/** Everything wanted from one archive may unpack to at most this many bytes. */
export const MAX_UNPACKED_BYTES = 200 * 1024 * 1024;
export const TOO_LARGE = 'a part of it unpacks to more than 200 MB';

const END_SIGNATURE = 0x06054b50;
const CENTRAL_SIGNATURE = 0x02014b50;
const END_LENGTH = 22;
const LONGEST_COMMENT = 65535;

function refuse(message) {
  return new Error(message);
}

function findEnd(bytes) {
  const lowest = Math.max(0, bytes.length - END_LENGTH - LONGEST_COMMENT);
  for (let at = bytes.length - END_LENGTH; at >= lowest; at--) {
    if (readUint32(bytes, at) === END_SIGNATURE) return at;
  }
  throw refuse(NOT_A_WORKBOOK);
}

// The wanted entries in directory order: name, method, the declared unpacked size and the packed bytes.
function wantedEntries(bytes, want) {
  const end = findEnd(bytes);
  const count = readUint16(bytes, end + 10);
  let at = readUint32(bytes, end + 16);
  const entries = [];
  for (let n = 0; n < count; n++) {
    if (at + 46 > bytes.length || readUint32(bytes, at) !== CENTRAL_SIGNATURE) throw refuse(DAMAGED_WORKBOOK);
    const method = readUint16(bytes, at + 10);
    const packedSize = readUint32(bytes, at + 20);
    const declaredSize = readUint32(bytes, at + 24);
    const nameLength = readUint16(bytes, at + 28);
    const extraLength = readUint16(bytes, at + 30);
    const commentLength = readUint16(bytes, at + 32);
    const localOffset = readUint32(bytes, at + 42);
    if (at + 46 + nameLength > bytes.length) throw refuse(DAMAGED_WORKBOOK);
    const name = utf8Text(bytes.subarray(at + 46, at + 46 + nameLength));
    at += 46 + nameLength + extraLength + commentLength;
    if (want && !want(name)) continue;
    if (localOffset + 30 > bytes.length) throw refuse(DAMAGED_WORKBOOK);
    const start = localOffset + 30 + readUint16(bytes, localOffset + 26) + readUint16(bytes, localOffset + 28);
    if (start + packedSize > bytes.length) throw refuse(DAMAGED_WORKBOOK);
    entries.push({ name, method, declaredSize, packed: bytes.subarray(start, start + packedSize) });
  }
  return entries;
}

function archiveBytes(archive) {
  const bytes = asBytes(archive);
  if (!bytes) throw refuse(NOT_A_WORKBOOK);
  return bytes;
}

// Node's zlib says a capped output overflowed with this code; it means the same as our own check.
function inflateFailure(error) {
  return error && error.code === 'ERR_BUFFER_TOO_LARGE' ? refuse(TOO_LARGE) : error;
}

// Keeps the running total of unpacked bytes under the limit.
function budget() {
  let left = MAX_UNPACKED_BYTES;
  return {
    before(entry) {
      if (entry.declaredSize > left) throw refuse(TOO_LARGE);
      return left;
    },
    after(output) {
      const bytes = asBytes(output);
      if (!bytes) throw refuse(DAMAGED_WORKBOOK);
      if (bytes.length > left) throw refuse(TOO_LARGE);
      left -= bytes.length;
      return bytes;
    },
  };
}

// Walks the wanted entries, yielding each deflated one's { packed, maxBytes } to be inflated by the
// driver (async or not) and taking its output back; returns the finished Map.
function* reading(archive, want) {
  const found = new Map();
  const limit = budget();
  for (const entry of wantedEntries(archiveBytes(archive), want)) {
    if (entry.method === 0) found.set(entry.name, entry.packed);
    else if (entry.method === 8) {
      const output = yield { packed: entry.packed, maxBytes: limit.before(entry) };
      found.set(entry.name, limit.after(output));
    } else found.set(entry.name, null);
  }
  return found;
}

/**
 * A Map of entry name to bytes (null for a method other than stored or deflated), after every wanted
 * entry is inflated in directory order. inflateRaw(bytes, maxBytes) may return bytes or a promise of
 * them; it may stop early once it has more than maxBytes. want(name) false skips an entry.
 */
export async function unzip(archive, inflateRaw, want) {
  const steps = reading(archive, want);
  let step = steps.next();
  while (!step.done) {
    let output;
    try {
      output = await inflateRaw(step.value.packed, step.value.maxBytes);
    } catch (error) {
      throw inflateFailure(error);
    }
    step = steps.next(output);
  }
  return step.value;
}

/** As unzip, for a synchronous inflateRaw; one that returns a promise is refused with a TypeError. */
export function unzipSync(archive, inflateRaw, want) {
  const steps = reading(archive, want);
  let step = steps.next();
  while (!step.done) {
    let output;
    try {
      output = inflateRaw(step.value.packed, step.value.maxBytes);
    } catch (error) {
      throw inflateFailure(error);
    }
    if (output && typeof output.then === 'function') {
      throw new TypeError('unzipSync needs an inflate that returns bytes; use unzip for one that returns a promise');
    }
    step = steps.next(output);
  }
  return step.value;
}
