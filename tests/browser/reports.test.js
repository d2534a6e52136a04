// The Reports tab in the real program: the trial balance and balance sheet of a small company
// against figures worked out by hand, the profit and loss month by month, custom dates, and the
// drill from a report account to its general ledger and on to an entry.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startProgram, waitFor, inPage, startCompany, saveArtifact } from './harness.js';

let program;
let page;
let posted;

// Six entries of a company whose fiscal year starts in January; the last is of the year before.
const ENTRIES = [
  ['2026-01-05', 'Owner invests', [['1000', 10000, 0], ['3000', 0, 10000]]],
  ['2026-02-10', 'Sale to Harbor Rail', [['1100', 4500, 0], ['4000', 0, 4500]]],
  ['2026-03-15', 'March rent', [['6500', 1200, 0], ['1000', 0, 1200]]],
  ['2026-04-20', 'Harbor Rail pays', [['1000', 3000, 0], ['1100', 0, 3000]]],
  ['2026-05-02', 'Welding gas on the card', [['6650', 250.75, 0], ['2100', 0, 250.75]]],
  ['2025-11-30', 'Last year\'s sale', [['1000', 800, 0], ['4000', 0, 800]]],
];

async function choose(changes) {
  await inPage(page, (app, engine, changes) => {
    Object.assign(app.state.ui, changes);
    app.storeView();
    app.render();
  }, changes);
}

// The rows of the report on screen as lists of cell texts.
async function reportRows(selector = '#view-reports .report-table tr') {
  return page.$$eval(selector, (rows) => rows.map((tr) => [...tr.cells].map((cell) => cell.textContent.trim())));
}

function rowOf(rows, label) {
  const found = rows.find((cells) => cells.some((cell) => cell === label || cell.endsWith(' ' + label)));
  assert.ok(found, `no row ${label}`);
  return found;
}

before(async () => {
  program = await startProgram();
  page = program.page;
  await page.waitForFunction(() => document.getElementById('welcome'));
  await page.evaluate(() => localStorage.setItem('qm-ledger-who', 'Rae Ports'));
  await startCompany(page, { name: 'Keystone Fabrication', chart: 'general', fyStart: 1 });
  posted = await inPage(page, (app, engine, entries) => {
    const made = [];
    app.change('', ({ company, who, now }) => {
      const acct = (num) => company.accounts.find((a) => a.num === num).id;
      for (const [date, memo, lines] of entries) {
        const draft = engine.saveDraft(company, { date, memo, lines: lines.map(([num, debit, credit]) => ({ acct: acct(num), debit, credit })) }, who, now);
        made.push(engine.post(company, draft.id, who, now));
      }
    });
    return made.map((entry) => ({ id: entry.id, no: entry.no, memo: entry.memo }));
  }, ENTRIES);
  await page.click('#tabs [data-tab=reports]');
  await page.waitForSelector('#view-reports:not([hidden]) .report-frame');
});

after(async () => {
  await program?.stop();
});

test('the trial balance at a date matches the figures worked out by hand', async () => {
  await choose({ rkind: 'tb', rperiod: 'custom', rfrom: '2026-12-01', rto: '2026-12-01' });
  await page.waitForSelector('#view-reports .report-tb');
  assert.equal(await page.textContent('#view-reports .report-title'), 'Trial balance');
  assert.equal(await page.textContent('#view-reports .report-sub'), 'Keystone Fabrication · as of Dec 1, 2026');
  assert.equal(await page.isHidden('#view-reports .report-from-label'), true);
  const rows = await reportRows('#view-reports .report-tb tbody tr');
  // Checking 10,000 - 1,200 + 3,000 + 800; receivable 4,500 - 3,000; last year's sale carried to
  // retained earnings; this year's sales alone on the income account.
  assert.deepEqual(rows.map(([num, name, , debit, credit]) => [num, name, debit, credit]), [
    ['1000', 'Checking', '12,600.00', ''],
    ['1100', 'Accounts receivable', '1,500.00', ''],
    ['2100', 'Credit card', '', '250.75'],
    ['3000', 'Owners\' capital', '', '10,000.00'],
    ['3900', 'Retained earnings', '', '800.00'],
    ['4000', 'Sales', '', '4,500.00'],
    ['6500', 'Rent', '1,200.00', ''],
    ['6650', 'Supplies', '250.75', ''],
  ]);
  assert.deepEqual((await reportRows('#view-reports .report-tb tfoot tr'))[0].slice(1), ['Total', '', '15,550.75', '15,550.75']);
  assert.equal(await page.textContent('#view-reports .report-under'),
    'Debits equal credits. Income and expenses from Jan 1, 2026, the fiscal year\'s start.');
  saveArtifact('report-trial-balance.png', await page.screenshot({ fullPage: true }));
});

test('the balance sheet at a date matches the figures worked out by hand', async () => {
  await choose({ rkind: 'bs', rperiod: 'custom', rfrom: '2026-12-01', rto: '2026-12-01' });
  await page.waitForSelector('#view-reports .report-rows');
  assert.equal(await page.textContent('#view-reports .report-title'), 'Balance sheet');
  const rows = await reportRows();
  const figure = (label) => rowOf(rows, label).at(-1);
  assert.equal(figure('Checking'), '12,600.00');
  assert.equal(figure('Accounts receivable'), '1,500.00');
  assert.equal(figure('Total current assets'), '14,100.00');
  assert.equal(figure('Total assets'), '14,100.00');
  assert.equal(figure('Credit card'), '250.75');
  assert.equal(figure('Total liabilities'), '250.75');
  assert.equal(figure('Owners\' capital'), '10,000.00');
  assert.equal(figure('Retained earnings'), '800.00');
  // This year's net income: 4,500 of sales less 1,200 of rent and 250.75 of supplies.
  assert.equal(figure('Net income'), '3,049.25');
  assert.equal(figure('Total equity'), '13,849.25');
  assert.equal(figure('Total liabilities and equity'), '14,100.00');
  assert.equal(await page.textContent('#view-reports .report-under'), 'Assets equal liabilities and equity.');
  const grand = await page.$eval('#view-reports tr.report-grand td.amount', (cell) => getComputedStyle(cell).borderBottomStyle);
  assert.equal(grand, 'double');
  saveArtifact('report-balance-sheet.png', await page.screenshot({ fullPage: true }));
  await page.emulateMedia({ colorScheme: 'dark' });
  saveArtifact('report-balance-sheet-dark.png', await page.screenshot({ fullPage: true }));
  await page.emulateMedia({ colorScheme: 'light' });
});

test('the profit and loss month by month shows dashes for empty months and brackets for a loss', async () => {
  await choose({ rkind: 'pl', rperiod: 'custom', rfrom: '2026-01-01', rto: '2026-03-31', rmonth: true });
  await page.waitForSelector('#view-reports .report-months');
  const rows = await reportRows();
  assert.deepEqual(rows[0], ['', 'Jan 2026', 'Feb 2026', 'Mar 2026', 'Total']);
  assert.deepEqual(rowOf(rows, 'Sales').slice(1), ['–', '4,500.00', '–', '4,500.00']);
  assert.deepEqual(rowOf(rows, 'Net income').slice(1), ['0.00', '4,500.00', '(1,200.00)', '3,300.00']);
  const loss = await page.$eval('#view-reports tr.report-grand td.amount:nth-child(4)', (cell) => ({
    negative: cell.classList.contains('negative'), color: getComputedStyle(cell).color, wrap: getComputedStyle(cell).whiteSpace,
  }));
  assert.deepEqual(loss, { negative: true, color: 'rgb(184, 54, 26)', wrap: 'nowrap' });
  assert.equal(await page.textContent('#view-reports .report-under'), 'Each month as far as the dates chosen.');
  saveArtifact('report-profit-and-loss.png', await page.screenshot({ fullPage: true }));
});

test('in a year month by month an account\'s number stays on the line of its name', async () => {
  await choose({ rkind: 'pl', rperiod: 'custom', rfrom: '2026-01-01', rto: '2026-12-31', rmonth: true });
  await page.waitForSelector('#view-reports .report-months');
  const tops = await page.$eval('#view-reports .report-months tr[data-gl] .report-label', (cell) => {
    const name = document.createRange();
    name.selectNodeContents(cell.lastChild);
    return { number: cell.querySelector('.report-num').getBoundingClientRect().bottom, name: name.getBoundingClientRect().bottom };
  });
  assert.ok(Math.abs(tops.number - tops.name) < 4, `number ends at ${tops.number}, name at ${tops.name}`);
});

test('a To date typed before the From date shows the report for the two dates swapped', async () => {
  await choose({ rkind: 'pl', rperiod: 'fy', rmonth: false });
  await page.fill('#view-reports .report-from', '2026-03-31');
  await page.dispatchEvent('#view-reports .report-from', 'change');
  await page.fill('#view-reports .report-to', '2026-02-01');
  await page.dispatchEvent('#view-reports .report-to', 'change');
  await waitFor(async () => (await page.textContent('#view-reports .report-sub')) === 'Keystone Fabrication · Feb 1, 2026 to Mar 31, 2026',
    { what: 'the swapped dates' });
  assert.equal(await page.inputValue('#view-reports .report-period'), 'custom');
  assert.equal(await page.inputValue('#view-reports .report-from'), '2026-02-01');
  assert.equal(await page.inputValue('#view-reports .report-to'), '2026-03-31');
});

test('an as-of date typed before the fiscal year start shows the trial balance at that date', async () => {
  await choose({ rkind: 'tb', rperiod: 'fy' });
  await page.fill('#view-reports .report-to', '2025-12-31');
  await page.dispatchEvent('#view-reports .report-to', 'change');
  await waitFor(async () => (await page.textContent('#view-reports .report-sub')) === 'Keystone Fabrication · as of Dec 31, 2025',
    { what: 'the trial balance as of the date typed' });
  assert.equal(await page.inputValue('#view-reports .report-to'), '2025-12-31');
  // Only last year's sale is in the books by then.
  const rows = await reportRows();
  assert.deepEqual(rowOf(rows, 'Total').slice(-2), ['800.00', '800.00']);
});

test('an account in a report opens its general ledger, and a ledger line opens its entry', async () => {
  await choose({ rkind: 'tb', rperiod: 'custom', rfrom: '2026-01-01', rto: '2026-12-01' });
  await page.click('#view-reports .report-tb tbody tr:first-child');
  await page.waitForSelector('#view-reports .report-gl');
  assert.equal(await page.textContent('#view-reports .report-sub'), 'Keystone Fabrication · Jan 1, 2026 to Dec 1, 2026');
  assert.equal(await page.inputValue('#view-reports .report-account'), await inPage(page, (app, engine) =>
    engine.company(app.state.books).accounts.find((a) => a.num === '1000').id));
  const rows = await reportRows('#view-reports .report-gl tbody tr');
  assert.deepEqual(rows.map((cells) => cells.join(' | ')), [
    '1000 · Checking · Bank',
    ' |  |  | Opening balance |  |  | 800.00',
    'Jan 5, 2026 | 1 |  | Owner invests | 10,000.00 |  | 10,800.00',
    'Mar 15, 2026 | 3 |  | March rent |  | 1,200.00 | 9,600.00',
    'Apr 20, 2026 | 4 |  | Harbor Rail pays | 3,000.00 |  | 12,600.00',
    ' |  |  | Totals and closing balance | 13,000.00 | 1,200.00 | 12,600.00',
  ]);
  saveArtifact('report-general-ledger.png', await page.screenshot({ fullPage: true }));
  const rent = posted.find((entry) => entry.memo === 'March rent');
  await page.click(`#view-reports tr[data-entry="${rent.id}"]`);
  await page.waitForSelector('#dlg-entry[open]');
  assert.equal(await page.textContent('#entry-title'), `Entry ${rent.no}`);
  assert.equal(await page.inputValue('#dlg-entry .entry-memo'), 'March rent');
  await page.click('#dlg-entry .entry-close');
});

test('the general ledger of every account draws a window of rows and the rest on demand or for printing', async () => {
  await inPage(page, (app, engine) => app.change('', ({ company, who, now }) => {
    const acct = (num) => company.accounts.find((a) => a.num === num).id;
    for (let day = 0; day < 400; day += 1) {
      const draft = engine.saveDraft(company, {
        date: engine.addDays('2026-06-01', day % 150), memo: `Shop sale ${day}`,
        lines: [{ acct: acct('1000'), debit: 10, credit: 0 }, { acct: acct('4000'), debit: 0, credit: 10 }],
      }, who, now);
      engine.post(company, draft.id, who, now);
    }
  }));
  await choose({ rkind: 'gl', racct: '', rperiod: 'custom', rfrom: '2026-01-01', rto: '2026-12-01' });
  await page.waitForSelector('#view-reports .report-gl');
  const drawn = () => page.$$eval('#view-reports .report-gl tbody tr', (rows) => rows.length);
  assert.equal(await drawn(), 300);
  assert.match(await page.textContent('#view-reports .gl-window'), /^300 of 831 rows drawn; scroll for more\./);
  await page.click('#view-reports .gl-more');
  assert.equal(await drawn(), 600);
  await page.$eval('#view-reports .gl-window', (node) => node.scrollIntoView());
  await waitFor(async () => (await drawn()) === 831, { what: 'the rest of the rows' });
  assert.equal(await page.isHidden('#view-reports .gl-window'), true);
  // Printing draws every row first.
  await choose({ rkind: 'tb' });
  await choose({ rkind: 'gl' });
  assert.equal(await drawn(), 300);
  await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
  assert.equal(await drawn(), 831);
});
