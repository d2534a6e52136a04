// Spreadsheet cell coordinates and Excel day numbers (the 1900 date system, day 25569 = 1970-01-01),
// all plain UTC day arithmetic, so no time zone moves a date.

import { daysOfSerial, isoOf } from '../engine/dates.js';

const EPOCH_SERIAL = 25569;
const ISO_SHAPE = /^\d{4}-\d{2}-\d{2}$/;
const DAY_MS = 86400000;

// Days from 1970-01-01 of the text's year, month and day taken as counts, so an impossible day runs
// on into the next month the way a spreadsheet's DATE does; the engine's day numbers take valid dates only.
function runOnDays(iso) {
  const moment = new Date(0);
  moment.setUTCFullYear(Number(iso.slice(0, 4)), Number(iso.slice(5, 7)) - 1, Number(iso.slice(8, 10)));
  return Math.round(moment.getTime() / DAY_MS);
}

/** The ISO date of an Excel day number; a time of day in the fraction keeps its own day. */
export function fromSerial(serial) {
  const days = daysOfSerial(serial);
  return Number.isFinite(days) ? isoOf(days) : '';
}

/** The Excel day number of YYYY-MM-DD; a day past the month's end runs on; other text gives undefined. */
export function toSerial(iso) {
  return typeof iso === 'string' && ISO_SHAPE.test(iso) ? runOnDays(iso) + EPOCH_SERIAL : undefined;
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
