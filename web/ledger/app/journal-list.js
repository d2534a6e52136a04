// Which entries the Journal lists and in what order, worked out from the books alone (no DOM),
// so the screen, the export of the view and the benchmarks share one answer. Search texts of
// posted entries are cached: a posted entry never changes, only the chart's labels can.
import { money, acctLabel, accountById, cents, dollars, totals } from '../ledger-engine.js';

export const JOURNAL_DRAWN = 400;

const searchTexts = new WeakMap();
let chartStamp = '';
let chartGeneration = 0;

// Moves the cache on whenever any account's label changes, since lines are searched by label.
function chartGenerationOf(company) {
  let stamp = '';
  for (const account of company.accounts) stamp += account.id + '\u0001' + account.num + '\u0001' + account.name + '\u0002';
  if (stamp !== chartStamp) {
    chartStamp = stamp;
    chartGeneration += 1;
  }
  return chartGeneration;
}

function labelsById(company) {
  const labels = new Map();
  for (const account of company.accounts) labels.set(account.id, acctLabel(account));
  return labels;
}

// An amount as a plain number, as money shows it, and with two decimals as the entry editor
// shows it, so an amount copied from the editor finds its entry too.
function amountWords(amount) {
  if (!amount) return '';
  return ' ' + String(amount) + ' ' + money(amount) + ' ' + amount.toFixed(2);
}

function buildSearchText(entry, labels) {
  let text = (entry.memo || '') + ' ' + (entry.ref || '');
  if (entry.status === 'posted') text += ' ' + entry.no;
  text += ' ' + (entry.date || '') + ' ' + (entry.note || '');
  for (const line of entry.lines || []) {
    text += ' ' + (line.memo || '');
    const label = labels.get(line.acct);
    if (label) text += ' ' + label;
    text += amountWords(line.debit) + amountWords(line.credit);
  }
  return text.toLowerCase();
}

// The lower-cased text a search looks in: memo, ref, number, date, note, and each line's memo,
// account label and amounts (plainly, as money shows them, and with two decimals).
export function entrySearchText(company, entry, context = makeContext(company)) {
  if (entry.status !== 'posted') return buildSearchText(entry, context.labels());
  const cached = searchTexts.get(entry);
  if (cached && cached.generation === context.generation) return cached.text;
  const text = buildSearchText(entry, context.labels());
  searchTexts.set(entry, { generation: context.generation, text });
  return text;
}

function makeContext(company) {
  let labels = null;
  return { generation: chartGenerationOf(company), labels: () => labels || (labels = labelsById(company)) };
}

// Makes the search texts of posted entries ahead of the first search, a slice at a time while
// `more()` says there is time; gives true when every posted entry has its text.
export function warmSearch(company, more) {
  const context = makeContext(company);
  for (const entry of company.entries) {
    if (entry.status !== 'posted') continue;
    const cached = searchTexts.get(entry);
    if (cached && cached.generation === context.generation) continue;
    if (!more()) return false;
    entrySearchText(company, entry, context);
  }
  return true;
}

function hasLineOn(entry, accountId) {
  for (const line of entry.lines || []) if (line.acct === accountId) return true;
  return false;
}

// Drafts first; then newest date first with undated entries first; then highest number first.
export function compareJournalOrder(a, b) {
  const draftA = a.status === 'posted' ? 1 : 0;
  const draftB = b.status === 'posted' ? 1 : 0;
  if (draftA !== draftB) return draftA - draftB;
  const dateA = a.date || '\uffff';
  const dateB = b.date || '\uffff';
  if (dateA !== dateB) return dateA < dateB ? 1 : -1;
  return (b.no || 0) - (a.no || 0);
}

// Every entry the journal's filters (ui.jq, jfrom, jto, jacct, jstatus) let through, in journal order.
export function journalEntries(company, ui = {}) {
  const status = ui.jstatus || '';
  const from = ui.jfrom || '';
  const to = ui.jto || '';
  // The filters outlive a change of company; another company's account filters nothing, as the
  // picker then shows "Every account".
  const accountId = ui.jacct && accountById(company, ui.jacct) ? ui.jacct : '';
  const query = String(ui.jq || '').trim().toLowerCase();
  const context = query ? makeContext(company) : null;
  const listed = [];
  for (const entry of company.entries) {
    if (status && entry.status !== status) continue;
    if (from || to) {
      if (!entry.date) continue;
      if (from && entry.date < from) continue;
      if (to && entry.date > to) continue;
    }
    if (accountId && !hasLineOn(entry, accountId)) continue;
    if (query && !entrySearchText(company, entry, context).includes(query)) continue;
    listed.push(entry);
  }
  return listed.sort(compareJournalOrder);
}

// What the journal table draws: the first JOURNAL_DRAWN entries listed, and the footer's figures
// (the posted totals are those of the entries drawn).
export function journalPage(company, ui = {}) {
  const listed = journalEntries(company, ui);
  const drawn = listed.slice(0, JOURNAL_DRAWN);
  let debitCents = 0;
  let creditCents = 0;
  for (const entry of drawn) {
    if (entry.status !== 'posted') continue;
    const sum = totals(entry);
    debitCents += cents(sum.debit);
    creditCents += cents(sum.credit);
  }
  return {
    listed,
    drawn,
    count: listed.length,
    more: listed.length > drawn.length,
    postedDebit: dollars(debitCents),
    postedCredit: dollars(creditCents),
  };
}
