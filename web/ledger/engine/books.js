// The books document and its core records, described once here; making empty books and a new
// company, and the look-ups every other module uses. Reading stored books is in clean.js.
//
// Books    { app: 'Quillmontane Rezova', version: 1, current: companyId | '', companies: [Company] }
// Company  { id 'c…', name, fyStart 1-12, chart 'personal'|'general'|'fabricator'|'blank',
//            kind 'business'|'personal', steel bool, created timestamp, accounts: [Account],
//            entries: [Entry] (drafts and posted, in the order first kept), closedThrough date|'',
//            nextNo int, log: [LogLine], maps {}, acctMap { text: accountId }, imports: [Import],
//            reviews: [Review], then feature fields in features.js order (contacts, docs,
//            payments, nextInv, feed, rules, recs, bankIds, jobs, material, matLists,
//            waiverText, caps, handoffs, payroll, budgets) }
// Account  { id 'a…', num text (may be ''), name, type (a TYPE key), desc, inactive bool }
// Entry    { id 'e…', status 'draft'|'posted', no int (0 for drafts), date date|'', ref, memo,
//            lines: [Line], source ('typed', 'import', 'reversal', 'invoice', …), reverses id|'',
//            reversedBy id|'', created timestamp, postedAt timestamp|'', postedBy text,
//            and only when set: note, batch, adjusting true, doc, cap }
// Line     { acct accountId|'', debit dollars >= 0, credit dollars >= 0, memo,
//            and only when set: job, hrs (non-zero, two decimals) }
// LogLine  { at timestamp, by, act, ref text, text }
// Import   { id 'i…', at, by, file, kind, drafts int, added int }
// Review   { item, status 'approved'|'question', at, by, note, sig }
// Dates are 'YYYY-MM-DD' text; timestamps are ISO 8601 in UTC with milliseconds; amounts are
// dollars rounded to cents, summed only as integer cents.
//
// What the operations give back:
// totals(entry)        { debit, credit, diff } in dollars (diff = debits less credits)
// postAll(...)         { posted: count, left: [{ id, problems: [sentence] }] }
// sums(...)            { accountId: cents } of posted lines (debits less credits)
// accountBalances(...) { accountId: dollars in the account's own sense }
// monthsOf(from, to)   [{ from, to, label 'Jan 2026' }]
// trialBalance(...)    { asOf, fyStart, rows: [{ acct, num, name, type, debit, credit }], debit, credit, diff }
// Report (pl, bs)      { kind 'pl'|'bs', title, sub, cols: [label], rows: [Row], ... }
//                      pl also { from, to, net }; bs also { asOf, assets, le, diff, net }
// Row                  { t 'h'|'a'|'s'|'g'|'gap', label, num, acct, v: [dollars per column], indent 0-2 }
// generalLedger(...)   { kind 'gl', title, sub, from, to, fyStart, accounts: [{ acct, num, name, type,
//                        opening, lines: [{ entry, no, date, ref, memo, debit, credit, balance }],
//                        debit, credit, closing }] }
import { CHARTS, chartRows, isChartKey } from './charts.js';
import { FEATURE_FIELDS } from './features.js';
import { uid } from './ids.js';
import { log } from './audit.js';
import { plural } from './words.js';
import { journalIndex } from './journal-index.js';
import { companyName, monthNumber, text } from './fields.js';

export const APP_NAME = 'Quillmontane Rezova';
export const BOOKS_VERSION = 1;

export function blank() {
  return { app: APP_NAME, version: BOOKS_VERSION, current: '', companies: [] };
}

// A new company with its starting chart and first audit line; the caller adds it to the books.
export function newCompany(settings, who, now) {
  const given = settings || {};
  const chart = isChartKey(given.chart) ? given.chart : 'general';
  const kind = chart === 'personal' || given.kind === 'personal' ? 'personal' : 'business';
  let steel = given.steel === undefined || given.steel === null ? chart === 'fabricator' : Boolean(given.steel);
  if (kind === 'personal') steel = false;
  const company = {
    id: uid('c', now),
    name: companyName(given.name),
    fyStart: monthNumber(given.fyStart),
    chart,
    kind,
    steel,
    created: text(now),
    accounts: chartRows(chart).map((row) => ({
      id: uid('a', now), num: row.num, name: row.name, type: row.type, desc: '', inactive: false,
    })),
    entries: [],
    closedThrough: '',
    nextNo: 1,
    log: [],
    maps: {},
    acctMap: {},
    imports: [],
    reviews: [],
  };
  for (const field of FEATURE_FIELDS) {
    const value = field.fresh();
    if (value !== undefined) company[field.key] = value;
  }
  const chartWords = CHARTS[chart].toLowerCase() + "'s chart of accounts, " + plural(company.accounts.length, 'account');
  log(company, who, 'company', '', 'Started the books for ' + company.name + ' (' + chartWords + ')', now);
  return company;
}

// The company with the id, or the current company when no id is given; undefined when none.
export function company(books, id) {
  if (!books || !Array.isArray(books.companies)) return undefined;
  const wanted = id === undefined || id === null || id === '' ? books.current : id;
  return books.companies.find((each) => each.id === wanted);
}

export function accountById(company, id) {
  if (!company || !Array.isArray(company.accounts)) return undefined;
  return company.accounts.find((account) => account.id === id);
}

export function entryById(company, id) {
  if (!company || !Array.isArray(company.entries)) return undefined;
  return journalIndex(company).byId(id);
}

// "1000 · Checking"; the name alone without a number; "?" for nothing.
export function acctLabel(account) {
  if (!account) return '?';
  return account.num ? account.num + ' · ' + account.name : account.name;
}
