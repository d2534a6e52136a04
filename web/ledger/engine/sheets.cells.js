// Cells of the sheet records every list and report becomes: styled cells (bold, money, dates), and
// the small layouts the report, list and feature sheets share. Kept out of the engine's public set.
import { isTypeKey, TYPE } from './types.js';

/** A styled cell { v, s }, or '' when the value is empty; a zero stays a zero. */
export function styled(value, style) {
  return value === undefined || value === null || value === '' ? '' : { v: value, s: style };
}

export const boldCell = (value) => styled(value, 'b');
export const moneyCell = (value) => styled(value, 'money');
export const boldMoneyCell = (value) => styled(value, 'bmoney');
export const dateCell = (value) => styled(value, 'date');
export const pctCell = (value) => styled(value, 'pct');

/** A money cell, or '' for a zero amount. */
export function amountCell(amount) {
  return amount ? moneyCell(amount) : '';
}

export function isStyled(cell) {
  return cell !== null && typeof cell === 'object' && 'v' in cell;
}

/** The label of an account type key ('' for an unknown type). */
export function typeLabel(key) {
  return isTypeKey(key) ? TYPE[key].label : '';
}

export function headingRow(headings) {
  return headings.map(boldCell);
}

/** A stored UTC timestamp shown as "2026-12-05 14:03:22", cut to `length` characters. */
export function stampText(at, length) {
  return String(at === undefined || at === null ? '' : at).replace('T', ' ').slice(0, length);
}
