// Money: dollars held rounded to cents, summed only as integer cents, shown in the United States
// form and read from what people type and what sheets and bank exports hold.
import { calc } from './calc.js';

function zeroed(value) {
  return value === 0 ? 0 : value;
}

// Dollars rounded to whole cents, halves upward; a hair below a half cent rounds as written.
export function r2(amount) {
  return zeroed(Math.round((amount + Number.EPSILON) * 100) / 100);
}

function numberOf(value) {
  if (typeof value === 'number') return Number.isFinite(value) ? value : 0;
  if (typeof value === 'string') {
    const number = Number(value.trim());
    return Number.isFinite(number) ? number : 0;
  }
  return 0;
}

// Whole cents of an amount in dollars (a number or text); anything unreadable is 0.
export function cents(amount) {
  return zeroed(Math.round(numberOf(amount) * 100));
}

// Dollars of whole cents; never a negative zero.
export function dollars(wholeCents) {
  return zeroed(wholeCents / 100) || 0;
}

function grouped(digits) {
  let text = '';
  for (let end = digits.length; end > 0; end -= 3) {
    const start = Math.max(0, end - 3);
    text = digits.slice(start, end) + (text ? ',' + text : '');
  }
  return text;
}

function twoDecimals(positive) {
  if (positive >= 1e21) return BigInt(Math.round(positive)).toString() + '.00';
  return positive.toFixed(2);
}

// The amount as text: "1,234.50"; options { paren, sign } put negatives in brackets and a "$".
export function money(amount, options) {
  const paren = Boolean(options && options.paren);
  const sign = Boolean(options && options.sign);
  const value = r2(numberOf(amount));
  const [whole, fraction] = twoDecimals(Math.abs(value)).split('.');
  const body = (sign ? '$' : '') + grouped(whole) + '.' + fraction;
  if (value >= 0) return body;
  return paren ? '(' + body + ')' : '-' + body;
}

const TRAILING_MINUS = /^-?[\d.]+-$/;
const CREDIT_MARK = /^[\d.]+cr$/i;
const CALCULATOR_TEXT = /^[\d.+\-*/()]*$/;

// Dollars rounded to cents from typed or sheet text, or NaN when it cannot be read.
export function parseMoney(value) {
  if (typeof value === 'number') return Number.isFinite(value) ? r2(value) : NaN;
  let text = (value === undefined || value === null ? '' : String(value)).trim().replace(/[$,\s]/g, '');
  if (!text) return NaN;
  let negative = false;
  if (text.startsWith('(') && text.endsWith(')')) {
    negative = true;
    text = text.slice(1, -1);
  }
  if (TRAILING_MINUS.test(text)) {
    negative = !negative;
    text = text.slice(0, -1);
  }
  if (CREDIT_MARK.test(text)) {
    negative = !negative;
    text = text.slice(0, -2);
  }
  if (text.startsWith('=')) text = text.slice(1);
  if (!CALCULATOR_TEXT.test(text)) return NaN;
  const result = calc(text);
  if (!Number.isFinite(result)) return NaN;
  return r2(negative ? -result : result);
}
