// Joins the Rezova folder to the shell: its place among the keepers, its chip, its menu item.
import { registerKeeper } from './keepers.js';
import { registerChip, registerAction } from './shell.js';
import { menuItem } from './menu.js';
import { setText } from './dom.js';
import { disk, diskInit, diskChanged, diskPull, diskChip } from './disk.js';
import { openDisk } from './disk-dialogs.js';
import { handIn } from './handoff.js';

function programReady() {
  const item = menuItem('folder');
  if (item) {
    setText(item.label, 'The Rezova folder…');
    setText(item.hint, 'backups, a shared drive');
  }
  registerAction('folder', openDisk);
}

export function wireDisk() {
  registerChip(6, () => diskChip(openDisk));
  registerKeeper({
    name: 'Rezova folder',
    order: 30,
    async start() {
      await diskInit(programReady);
      await handIn();
    },
    changed: diskChanged,
    pull() {
      diskPull();
      handIn();
    },
    keepsBooks: () => disk.on && !disk.err,
  });
}
