// The entry editor's sheet of lines as plain data: lines held as typed text, read into a draft
// for the engine, totals and the difference sentence, the problems list, and "Balance it".
// The DOM side (app/editor.js) only mirrors these records into boxes and back.
import * as engine from '../ledger-engine.js';

const { acctLabel, accountById, parseMoney, cents, dollars, money, problems, todayISO } = engine;

export const MIN_LINES = 4;

// An account id no chart holds, so the engine's problems name a typed account it cannot find.
const UNKNOWN_ACCOUNT = '?unknown';

const NOT_IN_CHART = /^Line (\d+)'s account is not in the chart of accounts\.$/;

export function emptyLine() {
  return { account: '', memo: '', job: '', debit: '', credit: '', accountId: '', shownAccount: '', hrs: 0 };
}

// An amount as the editor shows it: two decimals without separators, or empty when zero.
export function amountText(amount) {
  const whole = cents(amount);
  return whole ? (whole / 100).toFixed(2) : '';
}

export function jobLabelOf(job) {
  if (!job) return '';
  if (engine.jobLabel) return engine.jobLabel(job);
  return job.no ? job.no + ' · ' + job.name : job.name || '';
}

// The job a typed text names: by label, else number, else name, case ignored; the first wins.
export function findJob(company, text) {
  const wanted = String(text || '').trim().toLowerCase();
  if (!wanted) return null;
  const jobs = company.jobs || [];
  return jobs.find((job) => jobLabelOf(job).toLowerCase() === wanted)
    || jobs.find((job) => String(job.no || '').trim().toLowerCase() === wanted)
    || jobs.find((job) => String(job.name || '').trim().toLowerCase() === wanted)
    || null;
}

function lineFromEntryLine(company, line) {
  const account = line.acct ? accountById(company, line.acct) : null;
  const shown = line.acct ? acctLabel(account) : '';
  const job = line.job ? (company.jobs || []).find((j) => j.id === line.job) : null;
  return {
    account: shown,
    memo: line.memo || '',
    job: jobLabelOf(job),
    debit: amountText(line.debit),
    credit: amountText(line.credit),
    accountId: line.acct || '',
    shownAccount: shown,
    hrs: line.hrs || 0,
  };
}

// Pads a draft's lines with empty ones to at least MIN_LINES.
export function padLines(lines) {
  const padded = lines.slice();
  while (padded.length < MIN_LINES) padded.push(emptyLine());
  return padded;
}

// The editor's state for an entry (stored or a seed): id, whether posted, fields and lines.
export function editorState(company, entry, options = {}) {
  const posted = entry.status === 'posted';
  const lines = (entry.lines || []).map((line) => lineFromEntryLine(company, line));
  return {
    id: entry.id || '',
    posted,
    no: entry.no || 0,
    date: entry.date || '',
    ref: entry.ref || '',
    memo: entry.memo || '',
    adjusting: Boolean(entry.adjusting) || (!entry.id && options.role === 'accountant'),
    lines: posted ? lines : padLines(lines),
  };
}

// A new entry's date: the journal's To date when that is before today, else today.
export function newEntryDate(ui = {}, today = todayISO()) {
  return ui.jto && ui.jto < today ? ui.jto : today;
}

export function editorTitle(state) {
  if (state.posted) return 'Entry ' + state.no;
  return state.id ? 'Draft entry' : 'New journal entry';
}

function readAmounts(line) {
  const debitRead = parseMoney(line.debit);
  const creditRead = parseMoney(line.credit);
  let debit = Number.isNaN(debitRead) ? 0 : cents(debitRead);
  let credit = Number.isNaN(creditRead) ? 0 : cents(creditRead);
  if (debit < 0) {
    credit += -debit;
    debit = 0;
  }
  if (credit < 0) {
    debit += -credit;
    credit = 0;
  }
  return { debit, credit };
}

// The account id a line's text names: its stored account while the text is unchanged, else the
// account findAccount finds; null when the text names nothing, '' when the box is empty.
export function lineAccountId(company, line) {
  const text = String(line.account || '').trim();
  if (!text) return '';
  if (line.accountId && line.account === line.shownAccount) return line.accountId;
  const account = engine.findAccount(company, text);
  return account ? account.id : null;
}

function withNote(memo, note) {
  return memo ? memo + ' · ' + note : note;
}

// Reads the editor into a draft. With forKeeping, typed texts that name no account or job are
// noted in the line memo (so nothing typed is lost); otherwise such a line keeps an account id
// no chart has, so the engine's problems name it.
export function readDraft(company, state, { forKeeping = false } = {}) {
  const steel = Boolean(company.steel);
  const unknown = [];
  const lines = state.lines.map((typed) => {
    const { debit, credit } = readAmounts(typed);
    let acct = lineAccountId(company, typed);
    let memo = String(typed.memo || '').trim();
    if (acct === null) {
      const text = String(typed.account).trim();
      unknown.push(text);
      if (forKeeping) {
        acct = '';
        memo = withNote(memo, 'account: ' + text);
      } else {
        acct = UNKNOWN_ACCOUNT;
      }
    }
    const line = { acct, memo, debit: dollars(debit), credit: dollars(credit) };
    if (steel) {
      const jobText = String(typed.job || '').trim();
      const job = findJob(company, jobText);
      if (job) {
        line.job = job.id;
        if (typed.hrs) line.hrs = typed.hrs;
      } else if (jobText && forKeeping) {
        line.memo = withNote(line.memo, 'job: ' + jobText);
      }
    }
    return line;
  });
  const draft = {
    date: String(state.date || '').trim(),
    ref: String(state.ref || '').trim(),
    memo: String(state.memo || '').trim(),
    lines,
    adjusting: Boolean(state.adjusting),
  };
  if (state.id) draft.id = state.id;
  return { draft, unknown };
}

// Whether the editor holds anything worth keeping: an account, an amount or a memo.
export function hasContent(state) {
  if (String(state.memo || '').trim()) return true;
  return state.lines.some((line) => {
    const { debit, credit } = readAmounts(line);
    return String(line.account || '').trim() || String(line.memo || '').trim() || debit || credit;
  });
}

// Total debits and credits in cents, and the difference sentence with its colour.
export function editorTotals(state) {
  let debit = 0;
  let credit = 0;
  for (const line of state.lines) {
    const read = readAmounts(line);
    debit += read.debit;
    credit += read.credit;
  }
  const difference = debit - credit;
  let text = 'none: it balances';
  if (difference > 0) text = money(dollars(difference)) + ' more debits';
  else if (difference < 0) text = money(dollars(-difference)) + ' more credits';
  return { debit: dollars(debit), credit: dollars(credit), difference: dollars(difference), text, balanced: difference === 0 };
}

// The entry's problems as the editor lists them, with an unknown account worded for the editor.
export function editorProblems(company, state) {
  const { draft } = readDraft(company, state);
  return problems(company, { ...draft, status: 'draft', no: 0 }).map((sentence) => {
    const match = NOT_IN_CHART.exec(sentence);
    return match
      ? 'Line ' + match[1] + ': the account is not in the chart (choose one from the list, or add it on the Accounts tab).'
      : sentence;
  });
}

// Whether the lines hold anything, which decides if the problems box is shown at all.
export function linesHaveContent(state) {
  return state.lines.some((line) => ['account', 'memo', 'job', 'debit', 'credit'].some((key) => String(line[key] || '').trim()));
}

// Puts the difference on the first line with neither amount (or a new one). Returns the index of
// that line, or -1 when the entry already balances; the state's lines are changed in place.
export function balanceIt(state) {
  const sum = editorTotals(state);
  if (sum.balanced) return -1;
  let index = state.lines.findIndex((line) => {
    const read = readAmounts(line);
    return !read.debit && !read.credit;
  });
  if (index < 0) {
    state.lines.push(emptyLine());
    index = state.lines.length - 1;
  }
  const line = state.lines[index];
  const amount = amountText(Math.abs(sum.difference));
  if (sum.difference > 0) {
    line.credit = amount;
    line.debit = '';
  } else {
    line.debit = amount;
    line.credit = '';
  }
  return index;
}

// A readable amount rewritten with two decimals as the box is left; unreadable text stays.
export function tidyAmount(text) {
  const read = parseMoney(text);
  if (Number.isNaN(read)) return text;
  return (cents(read) / 100).toFixed(2);
}
