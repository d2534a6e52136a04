// Carrying out an import plan: a chart's accounts are added, or the accounts the chart lacks are
// settled by the user's matches and the plan's entries kept as drafts of one batch. Nothing is
// posted; the import is logged and recorded for the accountant's review.
import { log, signer } from './audit.js';
import { acctLabel } from './books.js';
import { totals } from './checks.js';
import { cleanAccount } from './clean.js';
import { saveDraft } from './entries.js';
import { isRecord } from './fields.js';
import { uid } from './ids.js';
import { KINDS } from './import-fields.js';
import { eachOf, finish } from './import-steps.js';
import { TYPE, isTypeKey } from './types.js';
import { plural } from './words.js';

// The chart's numbers in use, kept current as accounts are added, so none is given twice.
function numbersInUse(company) {
  return new Set(company.accounts.filter((account) => account.num).map((account) => account.num));
}

// Appends an account; its number is dropped when another account has it by now.
function appendAccount(company, numbers, fields, now) {
  const account = cleanAccount({ ...fields, num: numbers.has(fields.num) ? '' : fields.num, id: uid('a', now) });
  company.accounts.push(account);
  if (account.num) numbers.add(account.num);
  return account;
}

function textOf(value) {
  return value === undefined || value === null ? '' : String(value);
}

function record(company, batch, kind, file, drafts, added, who, now) {
  company.imports.push({ id: batch, at: textOf(now), by: signer(who), file, kind, drafts, added });
}

function* chartSteps(company, plan, batch, file, who, now) {
  const numbers = numbersInUse(company);
  let added = 0;
  let skipped = 0;
  yield* eachOf(plan.items, 0, (item) => {
    if (item.exists) {
      skipped += 1;
      return;
    }
    appendAccount(company, numbers, { num: textOf(item.num).trim(), name: item.name, type: item.type, desc: item.desc }, now);
    added += 1;
  });
  let text = 'Brought in a chart of accounts' + (file ? ' from ' + file : '') + ': ' + plural(added, 'account') + ' added';
  if (skipped) text += ', ' + skipped + ' already in the chart';
  log(company, who, 'import', '', text, now);
  record(company, batch, 'accounts', file, 0, added, who, now);
  return { added, drafts: 0, unbalanced: 0, batch, skipped };
}

function matchFor(matches, unknown) {
  if (!isRecord(matches)) return undefined;
  const key = unknown.text.toLowerCase();
  if (Object.hasOwn(matches, key)) return matches[key];
  return Object.hasOwn(matches, unknown.text) ? matches[unknown.text] : undefined;
}

// Each unknown account becomes the chart's account it was matched to (remembered in acctMap),
// or a new account; gives the map from "?text" to account id and the count added.
function settleUnknown(company, plan, matches, who, now) {
  const byId = new Map(company.accounts.map((account) => [account.id, account]));
  const numbers = numbersInUse(company);
  if (!isRecord(company.acctMap)) company.acctMap = {};
  const settled = new Map();
  let added = 0;
  for (const unknown of plan.unknown) {
    const key = unknown.text.toLowerCase();
    const match = matchFor(matches, unknown);
    const matchedId = isRecord(match) ? match.id : match;
    const existing = typeof matchedId === 'string' ? byId.get(matchedId) : undefined;
    if (existing) {
      // Defined, not assigned, so a sheet's text "__proto__" stays an ordinary key.
      Object.defineProperty(company.acctMap, key, { value: existing.id, enumerable: true, writable: true, configurable: true });
      settled.set('?' + key, existing.id);
      continue;
    }
    const given = isRecord(match) ? match : {};
    const num = typeof given.num === 'string' ? given.num.trim() : textOf(unknown.num);
    const name = (typeof given.name === 'string' ? given.name.trim() : textOf(unknown.name)) || unknown.text;
    const type = isTypeKey(given.type) ? given.type : unknown.type;
    const account = appendAccount(company, numbers, { num, name, type, desc: '' }, now);
    log(company, who, 'account', account.num, 'Added account ' + acctLabel(account) + ' (' + TYPE[account.type].label + '), named in a sheet brought in', now);
    settled.set('?' + key, account.id);
    added += 1;
  }
  return { settled, added };
}

function* entrySteps(company, plan, matches, batch, file, who, now) {
  const { settled, added } = settleUnknown(company, plan, matches, who, now);
  let drafts = 0;
  let unbalanced = 0;
  yield* eachOf(plan.entries, 0, (entry) => {
    const lines = entry.lines.map((line) => ({
      acct: line.acct.startsWith('?') ? settled.get(line.acct) || '' : line.acct,
      debit: line.debit,
      credit: line.credit,
      memo: line.memo,
    }));
    const draft = { date: entry.date, ref: entry.ref, memo: entry.memo, lines, source: 'import', batch };
    if (file) draft.note = 'From ' + file;
    const kept = saveDraft(company, draft, who, now);
    drafts += 1;
    if (totals(kept).diff !== 0) unbalanced += 1;
  });
  const description = Object.hasOwn(KINDS, plan.kind) ? KINDS[plan.kind] : String(plan.kind);
  let text = 'Brought in ' + plural(drafts, 'entry', 'entries') + ' as drafts' + (file ? ' from ' + file : '');
  text += ' (' + description.toLowerCase() + ')';
  if (added) text += ', ' + plural(added, 'account') + ' added';
  if (unbalanced) text += '; ' + unbalanced + (unbalanced === 1 ? ' does not balance yet' : ' do not balance yet');
  log(company, who, 'import', '', text, now);
  record(company, batch, plan.kind, file, drafts, added, who, now);
  return { added, drafts, unbalanced, batch };
}

// Carrying out the plan as steps that yield progress { done, total }; returns what was done.
export function* applyImportSteps(company, plan, matches, who, now, file) {
  const batch = uid('i', now);
  const name = textOf(file).trim();
  if (plan.kind === 'accounts') return yield* chartSteps(company, plan, batch, name, who, now);
  return yield* entrySteps(company, plan, matches, batch, name, who, now);
}

// Carries out a plan of importPlan: { added, drafts, unbalanced, batch, and for a chart skipped }.
export function applyImport(company, plan, matches, who, now, file) {
  return finish(applyImportSteps(company, plan, matches, who, now, file));
}
