// Drawing the trial balance, the profit and loss and the balance sheet from the engine's report
// records: amounts in the figures face, never wrapping, negatives in brackets and the fail colour.
// An element carrying data-gl opens that account's general ledger (the tab wires the click).
import { money, fmtDate, TYPE } from '../ledger-engine.js';
import { el } from './dom.js';

// An amount cell: with brackets for a negative unless plain is asked, "–" for a zero when dash.
export function amountCell(amount, { plain = false, dash = false, blankZero = false, cls = '' } = {}) {
  const value = Number(amount) || 0;
  const negative = value < 0 && Math.abs(value) >= 0.005;
  let text = plain ? money(value) : money(value, { paren: true });
  if (Math.abs(value) < 0.005) {
    if (dash) text = '–';
    else if (blankZero) text = '';
  }
  return el('td', { class: 'amount' + (negative ? ' negative' : '') + (cls ? ' ' + cls : '') }, text);
}

export function reportHead(report) {
  return [el('h3', { class: 'report-title' }, report.title), el('p', { class: 'report-sub' }, report.sub || '')];
}

function typeLabel(type) {
  return (TYPE[type] && TYPE[type].label) || '';
}

export function drawTrialBalance(report) {
  const rows = report.rows.filter((row) => Math.abs(row.debit) >= 0.005 || Math.abs(row.credit) >= 0.005);
  const difference = Math.abs(report.diff) >= 0.005;
  return [
    ...reportHead(report),
    el('table', { class: 'report-table report-tb' },
      el('thead', null, el('tr', null,
        el('th', null, 'Number'), el('th', null, 'Account'), el('th', { class: 'narrow-hide' }, 'Type'),
        el('th', { class: 'amount' }, 'Debit'), el('th', { class: 'amount' }, 'Credit'))),
      el('tbody', null, rows.map((row) => el('tr', { class: row.acct ? 'report-account' : null, dataset: row.acct ? { gl: row.acct } : null },
        el('td', { class: 'num' }, row.num || ''),
        el('td', null, row.name),
        el('td', { class: 'narrow-hide' }, typeLabel(row.type)),
        amountCell(row.debit, { plain: true, blankZero: true }),
        amountCell(row.credit, { plain: true, blankZero: true })))),
      el('tfoot', null, el('tr', { class: 'report-grand' },
        el('td'), el('td', null, 'Total'), el('td', { class: 'narrow-hide' }),
        amountCell(report.debit, { plain: true }), amountCell(report.credit, { plain: true })))),
    el('p', { class: 'report-under' },
      difference ? el('span', { class: 'negative' }, `Out of balance by ${money(Math.abs(report.diff))}.`) : 'Debits equal credits.',
      ` Income and expenses from ${fmtDate(report.fyStart)}, the fiscal year's start.`),
  ];
}

const ROW_CLASS = { h: 'report-heading', a: 'report-account', s: 'report-subtotal', g: 'report-grand', gap: 'report-gap' };

function reportRow(row, columns) {
  const cls = ROW_CLASS[row.t] || '';
  const indent = 'indent-' + (row.indent || 0);
  if (row.t === 'gap') return el('tr', { class: cls }, el('td', { colspan: String(columns + 1) }, ' '));
  const label = el('td', { class: 'report-label ' + indent },
    row.t === 'a' && row.num ? el('span', { class: 'report-num' }, row.num + ' ') : null, row.label);
  if (row.t === 'h') return el('tr', { class: cls }, label, Array.from({ length: columns }, () => el('td')));
  const many = columns > 1;
  const values = (row.v || []).map((value, index) => amountCell(value, { dash: many && row.t === 'a' && index < columns - 1 }));
  return el('tr', { class: cls, dataset: row.t === 'a' && row.acct ? { gl: row.acct } : null }, label, values);
}

// The profit and loss or balance sheet, with the sentence that goes under each.
export function drawRowsReport(report) {
  const columns = report.cols.length;
  const under = [];
  if (report.kind === 'bs') {
    under.push(Math.abs(report.diff) >= 0.005
      ? el('span', { class: 'negative' }, `Assets and liabilities with equity differ by ${money(Math.abs(report.diff))}.`)
      : 'Assets equal liabilities and equity.');
  } else {
    if (!report.rows.some((row) => row.t === 'a')) under.push('No income or expenses posted in these dates.');
    if (columns > 1) under.push((under.length ? ' ' : '') + 'Each month as far as the dates chosen.');
  }
  return [
    ...reportHead(report),
    el('div', { class: 'report-scroll' }, el('table', { class: 'report-table report-rows' + (columns > 1 ? ' report-months' : '') },
      el('thead', null, el('tr', null, el('th'), report.cols.map((label) => el('th', { class: 'amount' }, label)))),
      el('tbody', null, report.rows.map((row) => reportRow(row, columns))))),
    under.length ? el('p', { class: 'report-under' }, under) : null,
  ];
}
