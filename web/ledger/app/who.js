// The user's name and role for the audit trail ("Your name and role"), asked once per device
// at the first step that writes the audit trail, and changed at any time from the File menu.
import { byId, el, replaceChildren, on } from './dom.js';
import { openDialog, closeDialog } from './dialog.js';
import { whoName, role, roleKeys, roleLabel, setWho } from './state.js';
import { registerAction, render } from './shell.js';

let waiting = null;

// Runs the action at once when a name is stored; otherwise asks for it first (cancel: nothing runs).
export function needWho(action) {
  if (whoName()) {
    action();
    return;
  }
  openWho(action);
}

// Opens the name dialog filled with the stored name and role; the follow-up runs after OK.
export function openWho(followUp = null) {
  waiting = followUp;
  const dialog = byId('dlg-who');
  byId('who-name').value = whoName();
  const pick = byId('who-role');
  replaceChildren(pick, roleKeys().map((key) => el('option', { value: key }, roleLabel(key))));
  pick.value = role();
  openDialog(dialog, { onClose: () => { waiting = null; } });
  byId('who-name').focus();
}

function submit() {
  const name = byId('who-name').value.trim();
  if (!name) return;
  setWho(name, byId('who-role').value);
  const followUp = waiting;
  waiting = null;
  closeDialog('dlg-who');
  render();
  if (followUp) followUp();
}

export function wireWho() {
  on(byId('who-form'), 'submit', (event) => {
    event.preventDefault();
    submit();
  });
  on(byId('who-cancel'), 'click', () => closeDialog('dlg-who'));
  registerAction('who', () => openWho(null));
}
