// The books engine: every operation and table of the engine, gathered from engine/*.js under the
// names the rest of the app uses, and the same set as the one object LedgerEngine.

// Dates, money and words
export * from './engine/dates.js';
export * from './engine/money.js';
export * from './engine/words.js';
// Account types and starting charts
export * from './engine/types.js';
export * from './engine/charts.js';
// The books: records, reading, ids, audit trail
export * from './engine/books.js';
export * from './engine/clean.js';
export * from './engine/ids.js';
export * from './engine/audit.js';

import * as dates from './engine/dates.js';
import * as money from './engine/money.js';
import * as words from './engine/words.js';
import * as types from './engine/types.js';
import * as charts from './engine/charts.js';
import * as books from './engine/books.js';
import * as clean from './engine/clean.js';
import * as ids from './engine/ids.js';
import * as audit from './engine/audit.js';

export const LedgerEngine = Object.freeze({
  ...dates, ...money, ...words,
  ...types, ...charts,
  ...books, ...clean, ...ids, ...audit,
});
