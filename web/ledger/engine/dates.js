// Calendar dates as YYYY-MM-DD text: day numbers, calendar arithmetic, reading what people and
// sheets type, and the short form people read. Day numbers are plain arithmetic in universal
// time, so no time zone moves a date.

export const MONTHS = [
  'January', 'February', 'March', 'April', 'May', 'June',
  'July', 'August', 'September', 'October', 'November', 'December',
];

const SPREADSHEET_EPOCH = 25569; // the 1900-system day number of 1970-01-01

export function pad(n) {
  return n < 10 ? '0' + n : String(n);
}

function isLeap(year) {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

export function daysInMonth(year, month) {
  if (month === 2) return isLeap(year) ? 29 : 28;
  return month === 4 || month === 6 || month === 9 || month === 11 ? 30 : 31;
}

// Days since 1970-01-01 of a proleptic Gregorian year, month (1-12) and day.
function daysFromCivil(year, month, day) {
  const y = month <= 2 ? year - 1 : year;
  const era = Math.floor(y / 400);
  const yearOfEra = y - era * 400;
  const dayOfYear = Math.floor((153 * (month + (month > 2 ? -3 : 9)) + 2) / 5) + day - 1;
  const dayOfEra = yearOfEra * 365 + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100) + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

function civilFromDays(days) {
  const z = days + 719468;
  const era = Math.floor(z / 146097);
  const dayOfEra = z - era * 146097;
  const yearOfEra = Math.floor((dayOfEra - Math.floor(dayOfEra / 1460) + Math.floor(dayOfEra / 36524) - Math.floor(dayOfEra / 146096)) / 365);
  const dayOfYear = dayOfEra - (365 * yearOfEra + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100));
  const shifted = Math.floor((5 * dayOfYear + 2) / 153);
  const day = dayOfYear - Math.floor((153 * shifted + 2) / 5) + 1;
  const month = shifted < 10 ? shifted + 3 : shifted - 9;
  return [yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day];
}

function digitsAt(text, start, count) {
  let value = 0;
  for (let i = start; i < start + count; i += 1) value = value * 10 + text.charCodeAt(i) - 48;
  return value;
}

// Day number of a date (days from 1970-01-01, negative before). Plain arithmetic on the digits,
// so a day past the month's end runs on into the next month; text not shaped YYYY-MM-DD gives NaN.
export function dayNum(date) {
  if (!hasDateShape(date)) return NaN;
  return daysFromCivil(digitsAt(date, 0, 4), digitsAt(date, 5, 2), digitsAt(date, 8, 2));
}

// Date text of a day number; the year is written as is, never padded. No number gives ''.
export function isoOf(days) {
  if (typeof days !== 'number' || !Number.isFinite(days)) return '';
  const [year, month, day] = civilFromDays(Math.round(days));
  return year + '-' + pad(month) + '-' + pad(day);
}

const DIGIT_PLACES = [0, 1, 2, 3, 5, 6, 8, 9];

function isDigit(code) {
  return code >= 48 && code <= 57;
}

// Text of four digits, "-", two digits, "-", two digits.
function hasDateShape(value) {
  if (typeof value !== 'string' || value.length !== 10) return false;
  if (value.charCodeAt(4) !== 45 || value.charCodeAt(7) !== 45) return false;
  for (const at of DIGIT_PLACES) if (!isDigit(value.charCodeAt(at))) return false;
  return true;
}

// Text YYYY-MM-DD naming a real day of a year 1000 to 9999 (the day-number round trip, worked
// out directly since books hold hundreds of thousands of dates).
export function isISO(value) {
  if (!hasDateShape(value)) return false;
  const year = digitsAt(value, 0, 4);
  const month = digitsAt(value, 5, 2);
  const day = digitsAt(value, 8, 2);
  return year >= 1000 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

// The date n days on; '' for no date.
export function addDays(date, n) {
  if (!isISO(date)) return '';
  return isoOf(dayNum(date) + n);
}

// The last day of the date's month; '' for no date.
export function monthEnd(date) {
  if (!isISO(date)) return '';
  const year = digitsAt(date, 0, 4);
  const month = digitsAt(date, 5, 2);
  return date.slice(0, 8) + pad(daysInMonth(year, month));
}

// The date n months on, its day clamped to the new month's length; '' for no date.
export function addMonths(date, n) {
  if (!isISO(date)) return '';
  const count = digitsAt(date, 0, 4) * 12 + digitsAt(date, 5, 2) - 1 + Math.trunc(n);
  if (!Number.isFinite(count)) return '';
  const year = Math.floor(count / 12);
  const month = count - year * 12 + 1;
  const day = Math.min(digitsAt(date, 8, 2), daysInMonth(year, month));
  return year + '-' + pad(month) + '-' + pad(day);
}

// The local calendar date of a moment (a Date, milliseconds or a timestamp; default now).
export function todayISO(moment) {
  const at = moment === undefined ? new Date() : new Date(moment);
  if (Number.isNaN(at.getTime())) return '';
  return at.getFullYear() + '-' + pad(at.getMonth() + 1) + '-' + pad(at.getDate());
}

// "Dec 5, 2026"; text that is not a valid date comes back unchanged, nothing as ''.
export function fmtDate(date) {
  if (date === undefined || date === null) return '';
  if (!isISO(date)) return String(date);
  return MONTHS[digitsAt(date, 5, 2) - 1].slice(0, 3) + ' ' + digitsAt(date, 8, 2) + ', ' + date.slice(0, 4);
}

// The day number of an Excel day number (1900 system). A fraction is the time of day, so it is
// dropped: 15:00 on Dec 5 is still Dec 5. A hair's tolerance absorbs float noise such as
// 46360.9999999999 written for a whole day.
export function daysOfSerial(serial) {
  return Math.floor(Number(serial) + 1e-7) - SPREADSHEET_EPOCH;
}

function fromSpreadsheetDay(number) {
  if (!(number > 1000 && number < 200000)) return '';
  return isoOf(daysOfSerial(number));
}

function assembled(year, month, day) {
  const text = year + '-' + pad(Number(month)) + '-' + pad(Number(day));
  return isISO(text) ? text : '';
}

const YEAR_FIRST = /^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[T\s][\s\S]*)?$/;
const MONTH_FIRST = /^(\d{1,2})[-/.](\d{1,2})[-/.](\d{2}|\d{4})$/;
const MONTH_NAMED = /^([A-Za-z]{3,9})\.?\s+(\d{1,2}),?\s+(\d{4})$/;
const DAY_NUMBER_TEXT = /^\d{5}(?:\.\d+)?$/;

function monthOfWord(word) {
  const start = word.slice(0, 3).toLowerCase();
  const index = MONTHS.findIndex((name) => name.toLowerCase().startsWith(start));
  return index + 1;
}

// A valid date from a number or text a person or a sheet holds, or '' when it cannot be read.
export function parseDate(value) {
  if (typeof value === 'number') return fromSpreadsheetDay(value);
  const text = value === undefined || value === null ? '' : String(value).trim();
  let match = YEAR_FIRST.exec(text);
  if (match) return assembled(match[1], match[2], match[3]);
  match = MONTH_FIRST.exec(text);
  if (match) {
    let year = Number(match[3]);
    if (match[3].length === 2) year += year < 70 ? 2000 : 1900;
    return assembled(year, match[1], match[2]);
  }
  match = MONTH_NAMED.exec(text);
  if (match) {
    const month = monthOfWord(match[1]);
    return month ? assembled(match[3], month, match[2]) : '';
  }
  if (DAY_NUMBER_TEXT.test(text)) return fromSpreadsheetDay(Number(text));
  return '';
}
