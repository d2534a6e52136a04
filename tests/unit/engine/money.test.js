import test from 'node:test';
import assert from 'node:assert/strict';
import { cents, dollars, money, parseMoney, r2 } from '../../../web/ledger/engine/money.js';
import { calc } from '../../../web/ledger/engine/calc.js';
import { plural } from '../../../web/ledger/engine/words.js';

test('r2 rounds to cents with halves upward, as the amount was written', () => {
  const cases = [[1.005, 1.01], [0.125, 0.13], [2.675, 2.68], [-0.125, -0.12], [1234.5, 1234.5], [0.07, 0.07], [19.999, 20]];
  for (const [amount, expected] of cases) assert.equal(r2(amount), expected, String(amount));
  assert.ok(Object.is(r2(-0.005), 0), 'half a cent below zero rounds to a plain zero');
});

test('cents gives whole cents of numbers and numeric text, and 0 for anything else', () => {
  const cases = [[12.34, 1234], ['12.5', 1250], [' 7 ', 700], [-0.1, -10], ['abc', 0], [undefined, 0], [null, 0], [Infinity, 0], [true, 0], [{}, 0]];
  for (const [amount, expected] of cases) assert.equal(cents(amount), expected, String(amount));
});

test('dollars of zero cents is a plain zero, never a negative zero', () => {
  assert.ok(Object.is(dollars(0), 0));
  assert.ok(Object.is(dollars(-0), 0));
  assert.ok(Object.is(dollars(cents(5.1) - cents(5.1)), 0));
  assert.equal(dollars(123456), 1234.56);
});

test('adding 0.1 ten thousand times in cents comes to exactly 1,000.00', () => {
  let total = 0;
  for (let i = 0; i < 10000; i += 1) total += cents(0.1);
  assert.equal(dollars(total), 1000);
  assert.equal(money(dollars(total)), '1,000.00');
  let floating = 0;
  for (let i = 0; i < 10000; i += 1) floating += 0.1;
  assert.notEqual(floating, 1000, 'the float sum drifts, which is why cents are used');
});

test('money writes the United States form, with brackets and the dollar sign as asked', () => {
  const cases = [
    [1234567.5, '1,234,567.50', '1,234,567.50', '$1,234,567.50', '$1,234,567.50'],
    [-1234.5, '-1,234.50', '(1,234.50)', '-$1,234.50', '($1,234.50)'],
    [0, '0.00', '0.00', '$0.00', '$0.00'],
    [-0.004, '0.00', '0.00', '$0.00', '$0.00'],
    [999.995, '1,000.00', '1,000.00', '$1,000.00', '$1,000.00'],
    [12, '12.00', '12.00', '$12.00', '$12.00'],
    ['1200.5', '1,200.50', '1,200.50', '$1,200.50', '$1,200.50'],
    ['abc', '0.00', '0.00', '$0.00', '$0.00'],
    [NaN, '0.00', '0.00', '$0.00', '$0.00'],
  ];
  for (const [amount, plain, paren, sign, both] of cases) {
    assert.equal(money(amount), plain, `${amount}`);
    assert.equal(money(amount, { paren: true }), paren, `${amount} paren`);
    assert.equal(money(amount, { sign: true }), sign, `${amount} sign`);
    assert.equal(money(amount, { paren: true, sign: true }), both, `${amount} both`);
  }
  assert.match(money(1e21), /^\d{1,3}(,\d{3})+\.00$/, 'huge amounts are written out in digits, never as 1e+21');
});

test('parseMoney reads typed, sheet and bank amounts', () => {
  const cases = [
    ['(45.10)', -45.1], ['45.10-', -45.1], ['45.10CR', -45.1], ['45.10cr', -45.1],
    ['$-20', -20], ['-$20', -20], ['(45.10CR)', 45.1], ['1,234.50', 1234.5],
    ['=1200*12', 14400], ['1200*12', 14400], ['10/4', 2.5], ['1/3', 0.33], ['2+3*4', 14], ['(2+3)*4', 20],
    ['-2*3', -6], ['2*-3', -6], ['2--3', 5], ['-(5)', -5], ['+5', 5], ['12.', 12], ['.5', 0.5], ['1 234,50', 123450],
    [3.14159, 3.14], [' $ 1,000 ', 1000], ['-45-', 45],
  ];
  for (const [input, expected] of cases) assert.equal(parseMoney(input), expected, JSON.stringify(input));
});

test('parseMoney gives not-a-number for what it cannot read', () => {
  for (const input of ['', '   ', 'abc', '12e3', '1.2.3', '(1+2', '5/0', '(2+3)*(4)', '.', '=', Infinity, NaN, undefined, null, '1+', '2**3']) {
    assert.ok(Number.isNaN(parseMoney(input)), JSON.stringify(input));
  }
});

test('the calculator binds negation tighter than multiplication and needs the whole text', () => {
  assert.equal(calc('-2*-3'), 6);
  assert.equal(calc('8/2/2'), 2);
  assert.equal(calc('10-2-3'), 5);
  assert.equal(calc('((1))'), 1);
  assert.ok(Number.isNaN(calc('1)')));
  assert.ok(Number.isNaN(calc('-'.repeat(100000) + '1')), 'a text too deep to work out is not a number, not a crash');
});

test('plural uses the plural form for every count but exactly one', () => {
  assert.equal(plural(1, 'draft'), '1 draft');
  assert.equal(plural(0, 'draft'), '0 drafts');
  assert.equal(plural(2, 'draft'), '2 drafts');
  assert.equal(plural(3, 'entry', 'entries'), '3 entries');
  assert.equal(plural(1, 'entry', 'entries'), '1 entry');
});
