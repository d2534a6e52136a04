// The company fields that belong to later features (contacts, documents, banking, jobs...): what
// a new company starts with and how each is kept when books are read. Until a feature brings its
// own rules, its records are kept as they were stored: lists as lists, records as records.
import { r2 } from './money.js';
import { copyPlain, isRecord, wholeNumber } from './fields.js';

const list = (value) => (Array.isArray(value) ? copyPlain(value) : []);
const record = (value) => (isRecord(value) ? copyPlain(value) : {});
const recordOrNothing = (value) => (isRecord(value) ? copyPlain(value) : null);

function textsOrNothing(value) {
  return Array.isArray(value) ? value.map((item) => (item === undefined || item === null ? '' : String(item))) : null;
}

function textRecord(value) {
  const kept = {};
  if (!isRecord(value)) return kept;
  for (const key of Object.keys(value)) {
    if (key === '__proto__') continue;
    const item = value[key];
    kept[key] = item === undefined || item === null ? '' : String(item);
  }
  return kept;
}

// Monthly budgets: account id to a positive amount in cents-rounded dollars; zeros dropped.
function budgetRecord(value) {
  const kept = {};
  if (!isRecord(value)) return kept;
  for (const key of Object.keys(value)) {
    if (key === '__proto__') continue;
    const amount = r2(Math.abs(Number(value[key])));
    if (Number.isFinite(amount) && amount !== 0) kept[key] = amount;
  }
  return kept;
}

// In the order a cleaned company holds them. `fresh` is what a new company gets (undefined:
// the field is absent until the feature first writes it); `read` keeps a stored value.
export const FEATURE_FIELDS = [
  { key: 'contacts', fresh: () => [], read: list },
  { key: 'docs', fresh: () => [], read: list },
  { key: 'payments', fresh: () => [], read: list },
  { key: 'nextInv', fresh: () => 1001, read: (value) => wholeNumber(value) || 1001 },
  { key: 'feed', fresh: () => [], read: list },
  { key: 'rules', fresh: () => [], read: list },
  { key: 'recs', fresh: () => [], read: list },
  { key: 'bankIds', fresh: () => ({}), read: record },
  { key: 'jobs', fresh: () => [], read: list },
  { key: 'material', fresh: () => null, read: recordOrNothing },
  { key: 'matLists', fresh: () => null, read: textsOrNothing },
  { key: 'waiverText', fresh: () => undefined, read: record },
  { key: 'caps', fresh: () => ({}), read: textRecord },
  { key: 'handoffs', fresh: () => undefined, read: list },
  { key: 'payroll', fresh: () => undefined, read: recordOrNothing },
  { key: 'budgets', fresh: () => ({}), read: budgetRecord },
];
