// The About box, opened from the top bar's icon and the File menu.
import { byId, on } from './dom.js';
import { openDialog, closeDialog } from './dialog.js';
import { registerAction } from './shell.js';
import { MANUAL_ADDRESS } from './about-settings.js';

export function openAbout() {
  openDialog('dlg-about');
  byId('about-close').focus();
}

function wireAbout() {
  const manual = byId('about-manual');
  if (manual) manual.href = MANUAL_ADDRESS;
  on(byId('about-close'), 'click', () => closeDialog('dlg-about'));
  registerAction('about', openAbout);
}

wireAbout();
