// Printing in the real program: the print command waits for the menu to close, and the print
// styles leave out the chips, tabs, menus, bars, toasts and notes, printing only the open view.
// The pages are printed to PDF by the browser and looked at as images (pdftoppm).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startProgramWith, inPage, keepEntry, saveArtifact, toastText } from './harness.js';

let program;
let page;

before(async () => {
  program = await startProgramWith({ who: 'Olive Owner', company: { name: 'Print Works', chart: 'general' } });
  page = program.page;
  const today = await inPage(page, (app, engine) => engine.todayISO());
  await keepEntry(page, { date: today, memo: 'A sale', post: true, lines: [['1000', 4321], ['4000', -4321]] });
  await inPage(page, (app) => app.openTab('reports', { rkind: 'tb', rperiod: 'fy' }));
  await page.waitForSelector('#view-reports .report-frame');
});

after(async () => {
  await program?.stop();
});

test('Print runs the browser\'s printing a moment later, once the menu has closed', async () => {
  await page.evaluate(() => {
    window.printedWith = null;
    window.print = () => { window.printedWith = { menuHidden: document.getElementById('file-menu').hidden, at: performance.now() }; };
  });
  await page.click('#file-button');
  const clickedAt = await page.evaluate(() => {
    document.querySelector('#file-menu [data-act="print"]').click();
    return { at: performance.now(), printed: window.printedWith };
  });
  assert.equal(clickedAt.printed, null, 'not at once');
  await page.waitForFunction(() => window.printedWith);
  const printed = await page.evaluate(() => window.printedWith);
  assert.equal(printed.menuHidden, true);
  assert.ok(printed.at - clickedAt.at >= 40, `printed after ${printed.at - clickedAt.at} ms`);
});

test('for print the chips, tabs, File menu, bars, toasts and notes are left out and only the open view shows', async () => {
  await page.evaluate(async () => (await import('/ledger/app/toast.js')).toast('A message at the foot', 60000));
  assert.equal(await toastText(page), 'A message at the foot');
  await page.emulateMedia({ media: 'print' });
  try {
    const seen = await page.evaluate(() => {
      const shows = (node) => !!node && getComputedStyle(node).display !== 'none' && node.getClientRects().length > 0;
      const view = document.getElementById('view-reports');
      return {
        chips: shows(document.getElementById('chips')),
        tabs: shows(document.getElementById('tabs')),
        file: shows(document.getElementById('file-button')),
        toast: shows(document.getElementById('toast')),
        bar: shows(view.querySelector('.bar')),
        note: [...view.querySelectorAll('.under-table')].some(shows),
        otherViews: [...document.querySelectorAll('.view')].filter((v) => v !== view).some(shows),
        title: shows(view.querySelector('.report-title')),
        sub: shows(view.querySelector('.report-sub')),
        frameBorder: getComputedStyle(view.querySelector('.report-frame')).borderTopStyle,
        background: getComputedStyle(document.body).backgroundColor,
        ink: getComputedStyle(document.body).color,
        size: getComputedStyle(document.body).fontSize,
      };
    });
    assert.deepEqual(seen, {
      chips: false, tabs: false, file: false, toast: false, bar: false, note: false, otherViews: false,
      title: true, sub: true, frameBorder: 'none', background: 'rgb(255, 255, 255)', ink: 'rgb(0, 0, 0)', size: '11px',
    });
  } finally {
    await page.emulateMedia({ media: null });
  }
});

test('the printed trial balance is a PDF whose first page shows the report and no screen furniture', async () => {
  const pdf = await page.pdf({ format: 'A4', preferCSSPageSize: true });
  const pdfPath = saveArtifact('print-trial-balance.pdf', pdf);
  const text = execFileSync('qpdf', ['--check', pdfPath], { encoding: 'utf8' });
  assert.match(text, /No syntax or stream encoding errors found/);
  const pages = mkdtempSync(join(tmpdir(), 'rezova-print-'));
  execFileSync('pdftoppm', ['-r', '60', '-png', pdfPath, join(pages, 'page')]);
  const images = readdirSync(pages).filter((name) => name.endsWith('.png')).sort();
  assert.ok(images.length >= 1);
  saveArtifact('print-trial-balance-page1.png', readFileSync(join(pages, images[0])));
  const words = execFileSync('pdftotext', ['-layout', pdfPath, '-'], { encoding: 'utf8' });
  assert.match(words, /Trial balance/);
  assert.match(words, /Print Works · as of/);
  assert.match(words, /4,321\.00/);
  for (const left of ['File ▾', 'Fiscal year from January', 'No period closed', 'Accountant:', 'Journal\n', 'Audit trail', 'Excel']) {
    assert.equal(words.includes(left), false, `"${left.trim()}" is not printed`);
  }
});
