// The books engine benchmark. Run: node --max-old-space-size=8192 bench/engine/run.js [entries...]
// (default 10000 100000). For each size it generates the same company every time, writes it as a
// books file and as a ledger journal, and prints the median time of each engine step, the peak
// memory, and open.js (open the file, print the trial balance) timed as a program beside
// `ledger bal` and `hledger bal` (Debian packages ledger, hledger) on the same books.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { clean, readBooks } from '../../web/ledger/engine/clean.js';
import { trialBalance } from '../../web/ledger/engine/reports.trial.js';
import { profitLoss } from '../../web/ledger/engine/reports.pl.js';
import { balanceSheet } from '../../web/ledger/engine/reports.bs.js';
import { generalLedger } from '../../web/ledger/engine/reports.gl.js';
import { post, saveDraft } from '../../web/ledger/engine/entries.js';
import { verify } from '../../web/ledger/engine/checks.js';
import { writeGeneratedBooks, lastFiscalYear, LAST_DAY, NOW, WHO } from './books.js';

const OPEN_SCRIPT = new URL('./open.js', import.meta.url).pathname;
let peakHeap = 0;
function notePeak() {
  peakHeap = Math.max(peakHeap, process.memoryUsage().heapUsed);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Median milliseconds of runs of the step (after one untimed warm-up run when warm is true).
function timed(runs, step, warm = true) {
  if (warm) step();
  const times = [];
  for (let i = 0; i < runs; i += 1) {
    const start = performance.now();
    step();
    times.push(performance.now() - start);
    notePeak();
  }
  return median(times);
}

// Median milliseconds of a program run to its end, output thrown away.
function program(command, args, runs) {
  const times = [];
  for (let i = 0; i < runs; i += 1) {
    const start = performance.now();
    const result = spawnSync(command, args, { stdio: ['ignore', 'ignore', 'pipe'], maxBuffer: 1 << 26 });
    const took = performance.now() - start;
    if (result.error || result.status !== 0) return { error: String(result.error || result.stderr).split('\n')[0] };
    times.push(took);
  }
  return { ms: median(times) };
}

function measure(entryCount) {
  const folder = mkdtempSync(join(tmpdir(), 'rezova-bench-'));
  const booksFile = join(folder, 'books.json');
  const journalFile = join(folder, 'books.journal');
  const lines = writeGeneratedBooks(entryCount, booksFile, journalFile);
  const text = readFileSync(booksFile, 'utf8');
  const runs = entryCount >= 1000000 ? 3 : 7;

  const results = { entries: entryCount, lines, megabytes: text.length / 1e6 };
  results.clean = timed(runs, () => readBooks(text), false);
  results.cleanParsed = timed(runs, () => clean(JSON.parse(text)), false);
  const open = () => trialBalance(readBooks(readFileSync(booksFile, 'utf8')).companies[0], LAST_DAY);
  results.openAndTrialBalance = timed(runs, open, false);
  let company = readBooks(text).companies[0];
  const start = performance.now();
  const balance = trialBalance(company, LAST_DAY);
  results.firstTrialBalance = performance.now() - start;
  if (balance.diff !== 0) throw new Error('the generated books do not balance');
  const year = lastFiscalYear();
  const checking = company.accounts.find((account) => account.num === '1000');
  results.trialBalance = timed(runs, () => trialBalance(company, LAST_DAY));
  results.profitLossByMonth = timed(runs, () => profitLoss(company, year.from, year.to, { byMonth: true }));
  results.balanceSheet = timed(runs, () => balanceSheet(company, LAST_DAY));
  results.generalLedger = timed(runs, () => generalLedger(company, year.from, year.to, [checking.id]));
  const sales = company.accounts.find((account) => account.num === '4000');
  results.postOne = timed(21, () => {
    const draft = saveDraft(company, { date: LAST_DAY, memo: 'One more', lines: [{ acct: checking.id, debit: 12.5 }, { acct: sales.id, credit: 12.5 }] }, WHO, NOW);
    post(company, draft.id, WHO, NOW);
  }, false);
  results.trialBalanceAfterPost = timed(1, () => trialBalance(company, LAST_DAY), false);
  results.verify = timed(runs, () => {
    if (verify(company).length) throw new Error('verify found faults in the generated books');
  });
  company = null;
  results.peakHeapMB = peakHeap / 1048576;
  results.maxRssMB = process.resourceUsage().maxRSS / 1024;
  const peerRuns = entryCount >= 1000000 ? 1 : 3;
  results.program = program(process.execPath, ['--max-old-space-size=8192', OPEN_SCRIPT, booksFile, LAST_DAY], peerRuns);
  results.ledger = program('ledger', ['-f', journalFile, 'bal'], peerRuns);
  results.hledger = program('hledger', ['-f', journalFile, 'bal'], peerRuns);
  rmSync(folder, { recursive: true, force: true });
  return results;
}

const fixed = (value) => (typeof value === 'number' ? value.toFixed(value < 10 ? 2 : 0) : value);

function report(results) {
  const rows = [
    ['entries / lines / books file', `${results.entries} / ${results.lines} / ${fixed(results.megabytes)} MB`],
    ['readBooks: clean of the JSON text (parse included)', fixed(results.clean) + ' ms'],
    ['clean(JSON.parse(text)), every record copied', fixed(results.cleanParsed) + ' ms'],
    ['open from the file and trial balance, in process', fixed(results.openAndTrialBalance) + ' ms'],
    ['first trial balance after clean (index built)', fixed(results.firstTrialBalance) + ' ms'],
    ['trialBalance', fixed(results.trialBalance) + ' ms'],
    ['profitLoss by month, one fiscal year', fixed(results.profitLossByMonth) + ' ms'],
    ['balanceSheet', fixed(results.balanceSheet) + ' ms'],
    ['generalLedger, checking, one year', fixed(results.generalLedger) + ' ms'],
    ['saveDraft and post one more draft', fixed(results.postOne) + ' ms'],
    ['trialBalance just after a post', fixed(results.trialBalanceAfterPost) + ' ms'],
    ['verify', fixed(results.verify) + ' ms'],
    ['peak heap used / peak resident', `${fixed(results.peakHeapMB)} MB / ${fixed(results.maxRssMB)} MB`],
  ];
  const ours = results.program;
  rows.push(['open.js as a program (start, open, print)', ours.error ? 'failed: ' + ours.error : fixed(ours.ms) + ' ms']);
  for (const name of ['ledger', 'hledger']) {
    const peerResult = results[name];
    rows.push([`${name} bal`, peerResult.error || ours.error ? 'failed: ' + (peerResult.error || ours.error)
      : `${fixed(peerResult.ms)} ms (ours as a program: ${(ours.ms / peerResult.ms).toFixed(3)} of it;`
        + ` in process: ${(results.openAndTrialBalance / peerResult.ms).toFixed(3)})`]);
  }
  const width = Math.max(...rows.map(([label]) => label.length));
  console.log('');
  for (const [label, value] of rows) console.log(label.padEnd(width) + '  ' + value);
}

const sizes = process.argv.slice(2).map(Number).filter((size) => size > 0);
for (const size of sizes.length ? sizes : [10000, 100000]) {
  peakHeap = 0;
  report(measure(size));
}
