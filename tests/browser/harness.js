// Starts the real program (build/rezova) with a throw-away home and a headless Chromium as its
// app window, then drives that window through DevTools. The host's own window launch, its wait
// for the browser and its serving are all exercised; only the browser runs headless.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, existsSync, chmodSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
// REZOVA_HOST runs another build of the host (a build folder of one's own).
export const hostPath = process.env.REZOVA_HOST || join(root, 'build/rezova');
export const appAddress = 'http://127.0.0.1:47866/ledger/';
export const artifactsDir = join(root, 'tests/artifacts');

export const chromiumPath = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find(existsSync) || 'chromium';

// Flags headless Chromium needs on this kind of machine, besides the host's own six arguments.
export function headlessFlags() {
  const flags = ['--headless=new', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  return flags;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A fresh set of user folders; the host honours these variables on every platform.
export function makeHome(base = mkdtempSync(join(tmpdir(), 'rezova-test-'))) {
  const dirs = { base, HOME: join(base, 'home'), APPDATA: join(base, 'appdata'),
    LOCALAPPDATA: join(base, 'localappdata'), USERPROFILE: join(base, 'userprofile') };
  for (const key of ['HOME', 'APPDATA', 'LOCALAPPDATA', 'USERPROFILE']) mkdirSync(dirs[key], { recursive: true });
  return dirs;
}

// Writes the wrapper the host starts as its browser: it records its argument list, then runs
// headless Chromium with those arguments (or, with run false, only records and exits).
export function writeBrowserWrapper(dir, { run = true, extra = [] } = {}) {
  const path = join(dir, 'browser-wrapper.sh');
  const argsFile = join(dir, 'browser-args.txt');
  const quoted = [...headlessFlags(), ...extra].map((f) => `'${f}'`).join(' ');
  const lines = ['#!/bin/sh', `printf '%s\\n' "$@" > '${argsFile}'`];
  lines.push(run ? `exec '${chromiumPath}' ${quoted} "$@"` : 'exit 0');
  writeFileSync(path, lines.join('\n') + '\n');
  chmodSync(path, 0o755);
  return { path, argsFile };
}

export function profileDir(home) {
  return join(home.LOCALAPPDATA, 'QuillmontaneConnections', 'EdgeProfileLedgerDemo');
}

// Starts build/rezova. Resolves once it prints its serving line; `lines` keeps every console line.
export async function startHost({ home = makeHome(), env = {}, browser = true, extraBrowserFlags = [] } = {}) {
  const wrapper = browser ? writeBrowserWrapper(home.base, { extra: extraBrowserFlags }) : null;
  const childEnv = { ...process.env, HOME: home.HOME, APPDATA: home.APPDATA, LOCALAPPDATA: home.LOCALAPPDATA,
    USERPROFILE: home.USERPROFILE, XDG_CONFIG_HOME: '', XDG_DATA_HOME: '', ...env };
  if (wrapper) childEnv.REZOVA_BROWSER = wrapper.path;
  const child = spawn(hostPath, [], { env: childEnv, stdio: ['ignore', 'pipe', 'pipe'] });
  const lines = [];
  let buffered = '';
  child.stdout.on('data', (chunk) => {
    buffered += chunk;
    const parts = buffered.split('\n');
    buffered = parts.pop();
    lines.push(...parts.map((l) => l.replace(/\r$/, '')));
  });
  child.stderr.on('data', () => {});
  const exited = new Promise((r) => child.on('exit', (code, signal) => r({ code, signal })));
  const deadline = Date.now() + 15000;
  while (!lines.some((l) => l.startsWith('Serving the app at'))) {
    if (child.exitCode !== null) throw new Error(`host ended early: ${lines.join(' | ')}`);
    if (Date.now() > deadline) throw new Error(`host did not start: ${lines.join(' | ')}`);
    await sleep(50);
  }
  return { child, home, lines, exited, wrapper };
}

// Reads the DevTools port the app window's Chromium wrote into its profile.
export async function devToolsPort(home, timeoutMs = 20000) {
  const file = join(profileDir(home), 'DevToolsActivePort');
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (existsSync(file)) {
      const port = Number(readFileSync(file, 'utf8').split('\n')[0]);
      if (port > 0) return port;
    }
    if (Date.now() > deadline) throw new Error('no DevToolsActivePort in the app window profile');
    await sleep(100);
  }
}

async function closeBrowser(browser) {
  try {
    const cdp = await browser.newBrowserCDPSession();
    await cdp.send('Browser.close');
  } catch { /* already gone */ }
  await browser.close().catch(() => {});
}

// The whole program: host, app window, and a Playwright handle on the window's page.
export async function startProgram(options = {}) {
  const host = await startHost(options);
  const port = await devToolsPort(host.home);
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
  const deadline = Date.now() + 15000;
  let page;
  while (!page) {
    page = browser.contexts().flatMap((c) => c.pages()).find((p) => p.url().startsWith(appAddress));
    if (!page) {
      if (Date.now() > deadline) throw new Error('the app window never showed the app');
      await sleep(100);
    }
  }
  await page.waitForLoadState('load');
  return {
    ...host,
    browser,
    page,
    context: page.context(),
    // Closes the app window's browser; the host should then print its closing line and end.
    async closeWindow() {
      await closeBrowser(browser);
      return host.exited;
    },
    // Ends everything whatever state it is in.
    async stop() {
      await closeBrowser(browser);
      if (host.child.exitCode === null) host.child.kill('SIGTERM');
      await Promise.race([host.exited, sleep(3000)]);
      if (host.child.exitCode === null) host.child.kill('SIGKILL');
    },
  };
}

// Plain HTTP against the running host.
export async function api(path, { method = 'GET', body, headers = {} } = {}) {
  const res = await fetch(`http://127.0.0.1:47866${path}`, { method, body, headers });
  const text = await res.text();
  let json;
  try { json = JSON.parse(text); } catch { json = undefined; }
  return { status: res.status, headers: res.headers, text, json };
}

export function saveArtifact(name, bytes) {
  mkdirSync(artifactsDir, { recursive: true });
  const path = join(artifactsDir, name);
  writeFileSync(path, bytes);
  return path;
}

// The Rezova folder the host uses with no folder setting: the user's Documents.
export function rezovaFolder(home) {
  return join(home.USERPROFILE, 'Documents', 'Quillmontane', 'Rezova DEMO');
}

// The books record in a Rezova folder's books.json, or null when there is none.
export function readBooksFile(folder) {
  const path = join(folder, 'books.json');
  return existsSync(path) ? JSON.parse(readFileSync(path, 'utf8')) : null;
}

// Polls fn (sync or async) until it gives a truthy value; gives that value.
export async function waitFor(fn, { timeout = 10000, every = 50, what = 'the condition' } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(every);
  }
}

// Runs fn(app, engine, arg) inside the page, with the page's own modules (the real shell and
// engine the page runs); fn is sent as source text, so it may use only its arguments.
export async function inPage(page, fn, arg) {
  return page.evaluate(async ({ source, arg }) => {
    const app = await import('/ledger/ledger-app.js');
    const engine = await import('/ledger/ledger-engine.js');
    // eslint-disable-next-line no-new-func
    return new Function('app', 'engine', 'arg', `return (${source})(app, engine, arg);`)(app, engine, arg);
  }, { source: fn.toString(), arg });
}

// Starts a set of books through the page's change cycle, as the company dialog does.
export async function startCompany(page, settings = { name: 'Acme Steel' }) {
  return inPage(page, (app, engine, settings) => app.change(`Started the books for ${settings.name}`, ({ books, who, now }) => {
    const company = engine.newCompany(settings, who, now);
    books.companies.push(company);
    books.current = company.id;
  }), settings);
}

// Text of the page's toast, or '' while none shows.
export async function toastText(page) {
  return page.evaluate(() => {
    const box = document.getElementById('toast');
    return box && !box.hidden ? box.textContent : '';
  });
}

// The file a step makes the browser save, kept under its own name: { name, path, bytes }.
export async function downloadOf(page, step) {
  const [download] = await Promise.all([page.waitForEvent('download'), step()]);
  const name = download.suggestedFilename();
  const path = join(mkdtempSync(join(tmpdir(), 'rezova-download-')), name);
  await download.saveAs(path);
  return { name, path, bytes: readFileSync(path) };
}

// What a script of Debian's own python3 (with openpyxl) prints as JSON, given arguments.
export function pythonJSON(script, args = []) {
  return JSON.parse(execFileSync('/usr/bin/python3', ['-c', script, ...args], { encoding: 'utf8', maxBuffer: 1 << 26 }));
}

// The program at its welcome screen; with `who` (and `role`) stored for signing, and with
// `company` settings, a set of books started.
export async function startProgramWith({ who = '', role = '', company = null } = {}) {
  const program = await startProgram();
  await program.page.waitForSelector('#welcome:not([hidden])');
  if (who || role) {
    await program.page.evaluate(({ who, role }) => {
      if (who) localStorage.setItem('qm-ledger-who', who);
      if (role) localStorage.setItem('qm-ledger-role', role);
    }, { who, role });
  }
  if (company) await startCompany(program.page, company);
  return program;
}

// Keeps an entry in the current company as one change; lines are [account number, amount]
// (positive a debit, negative a credit); posted when asked. Gives the entry's id.
export async function keepEntry(page, { date = '', memo = '', lines, post = false, adjusting = false }) {
  return inPage(page, (app, engine, entry) => {
    let id = '';
    app.change('', ({ company, who, now }) => {
      const acct = (num) => company.accounts.find((a) => a.num === num).id;
      const kept = engine.saveDraft(company, {
        date: entry.date, memo: entry.memo, adjusting: entry.adjusting,
        lines: entry.lines.map(([num, amount]) => ({ acct: acct(num), debit: amount > 0 ? amount : 0, credit: amount < 0 ? -amount : 0 })),
      }, who, now);
      if (entry.post) engine.post(company, kept.id, who, now);
      id = kept.id;
    });
    return id;
  }, { date, memo, lines, post, adjusting });
}
