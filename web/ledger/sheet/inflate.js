// Raw DEFLATE inflate through the platform's DecompressionStream('deflate-raw') (browsers, Node 20),
// for passing to unzip/readXlsx. Looked up only when called, so importing this needs no browser.

/**
 * The inflated bytes of raw DEFLATE data, as a promise. Reading stops once more than maxBytes have come
 * out (the reader then refuses the part as too large), so a small bomb never fills memory.
 */
export async function inflateRawStream(packed, maxBytes = Infinity) {
  const stream = new Blob([packed]).stream().pipeThrough(new globalThis.DecompressionStream('deflate-raw'));
  const reader = stream.getReader();
  const chunks = [];
  let total = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
    total += value.length;
    if (total > maxBytes) {
      await reader.cancel();
      break;
    }
  }
  const output = new Uint8Array(total);
  let at = 0;
  for (const chunk of chunks) {
    output.set(chunk, at);
    at += chunk.length;
  }
  return output;
}

/** Whether this platform's DecompressionStream takes raw DEFLATE (older browsers know only gzip). */
export function canInflateRaw() {
  try {
    new globalThis.DecompressionStream('deflate-raw');
    return true;
  } catch {
    return false;
  }
}
