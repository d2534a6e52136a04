// Drawing the general ledger. A ledger of a big journal can run to hundreds of thousands of rows,
// so rows are made lazily and drawn a window at a time: the first window at once, the next
// ones as the end of the table scrolls into view (or on "Show more").
import { fmtDate, acctLabel, TYPE } from '../ledger-engine.js';
import { el, on } from './dom.js';
import { amountCell, reportHead } from './reports-draw.js';

export const LEDGER_WINDOW = 300;

function* ledgerRows(report) {
  for (const account of report.accounts) {
    const type = (TYPE[account.type] && TYPE[account.type].label) || '';
    yield { kind: 'account', account, type };
    yield { kind: 'opening', account };
    for (const line of account.lines) yield { kind: 'line', line };
    yield { kind: 'total', account };
  }
}

function rowNode(row) {
  switch (row.kind) {
    case 'account':
      return el('tr', { class: 'report-heading gl-account', dataset: { gl: row.account.acct } },
        el('td', { colspan: '7' }, acctLabel({ num: row.account.num, name: row.account.name }) + (row.type ? ' · ' + row.type : '')));
    case 'opening':
      return el('tr', { class: 'gl-opening' }, el('td'), el('td'), el('td', { class: 'narrow-hide' }),
        el('td', null, 'Opening balance'), el('td'), el('td'), amountCell(row.account.opening));
    case 'line':
      return el('tr', { class: 'gl-line', dataset: { entry: row.line.entry }, tabindex: '0' },
        el('td', { class: 'date' }, fmtDate(row.line.date)),
        el('td', { class: 'num' }, String(row.line.no)),
        el('td', { class: 'narrow-hide' }, row.line.ref || ''),
        el('td', { class: 'gl-memo' }, row.line.memo || ''),
        amountCell(row.line.debit, { plain: true, blankZero: true }),
        amountCell(row.line.credit, { plain: true, blankZero: true }),
        amountCell(row.line.balance));
    default:
      return el('tr', { class: 'report-subtotal gl-total' }, el('td'), el('td'), el('td', { class: 'narrow-hide' }),
        el('td', null, 'Totals and closing balance'),
        amountCell(row.account.debit, { plain: true }), amountCell(row.account.credit, { plain: true }),
        amountCell(row.account.closing));
  }
}

// Appends up to `count` rows from the iterator; gives whether rows are left.
function drawWindow(body, rows, count) {
  const fragment = document.createDocumentFragment();
  for (let drawn = 0; drawn < count; drawn += 1) {
    const next = rows.next();
    if (next.done) {
      body.append(fragment);
      return false;
    }
    fragment.append(rowNode(next.value));
  }
  body.append(fragment);
  return true;
}

function lineCount(report) {
  let lines = 0;
  for (const account of report.accounts) lines += account.lines.length;
  return lines;
}

// The ledger on screen that still has rows to draw; printing draws them all first, since a
// printed ledger cannot scroll for more.
let drawRest = null;
if (typeof window !== 'undefined') window.addEventListener('beforeprint', () => { if (drawRest) drawRest(); });

export function drawGeneralLedger(report) {
  const under = el('p', { class: 'report-under' }, 'Balances in each account\'s own sense: assets and expenses as debits, the rest as credits; a balance in brackets is the other way.');
  drawRest = null;
  if (!report.accounts.length) return [...reportHead(report), el('p', { class: 'empty' }, 'No activity in these dates.'), under];
  const body = el('tbody');
  const rows = ledgerRows(report);
  const total = lineCount(report) + 3 * report.accounts.length;
  const more = el('button', { type: 'button', class: 'gl-more' }, 'Show more');
  const status = el('span', { class: 'muted' });
  const foot = el('p', { class: 'gl-window no-print' }, status, ' ', more);
  let shown = 0;
  const step = () => {
    const left = drawWindow(body, rows, LEDGER_WINDOW);
    shown = Math.min(total, shown + LEDGER_WINDOW);
    status.textContent = `${shown.toLocaleString('en-US')} of ${total.toLocaleString('en-US')} rows drawn; scroll for more.`;
    foot.hidden = !left;
    if (!left && observer) observer.disconnect();
    return left;
  };
  let observer = null;
  if (typeof IntersectionObserver === 'function') {
    // Watching again after each window makes a foot still in view ask for the next one.
    observer = new IntersectionObserver((seen) => {
      if (!seen.some((item) => item.isIntersecting) || !step()) return;
      observer.unobserve(foot);
      observer.observe(foot);
    }, { rootMargin: '600px' });
  }
  step();
  on(more, 'click', step);
  drawRest = () => {
    drawRest = null;
    if (!body.isConnected) return;
    while (step()) { /* one window after another */ }
  };
  if (observer && !foot.hidden) queueMicrotask(() => observer.observe(foot));
  return [
    ...reportHead(report),
    el('table', { class: 'report-table report-gl' },
      el('thead', null, el('tr', null,
        el('th', null, 'Date'), el('th', null, 'Entry'), el('th', { class: 'narrow-hide' }, 'Ref'), el('th', null, 'Memo'),
        el('th', { class: 'amount' }, 'Debit'), el('th', { class: 'amount' }, 'Credit'), el('th', { class: 'amount' }, 'Balance'))),
      body),
    foot,
    under,
  ];
}
