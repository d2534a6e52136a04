// The Reports tab's periods: which dates a period key stands for today, the labels the picker
// shows (by period or by date, as the report looks at one or the other), and the ui changes
// that typing a date, choosing a period or opening an account's general ledger make.
import { fyStartOf, addMonths, addDays, monthEnd, isISO, todayISO } from '../ledger-engine.js';

export const PERIOD_KEYS = ['month', 'lastmonth', 'quarter', 'fy', 'lastfy', 'custom'];

const PERIOD_LABELS = {
  month: 'This month',
  lastmonth: 'Last month',
  quarter: 'This quarter',
  fy: 'This fiscal year to date',
  lastfy: 'Last fiscal year',
  custom: 'Dates of my own',
};

const DATE_LABELS = {
  month: 'End of this month so far',
  lastmonth: 'End of last month',
  quarter: 'Today (this quarter)',
  fy: 'Today',
  lastfy: 'End of last fiscal year',
  custom: 'A date of my own',
};

// Report kinds that look at one date rather than a period.
const AT_A_DATE = new Set(['tb', 'bs', 'arag', 'apag', 't1099']);

export function looksAtDate(kind) {
  return AT_A_DATE.has(kind);
}

// The picker's items for a report kind: key and label.
export function periodOptions(kind) {
  const labels = looksAtDate(kind) ? DATE_LABELS : PERIOD_LABELS;
  return PERIOD_KEYS.map((key) => ({ key, label: labels[key] }));
}

function firstOfMonth(date) {
  return date.slice(0, 8) + '01';
}

// The dates a period key stands for with today T; a custom period needs both dates and is put
// in order when From is after To.
export function periodDates(company, ui = {}, today = todayISO()) {
  let period = PERIOD_KEYS.includes(ui.rperiod) ? ui.rperiod : 'fy';
  if (period === 'custom' && !(isISO(ui.rfrom) && isISO(ui.rto))) period = 'fy';
  const fiscalStart = fyStartOf(company, today);
  let from;
  let to = today;
  switch (period) {
    case 'month':
      from = firstOfMonth(today);
      break;
    case 'lastmonth':
      from = firstOfMonth(addMonths(firstOfMonth(today), -1));
      to = monthEnd(from);
      break;
    case 'quarter': {
      const month = Number(today.slice(5, 7));
      const start = Number(company.fyStart) || 1;
      from = addMonths(fiscalStart, 3 * Math.floor(((month - start + 12) % 12) / 3));
      break;
    }
    case 'lastfy':
      from = addMonths(fiscalStart, -12);
      to = addDays(fiscalStart, -1);
      break;
    case 'custom':
      from = ui.rfrom;
      to = ui.rto;
      if (from > to) [from, to] = [to, from];
      break;
    default:
      from = fiscalStart;
  }
  return { period, from, to };
}

// The ui fields after a date is typed in either box: the period becomes custom with the boxes'
// dates. A report at a date hides its From box, which still holds the period's start: when that
// is empty or after the As of date typed, it takes the As of date, so the two are never swapped
// and the report is made for the date typed.
export function typedDates(kind, from, to) {
  const changes = { rperiod: 'custom', rfrom: from || '', rto: to || '' };
  if (looksAtDate(kind) && (!changes.rfrom || changes.rfrom > changes.rto)) changes.rfrom = changes.rto;
  return changes;
}

// The ui fields after a period is chosen: "Dates of my own" keeps the dates the boxes show.
export function chosenPeriod(period, shown) {
  if (period === 'custom') return { rperiod: 'custom', rfrom: shown.from, rto: shown.to };
  return { rperiod: period };
}

// The ui fields that open one account's general ledger; a month period widens to the year so far.
export function glChanges(ui, accountId) {
  const changes = { tab: 'reports', rkind: 'gl', racct: accountId };
  if (ui.rperiod === 'month' || ui.rperiod === 'lastmonth') changes.rperiod = 'fy';
  return changes;
}
