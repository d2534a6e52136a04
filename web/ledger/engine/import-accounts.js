// Matching the account text a sheet writes to the chart (by a kept match, number, name, "1000 ·
// Checking" or another program's Parent:Child), and gathering the accounts the chart lacks.
import { isRecord } from './fields.js';
import { str } from './import-fields.js';
import { typeByNumber } from './types.js';

// A first word with a digit, an optional separator, a space, then the name: "1000 · Checking".
const NUMBER_AND_NAME = /^([\w.-]+)\s*[·:\-–—|]?\s+(.+)$/;
const NUMBER_ONLY = /^\d[\w.-]*$/;

function numberAndName(text) {
  const match = NUMBER_AND_NAME.exec(text);
  return match && /\d/.test(match[1]) ? { num: match[1], name: match[2] } : undefined;
}

function afterLastColon(text) {
  return text.slice(text.lastIndexOf(':') + 1).trim();
}

// The number and name of an account to be added from a sheet's text (either may be empty).
export function splitAccountText(text) {
  const clean = str(text);
  const both = numberAndName(clean);
  if (both) return both;
  if (NUMBER_ONLY.test(clean)) return { num: clean, name: clean };
  return { num: '', name: clean.includes(':') ? afterLastColon(clean) || clean : clean };
}

// A look-up of the company's chart built once, for finding many texts quickly; each text's
// answer is remembered. The chart must not change while the finder is in use.
export function accountFinder(company) {
  const accounts = company && Array.isArray(company.accounts) ? company.accounts : [];
  const acctMap = company && isRecord(company.acctMap) ? company.acctMap : {};
  const byId = new Map();
  const byNumber = new Map();
  const byName = new Map();
  for (const account of accounts) {
    if (!byId.has(account.id)) byId.set(account.id, account);
    if (account.num && !byNumber.has(account.num)) byNumber.set(account.num, account);
    const name = String(account.name).toLowerCase();
    if (!byName.has(name)) byName.set(name, account);
  }
  const numberOrName = (number, name) => byNumber.get(number) || byName.get(name.toLowerCase());

  function look(text) {
    const kept = Object.hasOwn(acctMap, text.toLowerCase()) ? byId.get(acctMap[text.toLowerCase()]) : undefined;
    if (kept) return kept;
    const plain = numberOrName(text, text);
    if (plain) return plain;
    const both = numberAndName(text);
    const split = both && numberOrName(both.num, both.name);
    if (split) return split;
    if (text.includes(':')) {
      const child = afterLastColon(text);
      if (child) return byName.get(child.toLowerCase());
    }
    return undefined;
  }

  const answers = new Map();
  function find(text) {
    const clean = str(text);
    if (!clean) return undefined;
    if (!answers.has(clean)) answers.set(clean, look(clean));
    return answers.get(clean);
  }
  find.byName = (name) => byName.get(String(name).toLowerCase());
  find.byNumber = (number) => byNumber.get(number);
  find.hasNumber = (number) => byNumber.has(number);
  return find;
}

// The chart's account the text names, or undefined.
export function findAccount(company, text) {
  return accountFinder(company)(text);
}

// The accounts a sheet names that the chart lacks, each once in the order first met, counted
// per line; `accountOf` gives a line's account: an id, "?" and the lower-cased text, or ''.
export function unknownAccounts(find) {
  const list = [];
  const byKey = new Map();
  function note(text, proposed) {
    const key = text.toLowerCase();
    let unknown = byKey.get(key);
    if (!unknown) {
      const { num, name } = proposed || splitAccountText(text);
      unknown = { text, num, name, type: (proposed && proposed.type) || typeByNumber(num) || 'expense', count: 0 };
      byKey.set(key, unknown);
      list.push(unknown);
    }
    unknown.count += 1;
    return unknown;
  }
  function accountOf(text) {
    const clean = str(text);
    if (!clean) return '';
    const account = find(clean);
    if (account) return account.id;
    note(clean);
    return '?' + clean.toLowerCase();
  }
  return { list, note, accountOf, byKey };
}
