// The import dialog's fixed frame, built once into its <dialog>: the file, the sheet, the paste
// box, the kind, the heading row, and the places the dialog draws into.
import { KINDS } from '../ledger-engine.js';
import { el, replaceChildren } from './dom.js';

// Builds the frame; gives its parts by name.
export function buildImportDialog(dialog) {
  const parts = {
    dialog,
    chooseButton: el('button', { type: 'button', class: 'import-choose' }, 'Choose a file…'),
    fileName: el('span', { class: 'import-file-name' }),
    filePicker: el('input', { type: 'file', accept: '.xlsx,.xlsm,.csv,.txt', hidden: true, class: 'import-file' }),
    sheetPick: el('select', { class: 'import-sheet' }),
    pasteBox: el('textarea', { class: 'import-paste', rows: 3, placeholder: 'Copy the cells in Excel (with the heading row) and paste them here', 'aria-label': 'Or paste from a spreadsheet' }),
    kindPick: el('select', { class: 'import-kind' }, Object.entries(KINDS).map(([key, text]) => el('option', { value: key }, text))),
    headerBox: el('input', { type: 'number', class: 'import-header', min: 1, max: 50, step: 1 }),
    needs: el('div', { class: 'import-needs' }),
    columns: el('div', { class: 'import-columns' }),
    summary: el('div', { class: 'import-summary', 'aria-live': 'polite' }),
    unknown: el('div', { class: 'import-unknown' }),
    preview: el('div', { class: 'import-preview' }),
    cancel: el('button', { type: 'button', class: 'import-cancel' }, 'Cancel'),
    bringIn: el('button', { type: 'button', class: 'primary import-bring' }, 'Bring in the entries as drafts'),
  };
  parts.sheetField = el('label', { class: 'field import-sheet-field', hidden: true }, 'Sheet', parts.sheetPick);
  parts.columnsField = el('div', { class: 'import-columns-field', hidden: true },
    el('p', null, el('strong', null, 'The columns'), ' matched by their headings; change any. Kept for the next sheet laid out the same way.'),
    parts.columns);
  parts.body = el('fieldset', { class: 'import-body' },
    el('div', { class: 'import-file-row' },
      el('span', { class: 'import-label' }, 'The file'), parts.chooseButton, parts.fileName, parts.filePicker),
    el('p', { class: 'note' }, 'Excel (.xlsx) or CSV, or paste the cells below.'),
    parts.sheetField,
    el('label', { class: 'field' }, 'Or paste from a spreadsheet', parts.pasteBox),
    el('div', { class: 'import-pair' },
      el('label', { class: 'field' }, 'What it holds', parts.kindPick),
      el('div', { class: 'field import-header-field' },
        el('label', null, 'The heading row ', parts.headerBox),
        el('span', { class: 'note' }, 'The row that names the columns.'))),
    parts.needs,
    parts.columnsField,
    parts.summary,
    parts.unknown,
    parts.preview);
  replaceChildren(dialog,
    el('div', { class: 'dlg-inner' }, el('h2', { class: 'dlg-title', id: 'import-title' }, 'Bring in a spreadsheet'), parts.body),
    el('div', { class: 'dlg-foot' },
      el('span', { class: 'note import-foot-note' }, 'Entries come in as drafts, to check and post.'), parts.cancel, parts.bringIn));
  return parts;
}
