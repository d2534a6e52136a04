// Screens benchmark: books of posted entries kept in the Rezova folder of the real program and
// opened in the real page. Measures, as medians, drawing the Journal tab, applying a search to
// it, drawing each core report for the fiscal year to date, and drawing the Accounts tab.
// Run: make build && scripts/in-netns node bench/page/screens.js [counts...]   (default: 100000)
import { writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { startProgram, makeHome, rezovaFolder } from '../../tests/browser/harness.js';
import { makeBooks } from './make-books.js';

const counts = process.argv.slice(2).map(Number).filter((n) => n > 0);
const RUNS = 11;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// Runs inside the page: times each step from its start until the next frame has been drawn
// (script, style, layout and paint of what shows).
async function measure(runs) {
  const app = await import('/ledger/ledger-app.js');
  const pause = () => new Promise((resolve) => setTimeout(resolve, 20));
  const drawn = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const timed = async (fn) => {
    const started = performance.now();
    fn();
    await drawn();
    return performance.now() - started;
  };
  const results = {};
  const steps = {
    journal: () => app.openTab('journal', { jq: '', jstatus: '', jfrom: '', jto: '', jacct: '' }),
    ...Object.fromEntries(['tb', 'pl', 'bs', 'gl'].map((kind) => [
      `report ${kind}`, () => app.openTab('reports', { rkind: kind, rperiod: 'fy', rmonth: false, racct: '' }),
    ])),
    'report pl by month': () => app.openTab('reports', { rkind: 'pl', rperiod: 'fy', rmonth: true, racct: '' }),
    accounts: () => app.openTab('accts', { aq: '', ainactive: false, aasof: '' }),
  };
  for (const [name, step] of Object.entries(steps)) {
    const times = [];
    for (let run = 0; run < runs; run += 1) {
      app.openTab('log');
      await pause();
      times.push(await timed(step));
      await pause();
    }
    results[name] = times;
  }
  app.openTab('journal', { jq: '' });
  await pause();
  const search = document.querySelector('#view-journal .journal-search');
  const queries = ['bench entry 4', '1,2', 'part 77', '6500', 'rent', '2,000', 'bench entry 99', 'part 1', '3,1', 'supplies', '1012'];
  const searches = [];
  for (let run = 0; run < runs; run += 1) {
    searches.push(await timed(() => {
      search.value = queries[run % queries.length];
      search.dispatchEvent(new Event('input', { bubbles: true }));
    }));
    await pause();
  }
  results.search = searches;
  const rows = document.querySelectorAll('#view-journal tbody.entry').length;
  search.value = '';
  search.dispatchEvent(new Event('input', { bubbles: true }));
  return { results, journalRowsDrawn: rows };
}

async function benchOne(count) {
  const home = makeHome();
  const folder = rezovaFolder(home);
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'books.json'), JSON.stringify({ rev: 1, books: makeBooks(count), savedAt: '2026-12-20T15:04:05Z', savedBy: 'Bench' }));
  const program = await startProgram({ home });
  try {
    const { page } = program;
    await page.waitForFunction(() => {
      const pick = document.getElementById('company-pick');
      return pick && pick.options[0] && pick.options[0].textContent === 'Bench Steel Works';
    }, null, { timeout: 60000 });
    await page.waitForTimeout(1000);
    const { results } = await page.evaluate(measure, RUNS);
    return { count, results };
  } finally {
    await program.stop();
  }
}

const all = [];
for (const count of counts.length ? counts : [100000]) {
  const { results } = await benchOne(count);
  all.push({ count, results });
  console.log(`${count} posted entries (medians of ${RUNS}, ms; first run in brackets):`);
  for (const [name, times] of Object.entries(results)) {
    console.log(`  ${name.padEnd(20)} ${median(times).toFixed(1).padStart(8)}   (${times[0].toFixed(1)})`);
  }
}
const out = join(process.cwd(), 'bench/out');
mkdirSync(out, { recursive: true });
writeFileSync(join(out, 'screens.json'), JSON.stringify(all, null, 1));
