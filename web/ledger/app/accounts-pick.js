// The account pickers of the Journal and Reports bars: an optional first item, then every
// account in chart order by its label, inactive ones marked.
import { sortedAccounts, acctLabel } from '../ledger-engine.js';
import { el, replaceChildren } from './dom.js';

// Fills a <select> with the chart's accounts and chooses `value` (an account id or empty).
export function fillAccountPicker(select, company, firstText, value) {
  const options = [];
  if (firstText !== null) options.push(el('option', { value: '' }, firstText));
  for (const account of sortedAccounts(company)) {
    options.push(el('option', { value: account.id }, acctLabel(account) + (account.inactive ? ' (inactive)' : '')));
  }
  replaceChildren(select, options);
  select.value = value || '';
  if (select.value !== (value || '')) select.value = '';
}
