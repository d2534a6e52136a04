// The page of Rezova: gathers the shell's modules and the screens, then starts the page.
// A screen module registers itself when imported (registerScreen, registerAction, registerChip,
// registerKeeper; see app/shell.js): add one import line for it under "Screens and dialogs".
export { state, who, whoName, role, store } from './app/state.js';
export { change, changeAsync, changeRunning } from './app/change.js';
export { render, registerScreen, registerAction, registerChip, storeView, openTab, act } from './app/shell.js';
export { toast } from './app/toast.js';
export { openDialog, closeDialog, ask, dialogOpen } from './app/dialog.js';
export { needWho } from './app/who.js';
export { registerKeeper } from './app/keepers.js';
export { handSync, handPut, registerHandIn } from './app/handoff.js';
export { disk } from './app/disk.js';
export { localTime } from './app/time.js';
export { el, on, delegate } from './app/dom.js';

// Screens and dialogs (one line each).
import './app/journal.js';
import './app/accounts.js';
import './app/reports.js';
import './app/company.js';
import './app/files.js';
import './app/export.js';
import './app/print.js';
import './app/about.js';
import './app/review.js';
import './app/audit.js';
import './app/folder-dialog.js';
import './app/import.js';

import { start } from './app/start.js';

start();
