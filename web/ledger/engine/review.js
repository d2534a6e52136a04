// The accountant's review: the company's settings, its chart and each import, each approved or
// questioned by the accountant. An approval keeps the item's fingerprint, so a later change
// shows the item as changed since it was approved.
import { signer, log } from './audit.js';
import { sortedAccounts } from './chart-order.js';
import { MONTHS } from './dates.js';
import { KINDS } from './import-fields.js';
import { batchSig, chartText, entriesByBatch, fnv1a, settingsText } from './review-sig.js';
import { plural } from './words.js';

const IMPORT_PREFIX = 'import:';

function importOf(company, item) {
  if (typeof item !== 'string' || !item.startsWith(IMPORT_PREFIX)) return undefined;
  const id = item.slice(IMPORT_PREFIX.length);
  return company.imports.find((record) => record.id === id);
}

function sigOf(company, item, batches) {
  if (item === 'settings') return fnv1a(settingsText(company));
  if (item === 'chart') return fnv1a(chartText(sortedAccounts(company)));
  const record = importOf(company, item);
  if (!record) return '';
  const entries = batches ? batches.get(record.id) || [] : company.entries.filter((entry) => entry.batch === record.id);
  return batchSig(entries);
}

// The item's fingerprint now: settings, chart or import:{id}; empty text for an unknown item.
export function itemSig(company, item) {
  return sigOf(company, item);
}

function settingsDetail(company) {
  let detail = company.name + ', fiscal year from ' + MONTHS[company.fyStart - 1];
  if (company.kind === 'personal') detail += ', personal finances';
  if (company.steel) detail += ', the steel layer on';
  return detail;
}

function chartDetail(company) {
  const inactive = company.accounts.filter((account) => account.inactive).length;
  const detail = plural(company.accounts.length - inactive, 'account');
  return inactive ? detail + ' (' + inactive + ' inactive)' : detail;
}

function importLabel(record) {
  let label = 'Brought in';
  if (record.kind === 'quickbooks') label = 'From QuickBooks';
  else if (Object.hasOwn(KINDS, record.kind)) label = KINDS[record.kind];
  return record.file ? label + ', ' + record.file : label;
}

function importDetail(record, entries) {
  const start = 'Brought in ' + String(record.at).slice(0, 10) + ' by ' + record.by + ': ';
  if (record.kind === 'accounts') return start + plural(record.added, 'account') + ' added';
  const posted = entries.filter((entry) => entry.status === 'posted').length;
  let detail = start + plural(entries.length, 'entry', 'entries') + ' (' + posted + ' posted, ' + (entries.length - posted) + ' drafts)';
  if (record.added) detail += ', ' + plural(record.added, 'account') + ' added';
  return detail;
}

function statusOf(last, sig) {
  if (!last) return 'waiting';
  if (last.status === 'question') return 'question';
  return last.sig === sig ? 'approved' : 'changed';
}

// The review items in order (settings, chart, each import): { item, label, detail, status, last }.
export function reviewItems(company) {
  const batches = entriesByBatch(company);
  const latest = new Map();
  for (const mark of company.reviews) latest.set(mark.item, mark);
  const item = (key, label, detail) => {
    const last = latest.get(key);
    return { item: key, label, detail, status: statusOf(last, sigOf(company, key, batches)), last: last || null };
  };
  const items = [item('settings', 'The company', settingsDetail(company)), item('chart', 'The chart of accounts', chartDetail(company))];
  for (const record of company.imports) {
    items.push(item(IMPORT_PREFIX + record.id, importLabel(record), importDetail(record, batches.get(record.id) || [])));
  }
  return items;
}

// Appends the accountant's approval or question of an item and logs it; gives the mark.
export function review(company, item, status, note, who, role, now) {
  if (role !== 'accountant') {
    throw new Error('Only the company\'s accountant approves or questions the books: choose Accountant (CPA) with your name.');
  }
  const listed = reviewItems(company).find((each) => each.item === item);
  if (!listed) throw new Error('No such item to review.');
  const asking = status === 'question';
  const text = note === undefined || note === null ? '' : String(note).trim();
  if (asking && !text) throw new Error('Write the question.');
  const mark = {
    item,
    status: asking ? 'question' : 'approved',
    at: now === undefined || now === null ? '' : String(now),
    by: signer(who),
    note: text,
    sig: itemSig(company, item),
  };
  company.reviews.push(mark);
  log(company, who, 'review', '', (asking ? 'Question on: ' : 'Approved: ') + listed.label + (text ? '. ' + text : ''), now);
  return mark;
}

// How many review items there are, and how many are approved, waiting, changed and questioned.
export function reviewSummary(company) {
  const summary = { total: 0, approved: 0, waiting: 0, changed: 0, question: 0 };
  for (const each of reviewItems(company)) {
    summary.total += 1;
    summary[each.status] += 1;
  }
  return summary;
}
