// The zip format's CRC-32 (reflected polynomial 0xEDB88320), a byte at a time through one table.

let table = null;

function buildTable() {
  const built = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    built[n] = c >>> 0;
  }
  return built;
}

/** CRC-32 of bytes, as an unsigned 32-bit number. */
export function crc32(bytes) {
  if (table === null) table = buildTable();
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) crc = table[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}
