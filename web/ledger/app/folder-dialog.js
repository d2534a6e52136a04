// The shared folder's dialog ("A shared folder"), its chip in the top bar, and its place among
// the keepers of the books.
import { el } from './dom.js';
import { registerChip, registerAction } from './shell.js';
import { registerKeeper } from './keepers.js';
import { closeDialog } from './dialog.js';
import { confirmBox } from './confirm.js';
import { folder, FOLDER_FILE, pickerOffered, folderInit, folderChanged, folderPull, folderChoose, folderReconnect, folderStop } from './folder.js';

const strong = (text) => el('strong', null, text);

function nowLine() {
  if (folder.state === 'none') return [strong('Now:'), ' the books are kept in this browser only.'];
  return [strong('Now:'), ' ', folder.name, folder.state === 'ok' ? ', connected.' : ', not connected: reconnect to go on using it.'];
}

export function openFolder() {
  if (!pickerOffered()) {
    confirmBox('A shared folder', [['This browser cannot keep the books in a folder: it takes Chrome or Edge on a computer. Use ',
      strong('Save a copy'), ' and ', strong('Open'), ' instead: send the copy to the accountant, and open the one they send back.']],
    'Close', null, { inform: true });
    return;
  }
  // Each added button closes the dialog first, then does its part.
  const button = (label, action) => el('button', { type: 'button', onclick: () => {
    closeDialog('dlg-ask');
    action();
  } }, label);
  const extra = folder.state === 'none'
    ? [button('Choose the folder…', folderChoose)]
    : [button('Choose another folder…', folderChoose),
      folder.state === 'ok' ? button('Check it now', () => folderPull(true)) : button('Reconnect', folderReconnect),
      button('Stop using it', folderStop)];
  confirmBox('A shared folder', [
    ['Keep the books in a folder the company already shares (OneDrive, Google Drive, Dropbox or a server), so the accountant or a bookkeeper on another computer works on the same books: every change is written to ',
      strong(FOLDER_FILE), ' there, and a change saved there by someone else is read in when Rezova is next in view.'],
    'One person at a time: if both change the books at once, Rezova asks which to keep. The file is plain JSON; Quillmontane never sees it.',
    nowLine(),
  ], 'Close', null, { inform: true, extra });
}

function folderChip() {
  if (folder.state === 'none') return null;
  if (folder.state === 'ok') return { id: 'chip-folder', kind: 'good', text: `Shared folder: ${folder.name}`, onclick: openFolder };
  return { id: 'chip-folder', kind: 'warn', text: 'Shared folder: reconnect', onclick: folderReconnect };
}

function wireFolder() {
  registerChip(7, folderChip);
  // In the program the Rezova folder takes this item over once its store answers.
  registerAction('folder', openFolder);
  registerKeeper({
    name: 'shared folder',
    order: 10,
    start: folderInit,
    changed: folderChanged,
    pull: () => folderPull(false),
    keepsBooks: () => folder.state === 'ok',
  });
}

wireFolder();
