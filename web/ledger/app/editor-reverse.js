// The reverse dialog: the date and memo of the reversing entry, and whether to go on to a copy
// of the entry to correct and post. The reversal itself is the engine's, in one change.
import { reverse } from '../ledger-engine.js';
import { byId, el, replaceChildren, on } from './dom.js';
import { state, currentCompany } from './state.js';
import { change } from './change.js';
import { needWho } from './who.js';
import { openDialog, closeDialog } from './dialog.js';
import { reverseDefaults, seedFrom } from './editor-seed.js';

let nodes = null;
let reversing = null;

function build() {
  const node = byId('dlg-reverse');
  const parts = {
    title: el('h2', { class: 'dlg-title', id: 'reverse-title' }),
    text: el('p'),
    date: el('input', { type: 'date', class: 'reverse-date', required: true }),
    memo: el('input', { class: 'reverse-memo', maxlength: '200', autocomplete: 'off' }),
    copy: el('input', { type: 'checkbox', class: 'reverse-copy' }),
    cancel: el('button', { type: 'button' }, 'Cancel'),
    ok: el('button', { type: 'button', class: 'primary reverse-ok' }, 'Reverse and post'),
  };
  replaceChildren(node,
    el('div', { class: 'dlg-inner' }, parts.title, parts.text,
      el('label', { class: 'field' }, 'Date of the reversing entry', parts.date),
      el('label', { class: 'field' }, 'Memo', parts.memo),
      el('label', { class: 'check' }, parts.copy, ' Then copy it as a new draft, to correct and post')),
    el('div', { class: 'dlg-foot' }, parts.cancel, parts.ok));
  on(parts.cancel, 'click', () => closeDialog(node));
  on(parts.ok, 'click', reverseNow);
  return parts;
}

// Opens the dialog for a posted entry; options.closeEditor closes the editor behind it and
// options.newEntry opens the editor on a seed.
export function openReverse(entry, options) {
  const company = currentCompany();
  if (!company || !entry) return;
  if (!nodes || !byId('dlg-reverse').contains(nodes.ok)) nodes = build();
  reversing = { id: entry.id, entry, ...options };
  const proposed = reverseDefaults(company, entry, state.today);
  nodes.title.textContent = `Reverse entry ${entry.no}`;
  nodes.text.textContent = `A new entry is posted with every debit and credit of entry ${entry.no} swapped, so the two cancel. Entry ${entry.no} stays as it is, marked reversed.`;
  nodes.date.value = proposed.date;
  nodes.memo.value = proposed.memo;
  nodes.copy.checked = true;
  openDialog(byId('dlg-reverse'), { onClose: () => { reversing = null; } });
  nodes.date.focus();
}

function reverseNow() {
  const job = reversing;
  if (!job) return;
  const date = nodes.date.value;
  const memo = nodes.memo.value.trim();
  const copy = nodes.copy.checked;
  needWho(() => {
    let reversal = null;
    const done = change((made) => `Reversed by entry ${made.no}`, (cycle) => {
      reversal = reverse(cycle.company, job.id, date, cycle.who, cycle.now, { memo: memo || undefined });
      return reversal;
    });
    if (!done) return;
    closeDialog(byId('dlg-reverse'));
    job.closeEditor();
    if (copy) job.newEntry(seedFrom(job.entry, reversal.date));
  });
}
