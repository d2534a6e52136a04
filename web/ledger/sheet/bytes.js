// Small byte helpers shared by the zip reader and writer: UTF-8 text and little-endian integers.

const encoder = new TextEncoder();
const decoder = new TextDecoder('utf-8');

export function utf8Bytes(text) {
  return encoder.encode(text);
}

export function utf8Text(bytes) {
  return decoder.decode(bytes);
}

/** A plain Uint8Array view of bytes given as a Uint8Array, a Node Buffer, an ArrayBuffer or another view. */
export function asBytes(data) {
  if (data instanceof Uint8Array && data.constructor === Uint8Array) return data;
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  return null;
}

export function readUint16(bytes, at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

export function readUint32(bytes, at) {
  return (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24)) >>> 0;
}

export function writeUint16(bytes, at, value) {
  bytes[at] = value & 0xff;
  bytes[at + 1] = (value >>> 8) & 0xff;
}

export function writeUint32(bytes, at, value) {
  bytes[at] = value & 0xff;
  bytes[at + 1] = (value >>> 8) & 0xff;
  bytes[at + 2] = (value >>> 16) & 0xff;
  bytes[at + 3] = (value >>> 24) & 0xff;
}
