// The page shell in the real program: the welcome screen, the change cycle and its refusals,
// the name and role, the chips, another tab's books, and the host ending with the window.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  startProgram, rezovaFolder, readBooksFile, waitFor, inPage, startCompany, toastText, saveArtifact, api,
} from './harness.js';

let program;
let page;

before(async () => {
  program = await startProgram();
  page = program.page;
  await page.waitForFunction(() => window.QMTheme && document.getElementById('welcome'));
});

after(async () => {
  await program?.stop();
});

test('a page with no books shows only the welcome screen, with no picker, chips or tabs', async () => {
  await page.waitForSelector('#welcome:not([hidden])');
  const seen = await page.evaluate(() => ({
    title: document.title,
    heading: document.querySelector('#welcome h1').textContent,
    bar: document.getElementById('company-bar').hidden,
    tabs: document.getElementById('tabs').hidden,
    views: [...document.querySelectorAll('.view')].filter((v) => !v.hidden).length,
    buildLine: document.getElementById('about-build').textContent,
    themeColor: document.querySelector('meta[name=theme-color]').content,
  }));
  assert.equal(seen.title, 'Quillmontane Rezova');
  assert.equal(seen.heading, 'Quillmontane Rezova');
  assert.equal(seen.bar, true);
  assert.equal(seen.tabs, true);
  assert.equal(seen.views, 0);
  assert.equal(seen.themeColor, '#16324F');
  assert.match(seen.buildLine, /^Build qmledger-v16 · .+ 2026\.12\.19$/);
  saveArtifact('welcome.png', await page.screenshot({ fullPage: true }));
});

test('every File menu item and welcome choice that shows has an action behind it', async () => {
  await page.click('#file-button');
  const shown = await page.evaluate(async () => {
    const shell = await import('/ledger/app/shell.js');
    return [...document.querySelectorAll('[data-act][data-gated]')]
      .filter((node) => !node.hidden && !node.disabled)
      .map((node) => ({ key: node.dataset.act, acted: shell.hasAction(node.dataset.act) }));
  });
  assert.ok(shown.some((item) => item.key === 'who'));
  for (const item of shown) assert.equal(item.acted, true, `${item.key} shows without an action`);
  await page.mouse.click(5, 500);
  assert.equal(await page.isHidden('#file-menu'), true);
});

test('in the program the folder item is the Rezova folder with its own hint', async () => {
  const item = await page.evaluate(() => {
    const node = document.querySelector('.menu-item[data-act=folder]');
    return { hidden: node.hidden, label: node.querySelector('.menu-label').textContent, hint: node.querySelector('.menu-hint').textContent };
  });
  assert.deepEqual(item, { hidden: false, label: 'The Rezova folder…', hint: 'backups, a shared drive' });
});

test('starting a company saves it to books.json as revision 1', async () => {
  assert.equal(await startCompany(page, { name: 'Acme Steel', chart: 'general' }), true);
  const record = await waitFor(() => readBooksFile(rezovaFolder(program.home)), { what: 'books.json' });
  assert.equal(record.rev, 1);
  assert.deepEqual(record.books.companies.map((c) => c.name), ['Acme Steel']);
  await page.waitForSelector('#company-bar:not([hidden])');
  assert.equal(await page.isHidden('#welcome'), true);
  const picker = await page.$$eval('#company-pick option', (options) => options.map((o) => o.textContent));
  assert.deepEqual(picker, ['Acme Steel', '+ New set of books…']);
  const chips = await page.$$eval('#chips .chip', (nodes) => nodes.map((n) => n.textContent));
  assert.ok(chips.includes('No period closed'));
  assert.ok(chips.includes('Fiscal year from January'));
  await waitFor(async () => (await page.textContent('#chip-disk')) === 'Books: Rezova DEMO', { what: 'the saved chip' });
});

test('a change the engine refuses leaves the entries, nextNo and the log as they were, with its sentence for 7 seconds', async () => {
  const outcome = await inPage(page, (app, engine) => {
    const kept = (c) => JSON.stringify({ entries: c.entries, nextNo: c.nextNo, log: c.log, accounts: c.accounts });
    const before = kept(engine.company(app.state.books));
    const storedBefore = localStorage.getItem('qm-ledger-v1');
    const answer = app.change('Should not show', ({ company, who, now }) => {
      const [bank, other] = company.accounts;
      const draft = engine.saveDraft(company, { date: app.state.today, memo: 'Half done',
        lines: [{ acct: bank.id, debit: 10, credit: 0 }, { acct: other.id, debit: 0, credit: 9 }] }, who, now);
      company.nextNo = 42;
      engine.post(company, draft.id, who, now);
    });
    const sentence = `Debits (${engine.money(10)}) and credits (${engine.money(9)}) differ by ${engine.money(1)}.`;
    return { answer, same: kept(engine.company(app.state.books)) === before, storedSame: localStorage.getItem('qm-ledger-v1') === storedBefore, sentence };
  });
  const { sentence } = outcome;
  delete outcome.sentence;
  assert.deepEqual(outcome, { answer: false, same: true, storedSame: true });
  assert.equal(await toastText(page), sentence);
  await page.waitForTimeout(6000);
  assert.equal(await toastText(page), sentence);
  await waitFor(async () => (await toastText(page)) === '', { timeout: 3000, what: 'the message to go' });
  const record = readBooksFile(rezovaFolder(program.home));
  assert.equal(record.rev, 1, 'a refused change is not saved');
});

test('the name dialog asks once, then the action runs and signs with the role', async () => {
  const ran = await page.evaluate(async () => {
    const who = await import('/ledger/app/who.js');
    window.ranAfterName = 0;
    who.needWho(() => { window.ranAfterName += 1; });
    return window.ranAfterName;
  });
  assert.equal(ran, 0);
  await page.waitForSelector('#dlg-who[open]');
  await page.click('#who-ok');
  assert.equal(await page.isVisible('#dlg-who'), true, 'an empty name does nothing');
  await page.fill('#who-name', '  Dana Ruiz  ');
  await page.selectOption('#who-role', 'accountant');
  await page.click('#who-ok');
  await page.waitForSelector('#dlg-who', { state: 'hidden' });
  const after = await inPage(page, (app) => ({ ran: window.ranAfterName, who: app.who() }));
  assert.deepEqual(after, { ran: 1, who: 'Dana Ruiz, Accountant (CPA)' });
  await page.click('#file-button');
  assert.equal(await page.textContent('#hint-who'), 'Dana Ruiz, Accountant (CPA)');
  await page.keyboard.press('Escape');
});

test('a role stored as anything but the three keys signs as the owner', async () => {
  const signed = await inPage(page, (app) => {
    localStorage.setItem('qm-ledger-role', 'boss');
    const who = app.who();
    localStorage.setItem('qm-ledger-role', 'bookkeeper');
    const bookkeeper = app.who();
    return { who, role: app.role(), bookkeeper };
  });
  assert.deepEqual(signed, { who: 'Dana Ruiz', role: 'bookkeeper', bookkeeper: 'Dana Ruiz, Bookkeeper' });
});

test('the books-need-checking chip names the first finding and how many more', async () => {
  await inPage(page, (app, engine) => app.change('', ({ company }) => {
    for (const no of [7, 7, 7, 7]) {
      company.entries.push({ id: engine.uid('e'), status: 'posted', no, date: '2026-01-05', ref: '', memo: '', lines: [],
        source: 'typed', reverses: '', reversedBy: '', created: '', postedAt: '', postedBy: '' });
    }
  }));
  const chip = await page.textContent('#chip-check');
  const findings = await inPage(page, (app, engine) => engine.verify(engine.company(app.state.books)));
  assert.ok(findings.length >= 2);
  assert.equal(chip, `The books need checking: ${findings[0]} (+${findings.length - 1})`);
  await page.click('#chip-check');
  await page.waitForSelector('#dlg-ask[open]');
  assert.equal(await page.textContent('#dlg-ask .dlg-title'), 'The books need checking');
  assert.equal(await page.$$eval('#dlg-ask li', (items) => items.length), findings.length);
  assert.equal(await page.isHidden('#dlg-ask [data-role=cancel]'), true);
  await page.click('#dlg-ask [data-role=ok]');
  await inPage(page, (app) => app.change('', ({ company }) => {
    company.entries = company.entries.filter((entry) => entry.no !== 7);
  }));
  assert.equal(await page.$('#chip-check'), null);
});

test('books stored by another tab of the browser are drawn here', async () => {
  const other = await program.context.newPage();
  await other.goto(page.url());
  await other.waitForSelector('#company-bar:not([hidden])');
  await startCompany(other, { name: 'Household', chart: 'personal' });
  await waitFor(async () => (await page.$$eval('#company-pick option', (o) => o.length)) === 3, { what: 'the other tab\'s books' });
  const names = await page.$$eval('#company-pick option', (options) => options.map((o) => o.textContent));
  assert.deepEqual(names, ['Acme Steel', 'Household', '+ New set of books…']);
  await other.close();
});

test('choosing a company in the picker keeps it current without saving the books', async () => {
  const revBefore = readBooksFile(rezovaFolder(program.home)).rev;
  await page.waitForTimeout(700);
  const settled = readBooksFile(rezovaFolder(program.home)).rev;
  const household = await page.$eval('#company-pick', (pick) => [...pick.options].find((o) => o.textContent === 'Household').value);
  await page.selectOption('#company-pick', household);
  const chips = await page.$$eval('#chips .chip', (nodes) => nodes.map((n) => n.textContent));
  assert.ok(chips.includes('Personal finances'));
  assert.ok(!chips.some((text) => text.startsWith('Fiscal year')), 'personal books from January show no year chip');
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('qm-ledger-v1')).books.current);
  assert.equal(stored, household);
  await page.waitForTimeout(700);
  assert.ok(readBooksFile(rezovaFolder(program.home)).rev >= revBefore);
  assert.equal(readBooksFile(rezovaFolder(program.home)).rev, settled, 'a switch of company is not a change');
});

test('personal books fall back to the Journal from the Bills tab and to profit and loss from receivables', async () => {
  const after = await inPage(page, (app) => {
    Object.assign(app.state.ui, { tab: 'bills', rkind: 'arag' });
    app.render();
    return { tab: app.state.ui.tab, rkind: app.state.ui.rkind, journal: !document.getElementById('view-journal').hidden,
      bills: !document.querySelector('#tabs [data-tab=bills]').hidden };
  });
  assert.deepEqual(after, { tab: 'journal', rkind: 'pl', journal: true, bills: false });
});

test('the chips follow the picker in their order and colours', async () => {
  const cases = [
    [{ name: 'Year from April', chart: 'personal', fyStart: 4 }, { draft: true, closed: '2026-01-31' }, [
      ['Debits equal credits', 'good'], ['1 draft to post', 'due'], ['Closed through Jan 31, 2026', 'plain'],
      ['Year from April', 'plain'], ['Books: Rezova DEMO', 'good'], ['Personal finances', 'plain']]],
    [{ name: 'Fab shop', chart: 'fabricator', fyStart: 7 }, { draft: true, second: true }, [
      ['Debits equal credits', 'good'], ['2 drafts to post', 'due'], ['No period closed', 'plain'],
      ['Fiscal year from July', 'plain'], ['Books: Rezova DEMO', 'good'], ['Steel layer', 'plain']]],
  ];
  for (const [settings, extra, expected] of cases) {
    await inPage(page, (app, engine, { settings, extra }) => app.change('', ({ books, who, now }) => {
      const company = engine.newCompany(settings, who, now);
      const [debit, credit] = engine.sortedAccounts(company);
      const line = (account, amount) => ({ acct: account.id, debit: amount > 0 ? amount : 0, credit: amount < 0 ? -amount : 0, memo: '' });
      for (let i = 0; i < (extra.second ? 2 : 1); i++) {
        engine.saveDraft(company, { date: '2026-03-02', memo: 'Waiting', lines: [line(debit, 5), line(credit, -5)] }, who, now);
      }
      if (extra.closed) company.closedThrough = extra.closed;
      books.companies.push(company);
      books.current = company.id;
    }), { settings, extra });
    await waitFor(async () => (await page.textContent('#chip-disk')) === 'Books: Rezova DEMO', { what: 'the save' });
    const chips = (await page.$$eval('#chips .chip', (nodes) => nodes.map((n) => [n.textContent, n.className.replace('chip chip-', '')])))
      .filter(([text]) => !text.startsWith('Accountant: '));
    assert.deepEqual(chips, expected, settings.name);
    const first = await page.$eval('#company-bar', (bar) => bar.firstElementChild.id);
    assert.equal(first, 'company-pick');
  }
  await page.click('#chip-drafts');
  const shown = await inPage(page, (app) => ({ tab: app.state.ui.tab, status: app.state.ui.jstatus }));
  assert.deepEqual(shown, { tab: 'journal', status: 'draft' });
});

test('the page names its manifest and icons, and the host serves them as the manifest says', async () => {
  const named = await page.evaluate(() => ({
    manifest: document.querySelector('link[rel=manifest]').href,
    icon: document.querySelector('link[rel=icon]').href,
    touch: document.querySelector('link[rel=apple-touch-icon]').href,
    fonts: document.querySelector('link[rel=stylesheet]').href,
  }));
  const path = (address) => new URL(address).pathname;
  const manifest = await api(path(named.manifest));
  assert.equal(manifest.status, 200);
  const { icons, ...members } = manifest.json;
  assert.deepEqual(members, {
    name: 'Quillmontane Rezova', short_name: 'Rezova',
    description: 'Accounting and bookkeeping: chart of accounts, journal, trial balance, profit and loss, balance sheet.',
    start_url: './', scope: './', display: 'standalone', background_color: '#EDF1F5', theme_color: '#16324F',
  });
  assert.deepEqual(icons.map((icon) => [icon.sizes, icon.type, icon.purpose || '']),
    [['192x192', 'image/png', ''], ['512x512', 'image/png', ''], ['512x512', 'image/png', 'maskable']]);
  for (const icon of icons) {
    const answer = await fetch(new URL(icon.src, named.manifest));
    assert.equal(answer.status, 200, icon.src);
    const bytes = Buffer.from(await answer.arrayBuffer());
    assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG', icon.src);
    assert.equal(`${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`, icon.sizes, icon.src);
  }
  for (const [address, type] of [[named.icon, 'image/svg+xml'], [named.touch, 'image/png'], [named.fonts, 'text/css']]) {
    const answer = await api(path(address));
    assert.equal(answer.status, 200, address);
    assert.match(answer.headers.get('content-type'), new RegExp('^' + type.replace('+', '\\+')), address);
  }
});

test('closing the app window ends the host with its closing line', async () => {
  const ended = await program.closeWindow();
  assert.equal(ended.code, 0);
  assert.ok(program.lines.includes('App window closed.'), program.lines.join('\n'));
  program = null;
});
