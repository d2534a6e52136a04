// The Audit trail tab in the real program: closing the books through a date (and posting then
// refused), reopening them with a reason, and the log's lines, search and count.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startProgramWith, inPage, keepEntry, toastText, waitFor } from './harness.js';

let program;
let page;

before(async () => {
  program = await startProgramWith({ who: 'Olive Owner', company: { name: 'Closing Co', chart: 'general' } });
  page = program.page;
  await page.click('#tabs [data-tab="log"]');
  await page.waitForSelector('#view-log #close-date');
});

after(async () => {
  await program?.stop();
});

// The last day of the month before the page's today, worked out as the page's clock has it.
async function lastMonthEnd() {
  return page.evaluate(() => {
    const now = new Date();
    const end = new Date(now.getFullYear(), now.getMonth(), 0);
    return `${end.getFullYear()}-${String(end.getMonth() + 1).padStart(2, '0')}-${String(end.getDate()).padStart(2, '0')}`;
  });
}

const closedThrough = () => inPage(page, (app, engine) => engine.company(app.state.books).closedThrough);

test('with nothing closed the close box starts at the last day of last month and Reopen is disabled', async () => {
  assert.equal(await page.inputValue('#close-date'), await lastMonthEnd());
  assert.equal(await page.textContent('#closed-state'), 'no period closed');
  assert.equal(await page.isDisabled('#reopen-books'), true);
});

test('closing without a date asks for the last day to close', async () => {
  await page.fill('#close-date', '');
  await page.click('#close-books');
  assert.equal(await toastText(page), 'Choose the last day to close');
  assert.equal(await page.isVisible('#dlg-ask'), false);
});

test('closing asks first, counts the draft left in the period, and posting in it is then refused', async () => {
  const draft = await keepEntry(page, { date: '2026-02-14', memo: 'Left in February', lines: [['6500', 50], ['1000', -50]] });
  await page.fill('#close-date', '2026-02-28');
  await page.click('#close-books');
  await page.waitForSelector('#dlg-ask[open]');
  assert.equal(await page.textContent('#dlg-ask .dlg-title'), 'Close the books through Feb 28, 2026?');
  assert.equal(await page.textContent('#dlg-ask [data-role=ok]'), 'Close');
  await page.click('#dlg-ask [data-role=ok]');
  await waitFor(async () => (await closedThrough()) === '2026-02-28', { what: 'the close' });
  assert.equal(await toastText(page), '1 draft dated in the closed period stays unposted');
  assert.equal(await page.textContent('#closed-state'), 'closed through Feb 28, 2026');
  assert.equal(await page.textContent('#chip-closed'), 'Closed through Feb 28, 2026');
  assert.equal(await page.inputValue('#close-date'), await lastMonthEnd(), 'an emptied box takes the next month end to offer');
  const line = await inPage(page, (app, engine) => engine.company(app.state.books).log.at(-1));
  assert.deepEqual([line.act, line.text], ['close', 'Closed the books through Feb 28, 2026 (1 draft dated in it stays unposted)']);

  const posted = await inPage(page, (app, engine, id) => app.change('Posted', ({ company, who, now }) => engine.post(company, id, who, now)), draft);
  assert.equal(posted, false);
  assert.equal(await toastText(page), 'Its date, Feb 14, 2026, is in a closed period (the books are closed through Feb 28, 2026).');
  const status = await inPage(page, (app, engine, id) => engine.company(app.state.books).entries.find((e) => e.id === id).status, draft);
  assert.equal(status, 'draft');
});

test('closing through the last day of last month leaves the box empty when drawn again', async () => {
  const end = await lastMonthEnd();
  await page.fill('#close-date', end);
  await page.click('#close-books');
  await page.click('#dlg-ask [data-role=ok]');
  await waitFor(async () => (await closedThrough()) === end, { what: 'the second close' });
  await page.click('#tabs [data-tab="journal"]');
  await page.click('#tabs [data-tab="log"]');
  assert.equal(await page.inputValue('#close-date'), '');
});

test('reopening needs a reason and puts the cursor in its box', async () => {
  await page.fill('#reopen-reason', '   ');
  await page.click('#reopen-books');
  assert.equal(await toastText(page), 'Say why it is reopened: the reason is kept in the log');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'reopen-reason');
});

test('reopening to a date on or after the closed-through date is refused word for word and changes nothing', async () => {
  const end = await lastMonthEnd();
  await page.fill('#reopen-date', end);
  await page.fill('#reopen-reason', 'A late bill');
  const lines = await inPage(page, (app, engine) => engine.company(app.state.books).log.length);
  await page.click('#reopen-books');
  const shown = await inPage(page, (app, engine, end) => engine.fmtDate(end), end);
  assert.equal(await toastText(page), `Reopen to a date before ${shown}.`);
  assert.equal(await closedThrough(), end);
  assert.equal(await inPage(page, (app, engine) => engine.company(app.state.books).log.length), lines);
  assert.equal(await page.inputValue('#reopen-reason'), 'A late bill', 'a refusal keeps what was typed');
});

test('reopening to an earlier date, then everything, logs the reason and empties both boxes', async () => {
  await page.fill('#reopen-date', '2026-01-31');
  await page.fill('#reopen-reason', '  A late bill  ');
  await page.click('#reopen-books');
  assert.equal(await toastText(page), 'Now closed through Jan 31, 2026');
  assert.equal(await closedThrough(), '2026-01-31');
  assert.equal(await page.inputValue('#reopen-date'), '');
  assert.equal(await page.inputValue('#reopen-reason'), '');
  const line = await inPage(page, (app, engine) => engine.company(app.state.books).log.at(-1));
  assert.equal(line.act, 'reopen');
  assert.match(line.text, /^Reopened the books after Jan 31, 2026 \(they were closed through .+\)\. Reason: A late bill$/);

  await page.fill('#reopen-reason', 'Start again');
  await page.click('#reopen-books');
  assert.equal(await toastText(page), 'Every period reopened');
  assert.equal(await closedThrough(), '');
  assert.equal(await page.isDisabled('#reopen-books'), true);
});

test('the log lists the newest lines first with each act\'s word, and counts and searches 1,200 lines', async () => {
  const firstRow = await page.$$eval('#view-log .log-table tbody tr:first-child td', (tds) => tds.map((td) => td.textContent));
  assert.deepEqual(firstRow.slice(1), ['Olive Owner', 'Reopened', firstRow[3]]);
  assert.match(firstRow[3], /^Reopened the books after the beginning/);
  assert.match(firstRow[0], /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}$/);
  await inPage(page, (app, engine) => app.change('', ({ company, now }) => {
    for (let n = company.log.length; n < 1200; n += 1) {
      engine.log(company, n % 100 === 0 ? 'Hundreds Hal' : 'Bulk Writer', n % 2 ? 'export' : 'bank', '', `Line ${n}`, now);
    }
  }));
  assert.equal(await page.textContent('#log-count'), '1200 lines, the newest 1,000 shown');
  assert.equal(await page.$$eval('#view-log .log-table tbody tr', (trs) => trs.length), 1000);
  const words = await page.$$eval('#view-log .log-table tbody tr:nth-child(-n+2) .tag', (tags) => tags.map((t) => t.textContent));
  assert.deepEqual(words, ['export', 'Bank']);
  await page.fill('#log-search', 'hundreds HAL');
  assert.equal(await page.textContent('#log-count'), '1200 lines');
  assert.equal(await page.$$eval('#view-log .log-table tbody tr', (trs) => trs.length), 11, 'lines 100, 200 ... 1100');
  await page.fill('#log-search', 'no line says this');
  assert.equal(await page.textContent('#view-log .log-table-wrap'), 'Nothing matches.');
  assert.equal(await inPage(page, (app) => app.state.ui.lq), 'no line says this');
  await page.fill('#log-search', '');
});
