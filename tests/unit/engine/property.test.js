// Property: whatever balanced entries are posted and reversed, the trial balance has no
// difference and the balance sheet balances, at any date and for any fiscal year.
import test from 'node:test';
import assert from 'node:assert/strict';
import { addDays, dayNum, isoOf } from '../../../web/ledger/engine/dates.js';
import { post, saveDraft } from '../../../web/ledger/engine/entries.js';
import { reverse } from '../../../web/ledger/engine/entries.reverse.js';
import { trialBalance } from '../../../web/ledger/engine/reports.trial.js';
import { balanceSheet } from '../../../web/ledger/engine/reports.bs.js';
import { profitLoss } from '../../../web/ledger/engine/reports.pl.js';
import { fyStartOf, sums } from '../../../web/ledger/engine/reports.js';
import { booksOf, NOW, WHO } from './fixture.js';

// A small deterministic generator (a 32-bit linear congruential one), so a failure repeats.
function generator(seed) {
  let state = seed >>> 0;
  return (below) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % below;
  };
}

// Lines of random cents on random accounts that add up to zero.
function balancedLines(random, accounts) {
  const count = 2 + random(5);
  const lines = [];
  let debits = 0;
  for (let i = 0; i < count - 1; i += 1) {
    const amount = 1 + random(500000);
    const acct = accounts[random(accounts.length)].id;
    if (random(2) === 0 || i === 0) {
      lines.push({ acct, debit: amount / 100, credit: 0 });
      debits += amount;
    } else {
      lines.push({ acct, debit: 0, credit: amount / 100 });
      debits -= amount;
    }
  }
  const acct = accounts[random(accounts.length)].id;
  lines.push(debits >= 0 ? { acct, debit: 0, credit: debits / 100 } : { acct, debit: -debits / 100, credit: 0 });
  return lines.filter((line) => line.debit || line.credit);
}

for (const seed of [1, 7, 2026]) {
  test(`random balanced entries posted and reversed keep the books in balance (seed ${seed})`, () => {
    const random = generator(seed);
    const chart = ['general', 'personal', 'fabricator'][seed % 3];
    const books = booksOf({ chart, fyStart: 1 + random(12) });
    const first = dayNum('2024-01-01');
    const posted = [];
    for (let i = 0; i < 300; i += 1) {
      const lines = balancedLines(random, books.accounts);
      if (lines.length < 2) continue;
      const draft = saveDraft(books, { date: isoOf(first + random(1100)), memo: 'Random ' + i, lines }, WHO, NOW);
      posted.push(post(books, draft.id, WHO, NOW));
      if (random(4) === 0) {
        const target = posted[random(posted.length)];
        if (!target.reversedBy && !target.reverses) reverse(books, target.id, isoOf(first + random(1100)), WHO, NOW);
      }
    }
    for (let i = 0; i < 12; i += 1) {
      const asOf = isoOf(first + random(1200));
      const trial = trialBalance(books, asOf);
      assert.equal(trial.diff, 0, `trial balance at ${asOf}`);
      assert.equal(trial.debit, trial.credit);
      const sheet = balanceSheet(books, asOf);
      assert.equal(sheet.diff, 0, `balance sheet at ${asOf}`);
      const start = fyStartOf(books, asOf);
      assert.equal(sheet.net, profitLoss(books, start, asOf).net, `this year's net income at ${asOf}`);
    }
    for (const entry of posted) if (!entry.reversedBy && !entry.reverses) reverse(books, entry.id, addDays('2027-01-01', random(30)), WHO, NOW);
    for (const total of Object.values(sums(books, '', ''))) assert.equal(total, 0, 'every entry reversed leaves every account at zero');
  });
}
