// The Review tab in the real program: what the owner and the accountant see, approving and
// asking, an approval that the chart's change undoes, the top bar's review chip, an import's
// entries shown in the Journal, and the adjusting entries.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startProgramWith, inPage, keepEntry, toastText, waitFor } from './harness.js';

let program;
let page;

before(async () => {
  program = await startProgramWith({ who: 'Olive Owner', role: 'owner', company: { name: 'Review Steel', chart: 'general' } });
  page = program.page;
  await page.click('#tabs [data-tab="review"]');
  await page.waitForSelector('#view-review .review-table');
});

after(async () => {
  await program?.stop();
});

async function signAs(name, role) {
  await page.evaluate(({ name, role }) => {
    localStorage.setItem('qm-ledger-who', name);
    localStorage.setItem('qm-ledger-role', role);
  }, { name, role });
  await inPage(page, (app) => app.render());
}

async function rows() {
  return page.$$eval('#view-review .review-table tbody tr', (trs) => trs.map((tr) => ({
    item: tr.dataset.item,
    what: tr.querySelector('td strong').textContent,
    status: tr.querySelector('.review-status .tag').textContent,
    by: tr.querySelector('.review-status .note')?.textContent || '',
    notes: [...tr.querySelectorAll('.review-notes div')].map((d) => d.textContent).join(' | ') || tr.querySelector('.review-notes').textContent,
    buttons: [...tr.querySelectorAll('button')].map((b) => b.textContent),
  })));
}

const rowOf = async (item) => (await rows()).find((row) => row.item === item);

test('an owner sees the two items waiting, the owner\'s explanation, and no Ask or Approve', async () => {
  const seen = await rows();
  assert.deepEqual(seen.map((r) => [r.what, r.status, r.notes]), [['The company', 'Waiting', '—'], ['The chart of accounts', 'Waiting', '—']]);
  assert.deepEqual(seen.map((r) => r.buttons), [[], ['Open']]);
  assert.equal(await page.textContent('#review-count'), '0 of 2 approved');
  assert.match(await page.getAttribute('#review-count', 'class'), /chip-due/);
  const about = await page.textContent('#view-review .review-about');
  assert.match(about, /^The company's accountant reviews how the books were set up and brought in\./);
  assert.equal(await page.textContent('#chip-review'), 'Accountant: 0 of 2 approved');
});

test('the accountant sees Ask and Approve on every item and the accountant\'s explanation', async () => {
  await signAs('Cora Counts', 'accountant');
  const seen = await rows();
  for (const row of seen) assert.deepEqual(row.buttons.slice(-2), ['Ask', 'Approve'], row.what);
  const about = await page.textContent('#view-review .review-about');
  assert.match(about, /^You are signed in as the accountant \(Cora Counts\)\. Look over each part/);
  assert.equal(await page.textContent('#view-review .review-about strong'), 'Cora Counts');
});

test('approving the chart marks it approved, signed and timed, and a change to the chart shows it as changed since', async () => {
  await page.click('#view-review tr[data-item="chart"] [data-approve]');
  assert.equal(await toastText(page), 'Approved');
  let chart = await rowOf('chart');
  assert.equal(chart.status, 'Approved');
  assert.match(chart.by, /^Cora Counts, Accountant \(CPA\), \d{4}-\d{2}-\d{2} \d{2}:\d{2}$/);
  assert.equal(chart.notes, '✓ Approved');
  assert.equal(await page.textContent('#review-count'), '1 of 2 approved');
  const line = await inPage(page, (app, engine) => engine.company(app.state.books).log.at(-1));
  assert.deepEqual([line.act, line.text, line.by], ['review', 'Approved: The chart of accounts', 'Cora Counts, Accountant (CPA)']);

  await inPage(page, (app, engine) => app.change('Renamed', ({ company, who, now }) => {
    const account = company.accounts.find((a) => a.num === '6500');
    engine.updateAccount(company, account.id, { name: 'Shop rent' }, who, now);
  }));
  chart = await rowOf('chart');
  assert.equal(chart.status, 'Changed since approved');
  assert.match(await page.getAttribute('#view-review tr[data-item="chart"] .tag', 'class'), /tag-fail/);
  assert.equal(await page.textContent('#chip-review'), 'Accountant: 0 of 2 approved, 1 changed since');
  assert.match(await page.getAttribute('#chip-review', 'class'), /chip-warn/);

  await inPage(page, (app, engine) => app.change('Renamed back', ({ company, who, now }) => {
    const account = company.accounts.find((a) => a.num === '6500');
    engine.updateAccount(company, account.id, { name: 'Rent' }, who, now);
  }));
  assert.equal((await rowOf('chart')).status, 'Approved');
});

test('asking keeps the question with the item and in the audit trail; an empty question does nothing', async () => {
  await page.click('#view-review tr[data-item="settings"] [data-ask]');
  await page.waitForSelector('#dlg-question[open]');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'question-text');
  await page.fill('#question-text', '   ');
  await page.click('#question-keep');
  assert.equal(await page.isVisible('#dlg-question'), true, 'an empty question keeps the dialog open');
  assert.equal((await rowOf('settings')).status, 'Waiting');
  await page.fill('#question-text', 'Why does the year start in January?');
  await page.click('#question-keep');
  await page.waitForSelector('#dlg-question', { state: 'hidden' });
  assert.equal(await toastText(page), 'Question kept');
  const settings = await rowOf('settings');
  assert.equal(settings.status, 'Question');
  assert.equal(settings.notes, 'Q: Why does the year start in January?');
  assert.equal(await page.textContent('#chip-review'), 'Accountant: 1 of 2 approved, 1 question');
  const line = await inPage(page, (app, engine) => engine.company(app.state.books).log.at(-1).text);
  assert.equal(line, 'Question on: The company. Why does the year start in January?');
  await page.click('#view-review tr[data-item="settings"] [data-approve]');
  assert.equal((await rowOf('settings')).notes, '✓ Approved | Q: Why does the year start in January?');
  assert.equal(await page.textContent('#chip-review'), 'Accountant: 2 of 2 approved');
  assert.match(await page.getAttribute('#chip-review', 'class'), /chip-good/);
});

test('a role changed since the tab was drawn is refused with the engine\'s sentence and nothing is kept', async () => {
  await page.evaluate(() => localStorage.setItem('qm-ledger-role', 'bookkeeper'));
  const before = await inPage(page, (app, engine) => engine.company(app.state.books).reviews.length);
  await page.click('#view-review tr[data-item="chart"] [data-approve]');
  assert.equal(await toastText(page), 'Only the company\'s accountant approves or questions the books: choose Accountant (CPA) with your name.');
  assert.equal(await inPage(page, (app, engine) => engine.company(app.state.books).reviews.length), before);
  assert.deepEqual((await rows()).map((row) => row.buttons.includes('Approve')), [false, false], 'the redrawn tab offers the bookkeeper nothing');
});

test('"Show its entries" opens the Journal on the import\'s dates with every other filter cleared', async () => {
  await inPage(page, (app, engine) => {
    Object.assign(app.state.ui, { jq: 'old search', jacct: 'x', jstatus: 'posted' });
    return app.change('Brought in', ({ company, who, now }) => {
      const plan = engine.importPlan(company, 'entries', [
        ['Date', 'Account', 'Debit', 'Credit', 'Memo'],
        ['2026-02-10', '6500 Rent', '100', '', 'Feb rent'], ['2026-02-10', '1000 Checking', '', '100', 'Feb rent'],
        ['2026-01-05', '6900 Utilities', '40', '', 'Power'], ['2026-01-05', '1000 Checking', '', '40', 'Power'],
      ], {});
      engine.applyImport(company, plan, {}, who, now, 'bank.csv');
    });
  });
  const item = await inPage(page, (app, engine) => 'import:' + engine.company(app.state.books).imports[0].id);
  const row = await rowOf(item);
  assert.equal(row.what, 'Journal entries (balanced lines), bank.csv');
  assert.equal(row.status, 'Waiting');
  await page.click(`#view-review tr[data-item="${item}"] [data-show]`);
  const ui = await inPage(page, (app) => {
    const { tab, jq, jacct, jstatus, jfrom, jto } = app.state.ui;
    return { tab, jq, jacct, jstatus, jfrom, jto };
  });
  assert.deepEqual(ui, { tab: 'journal', jq: '', jacct: '', jstatus: '', jfrom: '2026-01-05', jto: '2026-02-10' });
  assert.equal(await page.evaluate(() => window.scrollY), 0);
});

test('adjusting entries are listed newest first with a Draft tag, and a row opens its entry', async () => {
  await signAs('Cora Counts', 'accountant');
  await keepEntry(page, { date: '2026-03-31', memo: 'Accrue power', adjusting: true, post: true, lines: [['6900', 75.5], ['2200', -75.5]] });
  await keepEntry(page, { date: '2026-04-30', memo: 'Depreciation to check', adjusting: true, lines: [['6200', 10]] });
  await page.click('#tabs [data-tab="review"]');
  const listed = await page.$$eval('#view-review .review-adjusting tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  assert.equal(listed.length, 2);
  assert.deepEqual(listed[0].slice(1), ['Draft', 'Depreciation to check', '', '10.00']);
  assert.deepEqual(listed[1].slice(2), ['Accrue power', 'Cora Counts, Accountant (CPA)', '75.50']);
  await page.click('#view-review .review-adjusting tbody tr:nth-child(2)');
  await waitFor(() => page.isVisible('#dlg-entry'), { what: 'the entry editor' });
  await page.keyboard.press('Escape');
});
