// The suite's light-or-dark choice in the real program: stepping it from the File menu, the
// page's own colour rules following it, the Theme control, and the choice kept by the host.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { startProgram, makeHome, api, waitFor, startCompany, saveArtifact } from './harness.js';

const programs = [];

after(async () => {
  for (const program of programs) await program.stop();
});

async function open(options) {
  const program = await startProgram(options);
  programs.push(program);
  await program.page.waitForFunction(() => window.QMTheme && document.getElementById('hint-theme'));
  return program;
}

const seen = (page) => page.evaluate(() => ({
  choice: window.QMTheme.get(),
  attribute: document.documentElement.getAttribute('data-theme'),
  background: getComputedStyle(document.body).backgroundColor,
  hint: document.getElementById('hint-theme').textContent,
  picker: document.querySelector('.qm-theme-pick')?.value,
  stored: localStorage.getItem('qm-theme'),
}));

const LIGHT_BACKGROUND = 'rgb(237, 241, 245)';
const DARK_BACKGROUND = 'rgb(14, 20, 26)';

async function stepFromMenu(page) {
  await page.click('#file-button');
  await page.click('.menu-item[data-act=theme]');
}

const hostTheme = async () => {
  const answer = await api('/api/handoff/qm-theme');
  return answer.status === 200 ? JSON.parse(answer.text).theme : null;
};

let first;

test('on a light device the menu steps Dark, Light, As the device, and the palette follows', async () => {
  first = await open();
  const { page } = first;
  await page.emulateMedia({ colorScheme: 'light' });
  assert.deepEqual(await seen(page), { choice: '', attribute: null, background: LIGHT_BACKGROUND, hint: 'as the device', picker: '', stored: null });
  await stepFromMenu(page);
  assert.deepEqual(await seen(page), { choice: 'dark', attribute: 'dark', background: DARK_BACKGROUND, hint: 'dark', picker: 'dark', stored: 'dark' });
  await waitFor(async () => (await hostTheme()) === 'dark', { what: 'the host to hold dark' });
  await stepFromMenu(page);
  assert.deepEqual(await seen(page), { choice: 'light', attribute: 'light', background: LIGHT_BACKGROUND, hint: 'light', picker: 'light', stored: 'light' });
  await stepFromMenu(page);
  assert.deepEqual(await seen(page), { choice: '', attribute: null, background: LIGHT_BACKGROUND, hint: 'as the device', picker: '', stored: null });
  await waitFor(async () => (await hostTheme()) === '', { what: 'the host to hold the empty choice' });
});

test('on a dark device one step gives Light, the next Dark, the next As the device', async () => {
  const { page } = first;
  await page.emulateMedia({ colorScheme: 'dark' });
  // The device's own change is told too; let that event pass before listening.
  await page.waitForTimeout(300);
  const events = [];
  await page.exposeFunction('themeEvent', (detail) => events.push(detail));
  await page.evaluate(() => window.addEventListener('qm-theme', (event) => window.themeEvent(event.detail)));
  assert.equal((await seen(page)).background, DARK_BACKGROUND, 'as the device follows the device');
  const steps = [];
  for (let i = 0; i < 3; i++) {
    await page.evaluate(() => window.QMTheme.cycle());
    const now = await seen(page);
    steps.push([now.choice, now.background]);
  }
  assert.deepEqual(steps, [['light', LIGHT_BACKGROUND], ['dark', DARK_BACKGROUND], ['', DARK_BACKGROUND]]);
  await waitFor(() => events.length === 3, { what: 'three theme events' });
  assert.deepEqual(events, [{ theme: 'light', dark: false }, { theme: 'dark', dark: true }, { theme: '', dark: true }]);
  await page.emulateMedia({ colorScheme: 'light' });
});

test('the Theme control follows the About box build line and sets the choice', async () => {
  const { page } = first;
  const control = await page.evaluate(() => {
    const row = document.getElementById('about-build').nextElementSibling;
    const pick = row.querySelector('select');
    return {
      classes: row.className, title: row.title, label: row.querySelector('label').firstChild.textContent.trim(),
      name: pick.getAttribute('aria-label'), pickClass: pick.className,
      options: [...pick.options].map((o) => [o.value, o.textContent]),
    };
  });
  assert.deepEqual(control, {
    classes: 'qm-theme-row muted', title: 'Light or dark, for every Quillmontane app', label: 'Theme',
    name: 'Theme for every Quillmontane app', pickClass: 'qm-theme-pick',
    options: [['', 'As the device'], ['light', 'Light'], ['dark', 'Dark']],
  });
  await page.evaluate(() => {
    const pick = document.querySelector('.qm-theme-pick');
    pick.value = 'dark';
    pick.dispatchEvent(new Event('change'));
  });
  assert.equal((await seen(page)).hint, 'dark');
  await waitFor(async () => (await hostTheme()) === 'dark', { what: 'the host to hold dark' });
});

test('a company\'s page in light and dark (screenshots)', async () => {
  const { page } = first;
  await startCompany(page, { name: 'Example Steel Works', chart: 'fabricator' });
  await page.waitForSelector('#company-bar:not([hidden])');
  saveArtifact('journal-dark.png', await page.screenshot({ fullPage: true }));
  await page.evaluate(() => window.QMTheme.set('light'));
  saveArtifact('journal-light.png', await page.screenshot({ fullPage: true }));
  await page.evaluate(() => window.QMTheme.set('dark'));
});

test('a new app window with an empty profile takes the choice the host holds', async () => {
  const home = first.home;
  await first.stop();
  programs.length = 0;
  const fresh = join(mkdtempSync(join(home.base, 'profile-')), 'localappdata');
  mkdirSync(fresh, { recursive: true });
  const second = await open({ home: { ...home, LOCALAPPDATA: fresh } });
  await waitFor(async () => (await seen(second.page)).choice === 'dark', { what: 'the host\'s choice' });
  assert.equal((await seen(second.page)).background, DARK_BACKGROUND);
  assert.equal((await seen(second.page)).stored, 'dark');
  await second.stop();
  programs.length = 0;
});

test('with the host holding nothing, the choice here is sent to it; an older key becomes the choice', async () => {
  const program = await open({ home: makeHome() });
  const { page } = program;
  assert.equal(await hostTheme(), null, 'a fresh host holds no theme');
  await page.evaluate(() => {
    localStorage.removeItem('qm-theme');
    localStorage.setItem('qm-ledger-theme', 'light');
    localStorage.setItem('qm-note-theme', 'dark');
  });
  await page.reload();
  await page.waitForFunction(() => window.QMTheme);
  const after = await page.evaluate(() => ({
    choice: window.QMTheme.get(),
    older: ['qm-note-theme', 'qm-ledger-theme', 'qm-cashflow-theme'].map((k) => localStorage.getItem(k)),
  }));
  assert.deepEqual(after, { choice: 'dark', older: [null, null, null] }, 'the first older key in order wins');
  await waitFor(async () => (await hostTheme()) === 'dark', { what: 'the choice sent to the host' });
});

test('a page rule for the dark scheme applies with Dark on a light device and not with Light on a dark one', async () => {
  const { page } = programs[0];
  await page.evaluate(() => {
    const style = document.createElement('style');
    style.textContent = '@media screen and (prefers-color-scheme: dark) { #welcome, #company-bar { outline-color: rgb(1, 2, 3); } }';
    document.head.append(style);
  });
  const outline = () => page.evaluate(() => getComputedStyle(document.getElementById('company-bar')).outlineColor);
  await page.emulateMedia({ colorScheme: 'light' });
  await page.evaluate(() => window.QMTheme.set('dark'));
  await page.waitForTimeout(100);
  assert.equal(await outline(), 'rgb(1, 2, 3)', 'a sheet added later is switched too');
  await page.emulateMedia({ colorScheme: 'dark' });
  await page.evaluate(() => window.QMTheme.set('light'));
  assert.notEqual(await outline(), 'rgb(1, 2, 3)');
  await page.evaluate(() => window.QMTheme.set(''));
  assert.equal(await outline(), 'rgb(1, 2, 3)', 'as the device puts the rule back');
  assert.equal(await page.evaluate(() => localStorage.getItem('qm-theme')), null);
  await waitFor(async () => (await hostTheme()) === '', { what: 'the empty choice sent' });
});

test('a choice made in another tab is taken here, and a style rewritten later is switched too', async () => {
  const { page, context } = programs[0];
  await page.emulateMedia({ colorScheme: 'light' });
  await page.evaluate(() => window.QMTheme.set(''));
  const other = await context.newPage();
  try {
    await other.goto(page.url());
    await other.waitForFunction(() => window.QMTheme);
    await other.evaluate(() => window.QMTheme.set('dark'));
    await waitFor(async () => (await seen(page)).choice === 'dark', { what: 'the other tab\'s choice' });
    const here = await seen(page);
    assert.equal(here.hint, 'dark');
    assert.equal(here.background, DARK_BACKGROUND);
    const outline = await page.evaluate(async () => {
      const style = document.createElement('style');
      style.textContent = '#welcome, #company-bar { outline-color: rgb(9, 9, 9); }';
      document.head.append(style);
      await new Promise((resolve) => setTimeout(resolve, 50));
      style.textContent = '@media (prefers-color-scheme: dark) { #welcome, #company-bar { outline-color: rgb(4, 5, 6); } }';
      await new Promise((resolve) => setTimeout(resolve, 50));
      return getComputedStyle(document.getElementById('company-bar')).outlineColor;
    });
    assert.equal(outline, 'rgb(4, 5, 6)', 'the rewritten rules follow Dark on a light device');
  } finally {
    await other.close();
  }
});
