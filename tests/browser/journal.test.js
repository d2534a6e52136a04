// The Journal and the entry editor in the real program: typing an entry with the keyboard alone,
// pasting cells, what keeps an entry from posting, keeping drafts, and reversing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startProgram, waitFor, inPage, startCompany, toastText, saveArtifact, keepEntry } from './harness.js';

let program;
let page;

async function books() {
  return inPage(page, (app, engine) => {
    const company = engine.company(app.state.books);
    return { entries: company.entries, log: company.log, accounts: company.accounts, stored: JSON.parse(localStorage.getItem('qm-ledger-v1')) };
  });
}

async function toastSays(text) {
  await waitFor(async () => (await toastText(page)) === text, { what: `the message "${text}"`, timeout: 5000 })
    .catch(async (error) => {
      throw new Error(`${error.message}; it says "${await toastText(page)}"`);
    });
}

async function lineValues(index) {
  return page.evaluate((line) => Object.fromEntries(['account', 'memo', 'debit', 'credit'].map((field) => [field,
    document.querySelector(`#dlg-entry [data-line="${line}"][data-field="${field}"]`)?.value])), index);
}

// Presses Tab until the element with the class has the cursor (a date box takes several).
async function tabTo(className) {
  for (let presses = 0; presses < 40; presses += 1) {
    if (await page.evaluate((name) => document.activeElement.classList.contains(name), className)) return;
    await page.keyboard.press('Tab');
  }
  throw new Error(`Tab never reached .${className}`);
}

async function closeEditor() {
  await page.click('#dlg-entry .entry-close');
  if (await page.isVisible('#dlg-ask')) await page.click('#dlg-ask [data-role=ok]');
  await page.waitForSelector('#dlg-entry', { state: 'hidden' });
}

// Posts an entry through the engine the page runs, as the editor's Post does.
async function postEntry(date, memo, lines) {
  return inPage(page, (app, engine, { date, memo, lines }) => {
    let made;
    app.change('', ({ company, who, now }) => {
      const acct = (num) => company.accounts.find((a) => a.num === num).id;
      const draft = engine.saveDraft(company, {
        date, memo, lines: lines.map(([num, debit, credit]) => ({ acct: acct(num), debit, credit })),
      }, who, now);
      made = engine.post(company, draft.id, who, now);
    });
    return made;
  }, { date, memo, lines });
}

before(async () => {
  program = await startProgram();
  page = program.page;
  await page.waitForFunction(() => document.getElementById('welcome'));
  await startCompany(page, { name: 'Keystone Fabrication', chart: 'general' });
  await page.waitForSelector('#view-journal:not([hidden]) .journal-new');
});

after(async () => {
  await program?.stop();
});

// Runs fn with the page at another size, putting the size back after.
async function atViewport(size, fn) {
  const before = page.viewportSize();
  await page.setViewportSize(size);
  try {
    return await fn();
  } finally {
    if (before) await page.setViewportSize(before);
  }
}

test('a balanced entry typed with the keyboard alone posts, after the name is asked for', async () => {
  await page.focus('#view-journal .journal-new');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#dlg-entry[open]');
  assert.equal(await page.evaluate(() => document.activeElement.className), 'entry-date');
  assert.equal(await page.textContent('#entry-title'), 'New journal entry');
  await tabTo('entry-ref');
  await page.keyboard.type('1042');
  await page.keyboard.press('Tab');
  await page.keyboard.type('Office chairs');
  await page.keyboard.press('Tab');
  await page.keyboard.type('6450');
  await page.keyboard.press('Tab');
  await page.keyboard.type('two chairs');
  await page.keyboard.press('Tab');
  await page.keyboard.type('1200*1.1');
  await page.keyboard.press('Tab');
  assert.deepEqual(await lineValues(0), { account: '6450 · Office expenses', memo: 'two chairs', debit: '1320.00', credit: '' });
  // Enter goes to the same box of the next line.
  await page.keyboard.press('Enter');
  await page.keyboard.type('1320');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.type('checking');
  await page.keyboard.press('Tab');
  assert.deepEqual(await lineValues(1), { account: '1000 · Checking', memo: '', debit: '', credit: '1320.00' });
  assert.equal(await page.textContent('#dlg-entry .entry-difference'), 'none: it balances');
  assert.equal(await page.isHidden('#dlg-entry .entry-problems'), true);
  saveArtifact('editor-new-entry.png', await page.screenshot());
  await tabTo('entry-post');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#dlg-who[open]');
  await page.keyboard.type('Dana Keys');
  await page.keyboard.press('Enter');
  await toastSays('Posted as entry 1');
  await page.waitForSelector('#dlg-entry', { state: 'hidden' });
  const { entries, log, stored } = await books();
  assert.equal(entries.length, 1);
  const [entry] = entries;
  assert.equal(entry.status, 'posted');
  assert.equal(entry.ref, '1042');
  assert.deepEqual(entry.lines.map((line) => [line.debit, line.credit, line.memo]), [[1320, 0, 'two chairs'], [0, 1320, '']]);
  assert.equal(entry.postedBy, 'Dana Keys');
  assert.match(log.at(-1).text, /^Posted entry 1, .*, \$1,320\.00: Office chairs$/);
  assert.equal(stored.books.companies[0].entries[0].status, 'posted');
  const row = await page.textContent('#view-journal tbody.entry');
  assert.match(row, /Office chairs/);
  assert.match(row, /1,320\.00/);
});

test('three rows of cells pasted from a spreadsheet fill three lines', async () => {
  await page.click('#view-journal .journal-new');
  await page.waitForSelector('#dlg-entry[open]');
  await page.fill('#dlg-entry .entry-memo', 'Pasted month end');
  await page.focus('#dlg-entry [data-line="0"][data-field="account"]');
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', '6500\tShop rent\t2,000.00\t\r\n6900\tPower\t312.40\t\r\n1000\t\t\t2312.40\r\n');
    document.activeElement.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  });
  await toastSays('3 lines pasted');
  assert.deepEqual(await lineValues(0), { account: '6500 · Rent', memo: 'Shop rent', debit: '2000.00', credit: '' });
  assert.deepEqual(await lineValues(1), { account: '6900 · Utilities', memo: 'Power', debit: '312.40', credit: '' });
  assert.deepEqual(await lineValues(2), { account: '1000 · Checking', memo: '', debit: '', credit: '2312.40' });
  assert.equal(await page.textContent('#dlg-entry .entry-difference'), 'none: it balances');
  await page.click('#dlg-entry .entry-keep');
  await toastSays('Draft kept');
  const { entries } = await books();
  const draft = entries.find((entry) => entry.memo === 'Pasted month end');
  assert.equal(draft.status, 'draft');
  assert.equal(draft.lines.length, 3);
});

test('an unbalanced entry shows the difference and what is in the way, and does not post', async () => {
  const before = (await books()).entries.length;
  await page.click('#view-journal .journal-new');
  await page.waitForSelector('#dlg-entry[open]');
  await page.fill('#dlg-entry [data-line="0"][data-field="account"]', '6650');
  await page.fill('#dlg-entry [data-line="0"][data-field="debit"]', '100');
  await page.fill('#dlg-entry [data-line="1"][data-field="account"]', '1000');
  await page.fill('#dlg-entry [data-line="1"][data-field="credit"]', '60');
  const difference = await page.$('#dlg-entry .entry-difference');
  assert.equal(await difference.textContent(), '40.00 more debits');
  assert.equal(await difference.evaluate((node) => getComputedStyle(node).color), 'rgb(184, 54, 26)');
  assert.deepEqual(await page.$$eval('#dlg-entry .entry-problems li', (items) => items.map((item) => item.textContent)),
    ['Debits (100.00) and credits (60.00) differ by 40.00.']);
  await page.click('#dlg-entry .entry-post');
  await toastSays('Not posted: see what is in the way, below the lines');
  assert.equal(await page.isVisible('#dlg-entry'), true);
  assert.equal((await books()).entries.length, before);
  // "Balance it" puts the difference where no amount is yet.
  await page.click('#dlg-entry .entry-balance');
  assert.equal((await lineValues(2)).credit, '40.00');
  assert.equal(await page.textContent('#dlg-entry .entry-difference'), 'none: it balances');
  await closeEditor();
});

test('a draft with an account the chart lacks is kept with the text in its line memo, and cannot post', async () => {
  await page.click('#view-journal .journal-new');
  await page.waitForSelector('#dlg-entry[open]');
  await page.fill('#dlg-entry .entry-memo', 'Float');
  await page.fill('#dlg-entry [data-line="0"][data-field="account"]', 'Petty cashh');
  await page.fill('#dlg-entry [data-line="0"][data-field="debit"]', '50');
  await page.fill('#dlg-entry [data-line="1"][data-field="account"]', '1000');
  await page.fill('#dlg-entry [data-line="1"][data-field="credit"]', '50');
  assert.equal(await page.$eval('#dlg-entry [data-line="0"][data-field="account"]', (node) => node.classList.contains('unknown')), true);
  assert.deepEqual(await page.$$eval('#dlg-entry .entry-problems li', (items) => items.map((item) => item.textContent)),
    ['Line 1: the account is not in the chart (choose one from the list, or add it on the Accounts tab).']);
  await page.click('#dlg-entry .entry-post');
  await toastSays('Not posted: see what is in the way, below the lines');
  assert.equal((await books()).entries.some((entry) => entry.memo === 'Float'), false);
  await page.click('#dlg-entry .entry-keep');
  await toastSays('Draft kept; Petty cashh not in the chart (noted in the line memo)');
  const draft = (await books()).entries.find((entry) => entry.memo === 'Float');
  assert.deepEqual([draft.lines[0].acct, draft.lines[0].memo], ['', 'account: Petty cashh']);
});

test('the journal lists drafts first and its filters narrow the list', async () => {
  const memos = () => page.$$eval('#view-journal tbody.entry .memo-text', (nodes) => nodes.map((node) => node.textContent));
  assert.deepEqual(await memos(), ['Pasted month end', 'Float', 'Office chairs']);
  await page.fill('#view-journal .journal-search', '2,312.4');
  await waitFor(async () => (await memos()).length === 1);
  assert.deepEqual(await memos(), ['Pasted month end']);
  await page.fill('#view-journal .journal-search', '');
  await page.click('#view-journal [data-status=posted]');
  assert.deepEqual(await memos(), ['Office chairs']);
  assert.match(await page.textContent('#view-journal .journal-foot'), /^1 entry · posted totals$/);
  await page.click('#view-journal [data-status=""]');
  assert.equal(await page.textContent('#view-journal .journal-post-all'), 'Post all 2 drafts');
  assert.equal(await page.textContent('#view-journal tbody.entry .tag-fail'), 'Draft: check');
});

test('posting all drafts posts those that can and leaves the others as drafts', async () => {
  await page.click('#view-journal .journal-post-all');
  await page.waitForSelector('#dlg-ask[open]');
  assert.equal(await page.textContent('#dlg-ask .dlg-title'), 'Post 1 draft?');
  assert.equal(await page.textContent('#dlg-ask .dlg-body'),
    'Each is numbered and posted in date order; the 1 that do not balance or have something missing stay drafts. A posted entry is not changed: it is corrected by reversing it.');
  await page.click('#dlg-ask [data-role=ok]');
  await toastSays('Posted 1; 1 left as drafts');
  const { entries } = await books();
  assert.equal(entries.find((entry) => entry.memo === 'Pasted month end').no, 2);
  assert.equal(entries.find((entry) => entry.memo === 'Float').status, 'draft');
  assert.equal(await page.textContent('#view-journal .journal-post-all'), 'Post the draft');
});

test('a draft is copied as a new draft, and deleted after a confirmation', async () => {
  const float = (await books()).entries.find((entry) => entry.memo === 'Float');
  await page.click(`#view-journal tbody.entry[data-entry="${float.id}"]`);
  await page.waitForSelector('#dlg-entry[open]');
  assert.equal(await page.textContent('#entry-title'), 'Draft entry');
  await page.click('#dlg-entry .entry-copy');
  await waitFor(async () => (await page.textContent('#entry-title')) === 'New journal entry', { what: 'the copy' });
  assert.equal(await page.inputValue('#dlg-entry .entry-memo'), 'Float');
  assert.deepEqual(await lineValues(0), { account: '', memo: 'account: Petty cashh', debit: '50.00', credit: '' });
  // Closing with something typed that is not kept asks first.
  await page.fill('#dlg-entry .entry-ref', 'X-1');
  await page.click('#dlg-entry .entry-close');
  await page.waitForSelector('#dlg-ask[open]');
  await page.click('#dlg-ask [data-role=cancel]');
  assert.equal(await page.isVisible('#dlg-entry'), true);
  await closeEditor();
  assert.equal((await books()).entries.filter((entry) => entry.memo === 'Float').length, 1);
  await page.click(`#view-journal tbody.entry[data-entry="${float.id}"]`);
  await page.click('#dlg-entry .entry-delete');
  await page.waitForSelector('#dlg-ask[open]');
  assert.equal(await page.textContent('#dlg-ask .dlg-title'), 'Delete this draft?');
  await page.click('#dlg-ask [data-role=ok]');
  await toastSays('Draft deleted');
  assert.equal((await books()).entries.some((entry) => entry.id === float.id), false);
  assert.equal(await page.isHidden('#dlg-entry'), true);
});

test('reversing an entry posts the reversal, marks both in the journal and writes the audit trail', async () => {
  const original = await postEntry('2026-02-03', 'Truck repair', [['6550', 410, 0], ['1000', 0, 410]]);
  await page.click(`#view-journal tbody.entry[data-entry="${original.id}"]`);
  await page.waitForSelector('#dlg-entry[open]');
  assert.equal(await page.textContent('#entry-title'), `Entry ${original.no}`);
  assert.equal(await page.$eval('#dlg-entry [data-line="0"][data-field="debit"]', (node) => node.readOnly), true);
  await page.click('#dlg-entry .entry-reverse');
  await page.waitForSelector('#dlg-reverse[open]');
  assert.equal(await page.inputValue('#dlg-reverse .reverse-date'), '2026-02-03');
  assert.equal(await page.inputValue('#dlg-reverse .reverse-memo'), `Reverses entry ${original.no}: Truck repair`);
  await page.click('#dlg-reverse .reverse-ok');
  const reversalNo = original.no + 1;
  await toastSays(`Reversed by entry ${reversalNo}`);
  // The copy to correct opens at once, seeded with the reversed entry's lines.
  await page.waitForSelector('#dlg-entry[open]');
  assert.equal(await page.textContent('#entry-title'), 'New journal entry');
  assert.equal((await lineValues(0)).debit, '410.00');
  saveArtifact('editor-copy-after-reversal.png', await page.screenshot());
  await closeEditor();
  const { entries, log } = await books();
  const reversal = entries.find((entry) => entry.no === reversalNo);
  assert.equal(reversal.reverses, original.id);
  assert.deepEqual(reversal.lines.map((line) => [line.debit, line.credit]), [[0, 410], [410, 0]]);
  assert.equal(log.at(-1).act, 'reverse');
  assert.equal(log.at(-1).text, `Entry ${original.no} reversed by entry ${reversalNo}, Feb 3, 2026`);
  const reversedRow = await page.$(`#view-journal tbody.entry[data-entry="${original.id}"] tr.entry-head`);
  assert.match(await reversedRow.textContent(), new RegExp(`Reversed by ${reversalNo}`));
  assert.equal(await reversedRow.$eval('.memo-text', (node) => getComputedStyle(node).textDecorationLine), 'line-through');
  assert.match(await page.textContent(`#view-journal tbody.entry[data-entry="${reversal.id}"]`), /Reversal/);
  saveArtifact('journal.png', await page.screenshot({ fullPage: true }));
  await page.click('#tabs [data-tab=log]');
  await page.waitForSelector('#view-log:not([hidden])');
  assert.match(await page.textContent('#view-log'), new RegExp(`Entry ${original.no} reversed by entry ${reversalNo}, Feb 3, 2026`));
  await page.click('#tabs [data-tab=journal]');
  // A reversed entry offers no second reversal.
  await page.click(`#view-journal tbody.entry[data-entry="${original.id}"]`);
  await page.waitForSelector('#dlg-entry[open]');
  assert.equal(await page.isHidden('#dlg-entry .entry-reverse'), true);
  assert.match(await page.textContent('#dlg-entry .entry-note-text'), new RegExp(`Reversed by entry ${reversalNo} \\(Feb 3, 2026\\)\\.`));
  await closeEditor();
});

test('on a narrow screen the journal drops the Entry and Ref columns and shows the number under the date', async () => {
  await atViewport({ width: 700, height: 900 }, async () => {
    const first = '#view-journal tbody.entry tr.entry-head';
    assert.equal(await page.isHidden(`${first} td.no`), true);
    assert.equal(await page.isHidden('#view-journal .journal-head th:nth-child(3)'), true);
    assert.equal(await page.isVisible(`${first} td.date .entry-no`), true);
    const cells = await page.$eval(first, (row) => [...row.cells].filter((cell) => cell.offsetWidth > 0).length);
    assert.equal(cells, 4);
    saveArtifact('journal-narrow.png', await page.screenshot({ fullPage: true }));
  });
});

test('on a phone the memo column keeps room to be read, and the amounts stay lined up under their headings', async () => {
  await atViewport({ width: 400, height: 860 }, async () => {
    const widths = await page.$eval('#view-journal', (view) => {
      const right = (node) => Math.round(node.getBoundingClientRect().right);
      return {
        memo: view.querySelector('tbody.entry tr.entry-head td.memo').getBoundingClientRect().width,
        creditHead: right(view.querySelector('.journal-head th:last-child')),
        creditCell: right(view.querySelector('tbody.entry tr.entry-head td:last-child')),
        creditFoot: right(view.querySelector('.journal-footer .amount:last-child')),
      };
    });
    assert.ok(widths.memo >= 120, `the memo column is ${widths.memo}px wide`);
    assert.equal(widths.creditCell, widths.creditHead);
    assert.equal(widths.creditFoot, widths.creditHead);
    saveArtifact('journal-phone.png', await page.screenshot({ fullPage: true }));
  });
});

test('on a phone an entry\'s account and amount boxes are wide enough for what they hold', async () => {
  await atViewport({ width: 400, height: 860 }, async () => {
    try {
      await page.click('#view-journal tbody.entry tr.entry-head');
      await page.waitForSelector('#dlg-entry[open]');
      const cut = await page.$$eval('#dlg-entry .entry-lines input:is([data-field=account], [data-field=debit], [data-field=credit])',
        (boxes) => boxes.filter((box) => box.value && box.scrollWidth > box.clientWidth).map((box) => box.value));
      assert.deepEqual(cut, []);
    } finally {
      if (await page.isVisible('#dlg-entry')) await closeEditor();
    }
  });
});

test('a refused post leaves the editor open and the books as they were', async () => {
  await inPage(page, (app, engine) => app.change('', ({ company, who, now }) => engine.closeThrough(company, '2026-01-31', who, now)));
  const before = await books();
  await page.click('#view-journal .journal-new');
  await page.waitForSelector('#dlg-entry[open]');
  await page.fill('#dlg-entry .entry-date', '2026-01-15');
  await page.fill('#dlg-entry [data-line="0"][data-field="account"]', '6650');
  await page.fill('#dlg-entry [data-line="0"][data-field="debit"]', '5');
  await page.fill('#dlg-entry [data-line="1"][data-field="account"]', '1000');
  await page.fill('#dlg-entry [data-line="1"][data-field="credit"]', '5');
  assert.deepEqual(await page.$$eval('#dlg-entry .entry-problems li', (items) => items.map((item) => item.textContent)),
    ['Its date, Jan 15, 2026, is in a closed period (the books are closed through Jan 31, 2026).']);
  await page.click('#dlg-entry .entry-post');
  await toastSays('Not posted: see what is in the way, below the lines');
  const after = await books();
  assert.equal(after.entries.length, before.entries.length);
  assert.equal(after.log.length, before.log.length);
  await closeEditor();
});

test('with the steel layer the lines have a Job column, and a job typed that is not found goes into the memo', async () => {
  await startCompany(page, { name: 'Harbor Steel', chart: 'fabricator' });
  await inPage(page, (app, engine) => app.change('', ({ company }) => {
    company.jobs.push({ id: 'j-test-1', no: '2401', name: 'Mill Street stairs', status: 'open', customer: '' });
  }));
  await page.click('#view-journal .journal-new');
  await page.waitForSelector('#dlg-entry[open]');
  assert.deepEqual(await page.$$eval('#dlg-entry .entry-table th', (cells) => cells.map((cell) => cell.textContent)),
    ['', 'Account', 'Line memo', 'Job', 'Debit', 'Credit', '']);
  await page.fill('#dlg-entry [data-line="0"][data-field="account"]', '5010');
  await page.fill('#dlg-entry [data-line="0"][data-field="job"]', '2401');
  await page.fill('#dlg-entry [data-line="0"][data-field="debit"]', '75');
  await page.fill('#dlg-entry [data-line="1"][data-field="account"]', '5010');
  await page.fill('#dlg-entry [data-line="1"][data-field="job"]', 'Harbor rail');
  await page.fill('#dlg-entry [data-line="1"][data-field="debit"]', '25');
  await page.fill('#dlg-entry [data-line="2"][data-field="account"]', '1000');
  await page.fill('#dlg-entry [data-line="2"][data-field="credit"]', '100');
  await page.focus('#dlg-entry [data-line="2"][data-field="memo"]');
  assert.equal(await page.$eval('#dlg-entry [data-line="1"][data-field="job"]', (node) => node.classList.contains('unknown')), true);
  assert.equal(await page.$eval('#dlg-entry [data-line="0"][data-field="job"]', (node) => node.classList.contains('unknown')), false);
  await page.fill('#dlg-entry .entry-memo', 'Bolts for two jobs');
  await page.click('#dlg-entry .entry-keep');
  await toastSays('Draft kept');
  const draft = (await books()).entries.find((entry) => entry.memo === 'Bolts for two jobs');
  assert.deepEqual(draft.lines.map((line) => [line.job, line.memo]), [['j-test-1', ''], [undefined, 'job: Harbor rail'], [undefined, '']]);
});

test('a copy of the accountant\'s adjusting entry made by the owner is not marked adjusting', async () => {
  const id = await keepEntry(page, { date: '2026-03-31', memo: 'Accrue power', adjusting: true, post: true, lines: [['1000', 75.5], ['2100', -75.5]] });
  await page.click(`#view-journal tbody.entry[data-entry="${id}"]`);
  await page.waitForSelector('#dlg-entry[open]');
  assert.equal(await page.isChecked('#dlg-entry .entry-adjusting'), true);
  await page.click('#dlg-entry .entry-copy');
  await waitFor(async () => (await page.textContent('#entry-title')) === 'New journal entry', { what: 'the copy' });
  assert.equal(await page.inputValue('#dlg-entry .entry-memo'), 'Accrue power');
  assert.equal(await page.isChecked('#dlg-entry .entry-adjusting'), false);
  assert.equal(await page.isHidden('#dlg-entry .entry-adjusting-label'), true);
  await closeEditor();
});

test('an account chosen in one company\'s journal does not empty another company\'s', async () => {
  const picked = await page.$eval('#view-journal .journal-account', (select) => select.options[1].value);
  await page.selectOption('#view-journal .journal-account', picked);
  await startCompany(page, { name: 'Second Books', chart: 'general' });
  await keepEntry(page, { date: '2026-04-01', memo: 'Opening cash', post: true, lines: [['1000', 500], ['3000', -500]] });
  await waitFor(async () => (await page.$$eval('#view-journal tbody.entry .memo-text', (nodes) => nodes.map((node) => node.textContent))).includes('Opening cash'),
    { what: 'the second company\'s entry listed' });
  assert.equal(await page.inputValue('#view-journal .journal-account'), '');
});
