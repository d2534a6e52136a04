// Spreadsheet cell coordinates and Excel day numbers (the 1900 date system, day 25569 = 1970-01-01),
// worked with the engine's day numbers, which are plain UTC arithmetic.

import { dayNum, daysOfSerial, isoOf } from '../engine/dates.js';

const EPOCH_SERIAL = 25569;
const ISO_SHAPE = /^\d{4}-\d{2}-\d{2}$/;

/** The ISO date of an Excel day number; a time of day in the fraction keeps its own day. */
export function fromSerial(serial) {
  const days = daysOfSerial(serial);
  return Number.isFinite(days) ? isoOf(days) : '';
}

/** The Excel day number of YYYY-MM-DD; a day past the month's end runs on; other text gives undefined. */
export function toSerial(iso) {
  return typeof iso === 'string' && ISO_SHAPE.test(iso) ? dayNum(iso) + EPOCH_SERIAL : undefined;
}

/** Column letters of a column number (1 is A, 27 is AA); 0 or less gives ''. */
export function colName(number) {
  let name = '';
  let n = Math.floor(Number(number));
  while (n > 0) {
    const rest = (n - 1) % 26;
    name = String.fromCharCode(65 + rest) + name;
    n = (n - rest - 1) / 26;
  }
  return name;
}

/** The column number of upper-case column letters (AB is 28). */
export function colNum(letters) {
  let n = 0;
  const text = String(letters);
  for (let i = 0; i < text.length; i++) n = n * 26 + (text.charCodeAt(i) - 64);
  return n;
}
