// Opening and closing the page's dialogs (native <dialog> elements, modal), and `ask`, the one
// question box that the shell and the screens use for confirmations and questions.
import { byId, el, replaceChildren, append } from './dom.js';

const open = new Map(); // dialog element -> its onClose
const BLOCKS = new Set(['P', 'DIV', 'UL', 'OL', 'TABLE', 'LABEL', 'FORM', 'SECTION']);

// True while any dialog of the page is open (pulls of newer books wait for it).
export function dialogOpen() {
  return open.size > 0;
}

// Opens a dialog element (or its id) as a modal; onClose runs once when it closes, however.
export function openDialog(dialog, { onClose } = {}) {
  const node = typeof dialog === 'string' ? byId(dialog) : dialog;
  if (!node) return null;
  if (!node.dataset.wired) {
    node.dataset.wired = '1';
    node.addEventListener('cancel', (event) => {
      event.preventDefault();
      closeDialog(node);
    });
  }
  open.set(node, onClose || null);
  if (!node.open) node.showModal();
  return node;
}

// Closes a dialog opened with openDialog and runs its onClose.
export function closeDialog(dialog) {
  const node = typeof dialog === 'string' ? byId(dialog) : dialog;
  if (!node || !open.has(node)) {
    if (node?.open) node.close();
    return;
  }
  const onClose = open.get(node);
  open.delete(node);
  if (node.open) node.close();
  if (onClose) onClose();
}

// The question box. body: a paragraph, or an array of them; a paragraph is text, an inline node,
// an array of text and nodes, or a block element (p, div, ul, table...) put in as it is.
// ok: the OK button's label; cancel: its label, or false to hide it (a box that only informs);
// extra: buttons put in front of Cancel while it is open; onOk runs after the box has closed;
// onClose runs after any closing (after onOk when OK was chosen).
export function ask({ title, body, ok = 'OK', cancel = 'Cancel', extra = [], onOk, onClose } = {}) {
  const dialog = byId('dlg-ask');
  replaceChildren(dialog.querySelector('.dlg-title'), title || '');
  const bodyNode = dialog.querySelector('.dlg-body');
  replaceChildren(bodyNode);
  for (const part of Array.isArray(body) ? body : [body]) {
    if (part === null || part === undefined) continue;
    if (part instanceof HTMLElement && BLOCKS.has(part.tagName)) append(bodyNode, part);
    else append(bodyNode, el('p', null, part));
  }
  const extraNode = dialog.querySelector('.dlg-extra');
  replaceChildren(extraNode, extra);
  const okButton = dialog.querySelector('[data-role=ok]');
  const cancelButton = dialog.querySelector('[data-role=cancel]');
  okButton.textContent = ok;
  cancelButton.textContent = cancel || 'Cancel';
  cancelButton.hidden = cancel === false;
  let chosen = false;
  okButton.onclick = () => {
    chosen = true;
    closeDialog(dialog);
  };
  cancelButton.onclick = () => closeDialog(dialog);
  openDialog(dialog, {
    onClose: () => {
      replaceChildren(extraNode);
      cancelButton.textContent = 'Cancel';
      cancelButton.hidden = false;
      okButton.onclick = null;
      if (chosen && onOk) onOk();
      if (onClose) onClose();
    },
  });
  okButton.focus();
  return dialog;
}
