// Small readers shared by the modules that build and clean records: text, whole numbers, months,
// records, and deep copies of stored data.

export function text(value) {
  if (typeof value === 'string') return value;
  return value === undefined || value === null ? '' : String(value);
}

export function isRecord(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

// A new company's name: the name given, trimmed, or "My company".
export function companyName(value) {
  return text(value).trim() || 'My company';
}

// A stored company's name, kept as written (its review fingerprint holds it); "My company" when blank.
export function storedCompanyName(value) {
  const name = text(value);
  return name.trim() ? name : 'My company';
}

// A fiscal year's first month: a whole number 1 to 12; missing, 0 or unreadable gives 1.
export function monthNumber(value) {
  const month = Math.floor(Number(value));
  if (!Number.isFinite(month) || month === 0) return 1;
  return Math.min(12, Math.max(1, month));
}

// A whole number above zero, else 0.
export function wholeNumber(value) {
  const number = Math.floor(Number(value));
  return Number.isFinite(number) && number > 0 ? number : 0;
}

function setField(record, key, value) {
  if (key === '__proto__') Object.defineProperty(record, key, { value, enumerable: true, writable: true, configurable: true });
  else record[key] = value;
}

// A deep copy of JSON-like data, so cleaned books never share objects with what was read.
export function copyPlain(value) {
  if (Array.isArray(value)) return value.map(copyPlain);
  if (isRecord(value)) {
    const copy = {};
    for (const key of Object.keys(value)) {
      const item = copyPlain(value[key]);
      if (item !== undefined) setField(copy, key, item);
    }
    return copy;
  }
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string' || typeof value === 'boolean' || value === null) return value;
  return undefined;
}
