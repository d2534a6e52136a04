// Start-up of the page, in its order: the theme's label, the books from this browser, the build
// line, every button and key connected, the first drawing, then the other keepers and links.
import { byId, on } from './dom.js';
import { state, load, flushStore, STORE_KEY } from './state.js';
import { render, wirePicker, wireActions, registerAction, act, hasAction } from './shell.js';
import { wireMenu, themeHint } from './menu.js';
import { wireWho } from './who.js';
import { registerCoreChips } from './chips.js';
import { wireSample } from './sample.js';
import { wireDisk } from './disk-keeper.js';
import { startKeepers, pullKeepers } from './keepers.js';
import { dialogOpen } from './dialog.js';
import * as engine from '../ledger-engine.js';

export const BUILD_TAG = 'qmledger-v16';
const PULL_EVERY_MS = 30000;

function wireTheme() {
  themeHint();
  on(window, 'qm-theme', themeHint);
  if (globalThis.QMTheme) {
    registerAction('theme', () => {
      globalThis.QMTheme.cycle();
      themeHint();
    });
  }
}

function wireKeys() {
  on(document, 'keydown', (event) => {
    if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 's') {
      event.preventDefault();
      if (hasAction('save')) act('save');
    }
  });
}

// Another tab of this browser stored new books: take them, unless a dialog is open here.
function wireOtherTabs() {
  on(window, 'storage', (event) => {
    if (event.key !== STORE_KEY || event.storageArea !== localStorage || dialogOpen()) return;
    // A change here not yet kept is stored now, and so is the last one stored.
    if (flushStore()) return;
    const choices = { ...state.ui };
    load();
    state.ui = choices;
    render();
  });
}

// A page closed or hidden right after a change still keeps it.
function wireLeaving() {
  on(window, 'pagehide', flushStore);
  on(document, 'visibilitychange', () => {
    if (document.visibilityState === 'hidden') flushStore();
  });
}

function wirePulls() {
  let drawnFor = state.today;
  const pullNow = () => {
    if (document.visibilityState !== 'visible') return;
    if (engine.todayISO() !== drawnFor) {
      render();
      drawnFor = state.today;
    }
    pullKeepers();
  };
  on(document, 'visibilitychange', pullNow);
  on(window, 'focus', pullNow);
  setInterval(pullNow, PULL_EVERY_MS);
}

export async function start() {
  wireTheme();
  load();
  const build = byId('about-build');
  if (build) build.textContent = 'Build ' + BUILD_TAG;
  wirePicker();
  wireActions();
  wireMenu();
  wireWho();
  wireSample();
  wireDisk();
  registerCoreChips();
  wireKeys();
  wireOtherTabs();
  wireLeaving();
  render();
  wirePulls();
  await startKeepers();
}
