// The status chips of the shell itself: the books' check or balance, drafts, the closed
// period, the fiscal year, the accountant's review, personal books and the steel layer.
import * as engine from '../ledger-engine.js';
import { el } from './dom.js';
import { registerChip, openTab, tabApplies } from './shell.js';
import { ask } from './dialog.js';
import { summaryKind } from './review-rows.js';

function checkChip(company, state) {
  const findings = engine.verify(company);
  if (findings.length) {
    const more = findings.length > 1 ? ` (+${findings.length - 1})` : '';
    return {
      id: 'chip-check', kind: 'warn', text: `The books need checking: ${findings[0]}${more}`, title: findings.join('\n'),
      onclick: () => ask({
        title: 'The books need checking',
        body: ['These were found as the books were read (a copy changed outside Rezova, or a damaged file):',
          el('ul', null, findings.map((f) => el('li', null, f)))],
        cancel: false,
      }),
    };
  }
  if (typeof engine.trialBalance !== 'function') return null;
  const balance = engine.trialBalance(company, state.today);
  const difference = balanceDifference(balance);
  if (difference === 0) return { id: 'chip-balance', kind: 'good', text: 'Debits equal credits' };
  return { id: 'chip-balance', kind: 'warn', text: `Out of balance by ${engine.money(Math.abs(engine.dollars(difference)))}` };
}

// The trial balance's difference in cents, whichever name the engine gives its totals.
function balanceDifference(balance) {
  if (Number.isFinite(balance?.diff)) return engine.cents(balance.diff);
  if (Number.isFinite(balance?.difference)) return engine.cents(balance.difference);
  return engine.cents(balance?.debit ?? balance?.debits ?? 0) - engine.cents(balance?.credit ?? balance?.credits ?? 0);
}

function draftsChip(company) {
  let drafts = 0;
  for (const entry of company.entries) if (entry.status !== 'posted') drafts += 1;
  if (!drafts) return null;
  return {
    id: 'chip-drafts', kind: 'due', text: `${engine.plural(drafts, 'draft')} to post`,
    onclick: () => openTab('journal', { jstatus: 'draft' }),
  };
}

function closedChip(company) {
  return { id: 'chip-closed', kind: 'plain',
    text: company.closedThrough ? `Closed through ${engine.fmtDate(company.closedThrough)}` : 'No period closed' };
}

function yearChip(company) {
  const month = engine.MONTHS[(company.fyStart || 1) - 1];
  if (company.kind === 'personal') return company.fyStart === 1 ? null : { id: 'chip-year', kind: 'plain', text: `Year from ${month}` };
  return { id: 'chip-year', kind: 'plain', text: `Fiscal year from ${month}` };
}

function reviewChip(company) {
  const summary = engine.reviewSummary(company);
  if (!summary) return null;
  let text = `Accountant: ${summary.approved} of ${summary.total} approved`;
  if (summary.question) text += `, ${engine.plural(summary.question, 'question')}`;
  if (summary.changed) text += `, ${summary.changed} changed since`;
  return { id: 'chip-review', kind: summaryKind(summary), text, onclick: tabApplies('review', company) ? () => openTab('review') : null };
}

export function registerCoreChips() {
  registerChip(1, checkChip);
  registerChip(2, draftsChip);
  registerChip(3, closedChip);
  registerChip(4, yearChip);
  registerChip(5, reviewChip);
  registerChip(8, (company) => (company.kind === 'personal' ? { id: 'chip-personal', kind: 'plain', text: 'Personal finances' } : null));
  registerChip(9, (company) => (company.steel ? { id: 'chip-steel', kind: 'plain', text: 'Steel layer' } : null));
}
