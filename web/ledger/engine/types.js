// The seventeen account types: class, normal side, balance-sheet group, and the rules that find
// a type from an account number or from another program's or a sheet's words.

const ROWS = [
  ['bank', 'Bank', 'asset', 'Current assets'],
  ['ar', 'Accounts receivable', 'asset', 'Current assets'],
  ['curasset', 'Other current asset', 'asset', 'Current assets'],
  ['fixed', 'Fixed asset', 'asset', 'Fixed assets'],
  ['othasset', 'Other asset', 'asset', 'Other assets'],
  ['invest', 'Investment or retirement', 'asset', 'Other assets'],
  ['ap', 'Accounts payable', 'liability', 'Current liabilities'],
  ['card', 'Credit card', 'liability', 'Current liabilities'],
  ['curliab', 'Other current liability', 'liability', 'Current liabilities'],
  ['ltliab', 'Long-term liability', 'liability', 'Long-term liabilities'],
  ['equity', 'Equity', 'equity', 'Equity'],
  ['re', 'Retained earnings', 'equity', 'Equity'],
  ['income', 'Income', 'income', ''],
  ['cogs', 'Cost of goods sold', 'cogs', ''],
  ['expense', 'Expense', 'expense', ''],
  ['othinc', 'Other income', 'othinc', ''],
  ['othexp', 'Other expense', 'othexp', ''],
];

// Ordered rows { key, label, cls, group }; the order of type pickers and of chart tie-breaks.
export const TYPES = Object.freeze(
  ROWS.map(([key, label, cls, group]) => Object.freeze({ key, label, cls, group })),
);

// The same rows by key.
export const TYPE = Object.freeze(Object.fromEntries(TYPES.map((row) => [row.key, row])));

// Each type's place in TYPES, for sorting.
export const TYPE_ORDER = Object.freeze(Object.fromEntries(TYPES.map((row, index) => [row.key, index])));

const DEBIT_NORMAL = new Set(['asset', 'cogs', 'expense', 'othexp']);
const PROFIT_AND_LOSS = new Set(['income', 'cogs', 'expense', 'othinc', 'othexp']);

export function isTypeKey(key) {
  return typeof key === 'string' && Object.hasOwn(TYPE, key);
}

// The class of an account; a missing or unknown type counts as an expense.
export function clsOf(account) {
  const type = account && account.type;
  return isTypeKey(type) ? TYPE[type].cls : 'expense';
}

export function isDebitNormal(account) {
  return DEBIT_NORMAL.has(clsOf(account));
}

export function isPL(account) {
  return PROFIT_AND_LOSS.has(clsOf(account));
}

const BY_FIRST_DIGIT = {
  1: 'curasset', 2: 'curliab', 3: 'equity', 4: 'income', 5: 'cogs', 6: 'expense', 7: 'othinc', 8: 'othexp', 9: 'othexp',
};

// A type key from an account number's first character, or '' when it tells nothing.
export function typeByNumber(number) {
  const first = String(number === undefined || number === null ? '' : number).trim().charAt(0);
  return BY_FIRST_DIGIT[first] || '';
}

const WORD_TESTS = [
  ['ar', (text) => text.includes('receivable')],
  ['ap', (text) => text.includes('payable')],
  ['card', (text) => text.includes('credit card')],
  ['bank', (text) => /bank|checking|savings|cash/.test(text)],
  ['re', (text) => text.includes('retained')],
  ['invest', (text, raw) => /invest|retire|brokerage|roth/.test(text) || raw.includes('401') || /(^| )ira( |$)/.test(text)],
  ['fixed', (text) => /fixed|property|equipment/.test(text)],
  ['ltliab', (text) => /long term|noncurrent/.test(text)],
  ['curasset', (text) => text.includes('current asset')],
  ['curliab', (text) => text.includes('current liab')],
  ['othasset', (text) => text.includes('other asset')],
  ['equity', (text) => /equity|capital/.test(text)],
  ['cogs', (text) => /cost of goods|cost of sales|cogs|job cost/.test(text)],
  ['othinc', (text) => text.includes('other income')],
  ['othexp', (text) => text.includes('other expense')],
  ['income', (text) => /income|revenue|sales/.test(text)],
  ['expense', (text) => text.includes('expense')],
  ['curliab', (text) => text.includes('liabilit')],
  ['curasset', (text) => text.includes('asset')],
];

// A type key, never empty, from the words for a type, falling back to the account number.
export function typeFromText(words, number) {
  const raw = words === undefined || words === null ? '' : String(words);
  const text = raw.toLowerCase().replace(/[^a-z ]/g, ' ').replace(/ +/g, ' ').trim();
  const fallback = () => typeByNumber(number) || 'expense';
  if (!text) return fallback();
  const named = TYPES.find((row) => row.label.toLowerCase() === text || row.key === text);
  if (named) return named.key;
  const passed = WORD_TESTS.find(([, test]) => test(text, raw));
  return passed ? passed[0] : fallback();
}
