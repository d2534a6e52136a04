// Reads bank and card statements out of OFX files (and QFX and QBO, which are OFX with a few more
// tags), in both forms: SGML (version 1, values left unclosed) and XML (version 2, every tag closed).

import { r2 } from '../engine/money.js';

export const NOT_OFX = 'it is not an OFX, QFX or QBO file';
export const NO_STATEMENT = 'no statement in it';

const ENTITY = /&(amp|lt|gt|quot|apos|#39);/gi;
const ENTITIES = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", '#39': "'" };

function escapeRegExp(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

const tagPatterns = new Map();

// A case-insensitive global pattern for an opening tag <NAME> or a closing one </NAME>.
function tagPattern(tag) {
  let pattern = tagPatterns.get(tag);
  if (!pattern) {
    pattern = new RegExp(escapeRegExp(tag), 'gi');
    tagPatterns.set(tag, pattern);
  }
  return pattern;
}

function indexOfTag(text, tag, from = 0) {
  const pattern = tagPattern(tag);
  pattern.lastIndex = from;
  const found = pattern.exec(text);
  return found ? found.index : -1;
}

// The pieces that follow each occurrence of an opening tag, each up to the next one.
function piecesAfter(text, tag) {
  const pieces = [];
  let at = indexOfTag(text, tag);
  while (at >= 0) {
    const start = at + tag.length;
    const next = indexOfTag(text, tag, start);
    pieces.push(text.slice(start, next < 0 ? text.length : next));
    at = next;
  }
  return pieces;
}

// The text before the first of the given tags (all of it when none is there).
function upTo(text, tags) {
  let end = text.length;
  for (const tag of tags) {
    const at = indexOfTag(text, tag);
    if (at >= 0 && at < end) end = at;
  }
  return text.slice(0, end);
}

/** A tag's value in a block: what follows its first <TAG> up to the next <, CR or LF, trimmed. */
function value(block, tag) {
  const at = indexOfTag(block, '<' + tag + '>');
  if (at < 0) return '';
  const start = at + tag.length + 2;
  let end = start;
  while (end < block.length) {
    const code = block.charCodeAt(end);
    if (code === 60 || code === 13 || code === 10) break;
    end++;
  }
  return block.slice(start, end).trim();
}

function ofxDate(text) {
  const digits = /^(\d{4})(\d{2})(\d{2})/.exec(text);
  return digits ? `${digits[1]}-${digits[2]}-${digits[3]}` : '';
}

// Grouping marks: with both a comma and a point, whichever comes last is the decimal mark; a mark
// that appears more than once alone groups thousands. So 1,234.56, 1.234,56 and 1,234,567 read right
// instead of reading as no number and losing the transaction.
function withoutGrouping(text) {
  const lastComma = text.lastIndexOf(',');
  const lastPoint = text.lastIndexOf('.');
  if (lastComma >= 0 && lastPoint >= 0) return lastComma > lastPoint ? text.replace(/\./g, '') : text.replace(/,/g, '');
  const mark = lastComma >= 0 ? ',' : '.';
  return text.indexOf(mark) !== text.lastIndexOf(mark) ? text.split(mark).join('') : text;
}

/** Dollars to the cent; a decimal comma counts as a point, anything that is no number is 0. */
function ofxAmount(text) {
  const kept = text.replace(/[^0-9.,+-]/g, '');
  let number = Number(kept.replace(/,/g, '.'));
  if (!Number.isFinite(number)) number = Number(withoutGrouping(kept).replace(/,/g, '.'));
  return Number.isFinite(number) ? r2(number) : 0;
}

function decodeEntities(text) {
  return text.replace(ENTITY, (whole, name) => ENTITIES[name.toLowerCase()]);
}

function transaction(block) {
  return {
    id: value(block, 'FITID'),
    date: ofxDate(value(block, 'DTPOSTED')),
    amount: ofxAmount(value(block, 'TRNAMT')),
    type: value(block, 'TRNTYPE').toUpperCase(),
    name: decodeEntities(value(block, 'NAME') || value(block, 'PAYEE')),
    memo: decodeEntities(value(block, 'MEMO')),
    check: value(block, 'CHECKNUM') || value(block, 'REFNUM'),
  };
}

function statement(block, kind) {
  const txns = piecesAfter(block, '<STMTTRN>')
    .map((piece) => transaction(upTo(piece, ['</STMTTRN>'])))
    .filter((txn) => txn.date !== '' && txn.amount !== 0);
  const ledgerAt = indexOfTag(block, '<LEDGERBAL>');
  let balance = null;
  let balanceDate = '';
  if (ledgerAt >= 0) {
    const ledger = upTo(block.slice(ledgerAt), ['</LEDGERBAL>', '<AVAILBAL>']);
    balance = ofxAmount(value(ledger, 'BALAMT'));
    balanceDate = ofxDate(value(ledger, 'DTASOF'));
  }
  return { acctId: value(block, 'ACCTID'), kind, type: value(block, 'ACCTTYPE'), balance, balanceDate, txns };
}

/**
 * The statements of an OFX, QFX or QBO text, in file order: { acctId, kind ('bank' or 'card'), type,
 * balance (dollars, or null without a ledger balance), balanceDate, txns }. Fails with NOT_OFX or NO_STATEMENT.
 */
export function parseOFX(text) {
  text = text == null ? '' : String(text);
  if (indexOfTag(text, '<OFX>') < 0) throw new Error(NOT_OFX);
  const closings = ['</STMTRS>', '</CCSTMTRS>'];
  const openings = [];
  for (const [tag, kind] of [
    ['<STMTRS>', 'bank'],
    ['<CCSTMTRS>', 'card'],
  ]) {
    for (let at = indexOfTag(text, tag); at >= 0; at = indexOfTag(text, tag, at + 1)) openings.push({ at, tag, kind });
  }
  if (openings.length === 0) throw new Error(NO_STATEMENT);
  openings.sort((a, b) => a.at - b.at);
  return openings.map((opening, index) => {
    const end = index + 1 < openings.length ? openings[index + 1].at : text.length;
    return statement(upTo(text.slice(opening.at + opening.tag.length, end), closings), opening.kind);
  });
}
