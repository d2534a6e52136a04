// Chart order: numbered accounts by number in natural order (999 before 1000 before 1000.5),
// the rest by their type's place and then by name. When only some accounts have numbers the two
// orders are merged, which gives one consistent order that agrees with both.
import { TYPE_ORDER } from './types.js';

let collator = null; // made on first use: starting one costs more than sorting a chart
const DIGIT_RUNS = /\d+|\D+/g;

function compareDigits(left, right) {
  const a = left.replace(/^0+(?=\d)/, '');
  const b = right.replace(/^0+(?=\d)/, '');
  if (a.length !== b.length) return a.length - b.length;
  return a < b ? -1 : a > b ? 1 : 0;
}

// Natural order of account numbers: runs of digits by value, other characters alphabetically.
export function compareNumbers(left, right) {
  const a = left.match(DIGIT_RUNS) || [];
  const b = right.match(DIGIT_RUNS) || [];
  for (let i = 0; i < a.length && i < b.length; i += 1) {
    const digitsA = a[i].charCodeAt(0) <= 57 && a[i].charCodeAt(0) >= 48;
    const digitsB = b[i].charCodeAt(0) <= 57 && b[i].charCodeAt(0) >= 48;
    const order = digitsA && digitsB ? compareDigits(a[i], b[i]) : a[i] < b[i] ? -1 : a[i] > b[i] ? 1 : 0;
    if (order) return order;
  }
  return a.length - b.length || (left < right ? -1 : left > right ? 1 : 0);
}

function typePlace(account) {
  const place = TYPE_ORDER[account.type];
  return place === undefined ? TYPE_ORDER.expense : place;
}

function compareByTypeAndName(left, right) {
  const order = typePlace(left) - typePlace(right);
  if (order) return order;
  if (!collator) collator = new Intl.Collator('en', { sensitivity: 'variant' });
  return collator.compare(left.name, right.name);
}

// A new list of the company's accounts in chart order.
export function sortedAccounts(company) {
  const numbered = [];
  const unnumbered = [];
  for (const account of company.accounts) (account.num ? numbered : unnumbered).push(account);
  numbered.sort((left, right) => compareNumbers(left.num, right.num) || compareByTypeAndName(left, right));
  unnumbered.sort(compareByTypeAndName);
  if (!unnumbered.length) return numbered;
  const merged = [];
  let i = 0;
  let j = 0;
  while (i < numbered.length && j < unnumbered.length) {
    merged.push(compareByTypeAndName(unnumbered[j], numbered[i]) < 0 ? unnumbered[j++] : numbered[i++]);
  }
  return merged.concat(numbered.slice(i), unnumbered.slice(j));
}
