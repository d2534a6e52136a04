// The books engine: every operation and table of the engine, gathered from engine/*.js under the
// names the rest of the app uses, and the same set as the one object LedgerEngine.

// Dates, money and words
export * from './engine/dates.js';
export * from './engine/money.js';
export * from './engine/words.js';
// Account types and starting charts
export * from './engine/types.js';
export * from './engine/charts.js';
// The books: records, reading, ids, audit trail, checks
export * from './engine/books.js';
export * from './engine/clean.js';
export * from './engine/ids.js';
export * from './engine/audit.js';
export * from './engine/chart-order.js';
export * from './engine/checks.js';
// Entries, accounts and closing periods
export * from './engine/entries.js';
export * from './engine/entries.reverse.js';
export * from './engine/accounts.js';
export * from './engine/closing.js';
// Balances and reports
export * from './engine/reports.js';
export * from './engine/reports.trial.js';
export * from './engine/reports.pl.js';
export * from './engine/reports.bs.js';
export * from './engine/reports.gl.js';
// The accountant's review and bringing in a spreadsheet
export * from './engine/review.js';
export * from './engine/import.js';
// Reports as sheets
export * from './engine/sheets.js';
export * from './engine/sheets.lists.js';
export * from './engine/sheets.review.js';

import * as dates from './engine/dates.js';
import * as money from './engine/money.js';
import * as words from './engine/words.js';
import * as types from './engine/types.js';
import * as charts from './engine/charts.js';
import * as books from './engine/books.js';
import * as clean from './engine/clean.js';
import * as ids from './engine/ids.js';
import * as audit from './engine/audit.js';
import * as chartOrder from './engine/chart-order.js';
import * as checks from './engine/checks.js';
import * as entries from './engine/entries.js';
import * as entriesReverse from './engine/entries.reverse.js';
import * as accounts from './engine/accounts.js';
import * as closing from './engine/closing.js';
import * as reports from './engine/reports.js';
import * as reportsTrial from './engine/reports.trial.js';
import * as reportsPL from './engine/reports.pl.js';
import * as reportsBS from './engine/reports.bs.js';
import * as reportsGL from './engine/reports.gl.js';
import * as reviewing from './engine/review.js';
import * as importing from './engine/import.js';
import * as sheets from './engine/sheets.js';
import * as sheetsLists from './engine/sheets.lists.js';
import * as sheetsReview from './engine/sheets.review.js';

export const LedgerEngine = Object.freeze({
  ...dates, ...money, ...words,
  ...types, ...charts,
  ...books, ...clean, ...ids, ...audit, ...chartOrder, ...checks,
  ...entries, ...entriesReverse, ...accounts, ...closing,
  ...reports, ...reportsTrial, ...reportsPL, ...reportsBS, ...reportsGL,
  ...reviewing, ...importing,
  ...sheets, ...sheetsLists, ...sheetsReview,
});
