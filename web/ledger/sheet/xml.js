// The little XML the workbook needs: decoding the five entities and character references, and
// escaping text. Document type declarations are never read, so no entity can expand.

const REFERENCE = /&(?:(lt|gt|quot|apos|amp)|#([0-9]{1,8})|#[xX]([0-9a-fA-F]{1,8}));/g;
const NAMED = { lt: '<', gt: '>', quot: '"', apos: "'", amp: '&' };
const CONTROL = /[\u0000-\u0008\u000B\u000C\u000E-\u001F]/g;
const NEEDS_ESCAPING = /[&<>"\u0000-\u0008\u000B\u000C\u000E-\u001F]/;
const SPECIAL = /[&<>"]/g;
const ESCAPED = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };

function referenced(match, name, decimal, hex) {
  if (name) return NAMED[name];
  const code = decimal ? parseInt(decimal, 10) : parseInt(hex, 16);
  return code <= 0x10ffff ? String.fromCodePoint(code) : match;
}

/**
 * XML text with its references decoded in one pass, so what one reference gives never starts another
 * (&amp;lt; is &lt;). A reference past the last code point stays as written.
 */
export function decodeXml(text) {
  return text.indexOf('&') < 0 ? text : text.replace(REFERENCE, referenced);
}

/** Text safe inside an element or a double-quoted attribute; control characters XML forbids are dropped. */
export function escapeXml(text) {
  if (!NEEDS_ESCAPING.test(text)) return text;
  return text.replace(CONTROL, '').replace(SPECIAL, (special) => ESCAPED[special]);
}
