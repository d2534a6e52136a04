// Changing the chart of accounts: adding, changing and taking out accounts, each step logged;
// and which entries use an account.
import { TYPE } from './types.js';
import { cleanAccount } from './clean.js';
import { accountById, acctLabel } from './books.js';
import { uid } from './ids.js';
import { log } from './audit.js';

function refuseUsedNumber(company, account) {
  if (!account.num) return;
  if (company.accounts.some((other) => other.id !== account.id && other.num === account.num)) {
    throw new Error('Account number ' + account.num + ' is already used.');
  }
}

// Every entry, draft or posted, with a line on the account.
export function usedBy(company, accountId) {
  return company.entries.filter((entry) => entry.lines.some((line) => line.acct === accountId));
}

export function addAccount(company, fields, who, now) {
  const account = cleanAccount({ ...fields, id: uid('a', now) });
  refuseUsedNumber(company, account);
  company.accounts.push(account);
  log(company, who, 'account', account.num, 'Added account ' + acctLabel(account) + ' (' + TYPE[account.type].label + ')', now);
  return account;
}

const CHANGEABLE = [
  ['num', 'number', (value) => '"' + value + '"'],
  ['name', 'name', (value) => '"' + value + '"'],
  ['type', 'type', (value) => TYPE[value].label],
  ['desc', 'description', (value) => '"' + value + '"'],
  ['inactive', 'inactive', (value) => (value ? 'yes' : 'no')],
];

// Applies changes to number, name, type, description and inactive, logged field by field.
export function updateAccount(company, accountId, changes, who, now) {
  const account = accountById(company, accountId);
  if (!account) throw new Error('No such account.');
  const given = changes || {};
  const merged = { ...account };
  for (const [field] of CHANGEABLE) if (Object.hasOwn(given, field)) merged[field] = given[field];
  const changed = cleanAccount(merged);
  refuseUsedNumber(company, changed);
  const phrases = [];
  for (const [field, word, shown] of CHANGEABLE) {
    if (changed[field] !== account[field]) phrases.push(word + ' ' + shown(account[field]) + ' to ' + shown(changed[field]));
  }
  if (!phrases.length) return account;
  const before = acctLabel(account);
  for (const [field] of CHANGEABLE) account[field] = changed[field];
  log(company, who, 'account', account.num, 'Account ' + before + ': ' + phrases.join(', '), now);
  return account;
}

// Takes an account no entry uses out of the chart; false when there is no such account.
export function removeAccount(company, accountId, who, now) {
  const account = accountById(company, accountId);
  if (!account) return false;
  if (company.entries.some((entry) => entry.lines.some((line) => line.acct === accountId))) {
    throw new Error(acctLabel(account) + ' is used by entries: make it inactive instead.');
  }
  company.accounts.splice(company.accounts.indexOf(account), 1);
  log(company, who, 'account', account.num, 'Removed account ' + acctLabel(account) + ' (no entries used it)', now);
  return true;
}
