// Page benchmark: books of 10k and 100k posted entries kept in the Rezova folder of the real
// program, opened in the real page. Measures the start-up until the journal is drawn with those
// books, and one change through the change cycle (copy, post an entry, redraw), alone and with
// the books then kept in the browser's storage (which the page does right after the redraw).
// Run: make build && scripts/in-netns node bench/page/run.js [counts...]   (default: 10000 100000)
import { writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { startProgram, makeHome, rezovaFolder } from '../../tests/browser/harness.js';
import { makeBooks } from './make-books.js';

const counts = process.argv.slice(2).map(Number).filter((n) => n > 0);
const STARTS = 5;
const CHANGES = 11;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function drawnAt(page) {
  const handle = await page.waitForFunction(() => {
    const view = document.getElementById('view-journal');
    const pick = document.getElementById('company-pick');
    const ready = view && !view.hidden && pick && pick.options.length > 1 && pick.options[0].textContent === 'Bench Steel Works';
    return ready ? performance.now() : false;
  }, null, { polling: 'raf', timeout: 60000 });
  return handle.jsonValue();
}

async function benchOne(count) {
  const home = makeHome();
  const folder = rezovaFolder(home);
  mkdirSync(folder, { recursive: true });
  const books = makeBooks(count);
  writeFileSync(join(folder, 'books.json'), JSON.stringify({ rev: 1, books, savedAt: '2026-12-20T15:04:05Z', savedBy: 'Bench' }));
  const program = await startProgram({ home });
  try {
    const { page } = program;
    const starts = [await drawnAt(page)];
    for (let i = 1; i < STARTS; i++) {
      await page.reload();
      starts.push(await drawnAt(page));
    }
    await page.waitForTimeout(1500);
    const changes = await page.evaluate(async (times) => {
      const app = await import('/ledger/ledger-app.js');
      const engine = await import('/ledger/ledger-engine.js');
      const kept = await import('/ledger/app/state.js');
      const company = engine.company(app.state.books);
      const bank = company.accounts.find((a) => a.type === 'bank');
      const other = company.accounts.find((a) => a.type === 'expense');
      const spent = [];
      const withKeeping = [];
      for (let i = 0; i < times; i++) {
        const started = performance.now();
        app.change('', ({ company, who, now }) => {
          const draft = engine.saveDraft(company, {
            date: app.state.today, memo: `Bench change ${i}`,
            lines: [{ acct: other.id, debit: 12.5 + i, credit: 0 }, { acct: bank.id, debit: 0, credit: 12.5 + i }],
          }, who, now);
          engine.post(company, draft.id, who, now);
        });
        spent.push(performance.now() - started);
        // The books kept in the browser right after the redraw: the rest of the cycle.
        kept.flushStore();
        withKeeping.push(performance.now() - started);
        await new Promise((resolve) => setTimeout(resolve, 30));
      }
      return { spent, withKeeping };
    }, CHANGES);
    return { count, startMs: median(starts), changeMs: median(changes.spent), keptMs: median(changes.withKeeping), starts, changes };
  } finally {
    await program.stop();
  }
}

const results = [];
for (const count of counts.length ? counts : [10000, 100000]) {
  const result = await benchOne(count);
  results.push(result);
  console.log(`${count} entries: start-up ${result.startMs.toFixed(0)} ms, one change to its redraw ${result.changeMs.toFixed(1)} ms, `
    + `with the books kept in the browser ${result.keptMs.toFixed(1)} ms (medians)`);
}
const out = join(process.cwd(), 'bench/out');
mkdirSync(out, { recursive: true });
writeFileSync(join(out, 'page.json'), JSON.stringify(results, null, 1));
