// The page of Rezova: gathers the shell's modules and the screens, then starts the page.
export { state, who, whoName, role, store } from './app/state.js';
export { change } from './app/change.js';
export { render, registerScreen, registerAction, registerChip, storeView, openTab, act } from './app/shell.js';
export { toast } from './app/toast.js';
export { openDialog, closeDialog, ask, dialogOpen } from './app/dialog.js';
export { needWho } from './app/who.js';
export { registerKeeper } from './app/keepers.js';
export { el, on, delegate } from './app/dom.js';

import { start } from './app/start.js';

start();
