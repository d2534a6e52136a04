// Printing: the browser's own printing of the open view, a moment after the command so the
// menu has closed first (the print styles of index.html leave out everything but the view).
import { registerAction } from './shell.js';

const PRINT_AFTER_MS = 50;

export function printView() {
  setTimeout(() => window.print(), PRINT_AFTER_MS);
}

function wirePrint() {
  registerAction('print', printView);
}

wirePrint();
