import test from 'node:test';
import assert from 'node:assert/strict';
import { TYPES, TYPE, clsOf, isDebitNormal, isPL, typeByNumber, typeFromText } from '../../../web/ledger/engine/types.js';
import { CHARTS, chartRows } from '../../../web/ledger/engine/charts.js';

test('the seventeen types come in picker order with their class and group', () => {
  assert.deepEqual(TYPES.map((type) => type.key), [
    'bank', 'ar', 'curasset', 'fixed', 'othasset', 'invest', 'ap', 'card', 'curliab', 'ltliab',
    'equity', 're', 'income', 'cogs', 'expense', 'othinc', 'othexp',
  ]);
  assert.deepEqual(TYPE.invest, { key: 'invest', label: 'Investment or retirement', cls: 'asset', group: 'Other assets' });
  assert.equal(TYPE.ltliab.group, 'Long-term liabilities');
  assert.equal(TYPE.cogs.group, '');
  assert.throws(() => { TYPE.bank.label = 'Cash'; }, TypeError, 'the table cannot be changed by a caller');
});

test('the normal side and the report of each class', () => {
  const cases = [
    ['bank', 'asset', true, false], ['card', 'liability', false, false], ['re', 'equity', false, false],
    ['income', 'income', false, true], ['cogs', 'cogs', true, true], ['expense', 'expense', true, true],
    ['othinc', 'othinc', false, true], ['othexp', 'othexp', true, true], ['xyz', 'expense', true, true],
  ];
  for (const [type, cls, debitNormal, pl] of cases) {
    const account = { type };
    assert.equal(clsOf(account), cls, type);
    assert.equal(isDebitNormal(account), debitNormal, type);
    assert.equal(isPL(account), pl, type);
  }
  assert.equal(clsOf(undefined), 'expense');
  assert.equal(clsOf({}), 'expense');
  assert.equal(clsOf({ type: 'constructor' }), 'expense', 'names from the object prototype are not types');
});

test('typeByNumber reads the first character of the number', () => {
  const cases = [
    ['1200', 'curasset'], ['2000', 'curliab'], ['3000', 'equity'], ['4000', 'income'], ['5000', 'cogs'], ['6000', 'expense'],
    ['7000', 'othinc'], ['8000', 'othexp'], ['9000', 'othexp'], ['  4100', 'income'], ['0100', ''], ['A100', ''], ['', ''], [undefined, ''],
  ];
  for (const [number, expected] of cases) assert.equal(typeByNumber(number), expected, String(number));
});

test('typeFromText finds a type from labels, keys and telling words, in the tests\' order', () => {
  const cases = [
    ['', '1200', 'curasset'], ['', '', 'expense'], ['Weird', '4000', 'income'], ['Weird', '', 'expense'],
    ['Accounts receivable (A/R)', '', 'ar'], ['401(k)', '', 'invest'], ['Long-term liability', '', 'ltliab'],
    ['Fixed Asset', '', 'fixed'], ['Credit card', '', 'card'], ['credit card', '', 'card'], ['card', '', 'card'],
    ['Sales tax payable', '', 'ap'], ['Other income', '', 'othinc'], ['Cash in bank', '', 'bank'],
    ['Traditional IRA', '', 'invest'], ['Irate customers', '', 'expense'],
    ['Retained Earnings', '', 're'], ['Noncurrent debt', '', 'ltliab'], ['Other Current Asset', '', 'curasset'],
    ['Other current liabilities', '', 'curliab'], ['Other Asset', '', 'othasset'], ["Owner's Capital", '', 'equity'],
    ['Cost of Sales', '', 'cogs'], ['Job Cost', '', 'cogs'], ['Other Expense', '', 'othexp'], ['Revenue', '', 'income'],
    ['Expenses', '', 'expense'], ['Liabilities', '', 'curliab'], ['Assets', '', 'curasset'], ['othexp', '', 'othexp'],
    ['Brokerage', '', 'invest'], ['Property', '', 'fixed'],
  ];
  for (const [words, number, expected] of cases) assert.equal(typeFromText(words, number), expected, `${words} / ${number}`);
});

test('the starting charts come in their order with their labels', () => {
  assert.deepEqual(Object.keys(CHARTS), ['personal', 'general', 'fabricator', 'blank']);
  assert.equal(CHARTS.general, 'A general business');
});

test('each starting chart has its count of accounts, in ascending number order', () => {
  for (const [key, count] of [['general', 50], ['fabricator', 73], ['personal', 43], ['blank', 0], ['nonsense', 50], [undefined, 50]]) {
    const rows = chartRows(key);
    assert.equal(rows.length, count, String(key));
    const numbers = rows.map((row) => Number(row.num));
    assert.deepEqual(numbers, [...numbers].sort((a, b) => a - b), `${key} is in number order`);
    assert.equal(new Set(numbers).size, numbers.length, `${key} has no repeated number`);
    for (const row of rows) assert.ok(TYPE[row.type] && /^\d{4}$/.test(row.num), `${key} ${row.num}`);
  }
});

test('the charts hold the accounts features look for by number', () => {
  const find = (key, num) => chartRows(key).find((row) => row.num === num);
  assert.deepEqual(find('general', '1000'), { num: '1000', name: 'Checking', type: 'bank' });
  assert.deepEqual(find('general', '3900'), { num: '3900', name: 'Retained earnings', type: 're' });
  assert.deepEqual(find('general', '2700'), { num: '2700', name: 'Notes payable, long term', type: 'ltliab' });
  assert.deepEqual(find('general', '6950'), { num: '6950', name: 'Wages', type: 'expense' });
  assert.deepEqual(find('fabricator', '4000'), { num: '4000', name: 'Contract revenue', type: 'income' });
  assert.deepEqual(find('fabricator', '4100'), { num: '4100', name: 'Shop sales', type: 'income' });
  assert.deepEqual(find('fabricator', '5000'), { num: '5000', name: 'Job cost - Zadovoda', type: 'cogs' });
  assert.deepEqual(find('fabricator', '1150'), { num: '1150', name: 'Costs and estimated earnings in excess of billings', type: 'curasset' });
  assert.deepEqual(find('fabricator', '2150'), { num: '2150', name: 'Billings in excess of costs and estimated earnings', type: 'curliab' });
  assert.deepEqual(find('fabricator', '1310'), { num: '1310', name: 'Steel inventory', type: 'curasset' });
  assert.deepEqual(find('fabricator', '6950'), { num: '6950', name: 'Wages', type: 'expense' });
  const fabricatorNames = chartRows('fabricator').map((row) => row.name);
  for (const gone of ['Sales', 'Services', 'Cost of goods sold']) assert.ok(!fabricatorNames.includes(gone), gone);
  assert.deepEqual(find('personal', '4600'), { num: '4600', name: 'Investment gains and losses', type: 'othinc' });
  assert.deepEqual(find('personal', '3900'), { num: '3900', name: 'Net worth from earlier years', type: 're' });
});

test('chartRows gives a new list each time, so changing one changes no later chart', () => {
  const first = chartRows('general');
  first[0].name = 'Changed';
  first.pop();
  const second = chartRows('general');
  assert.equal(second[0].name, 'Checking');
  assert.equal(second.length, 50);
});
