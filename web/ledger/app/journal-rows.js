// What the Journal shows for one entry, as plain records: the heading row's texts and tags and
// one record per line. The screen turns these into table rows; the editor's note reuses docWord.
import { fmtDate, acctLabel, accountById, entryById, totals, problems } from '../ledger-engine.js';

// The document that made an entry, as the journal's tag names it ("Invoice 1001", "Payment
// received"), with the tab it is changed on; nothing for an entry no document made.
export function docOf(company, entry) {
  if (!entry.doc) return null;
  const doc = (company.docs || []).find((d) => d.id === entry.doc);
  if (doc) {
    const bill = doc.kind === 'bill';
    return { tag: (bill ? 'Bill ' : 'Invoice ') + (doc.no || ''), tab: bill ? 'Bills' : 'Invoices', payment: false };
  }
  const payment = (company.payments || []).find((p) => p.id === entry.doc);
  const out = payment ? payment.kind === 'out' : entry.source === 'bill';
  return { tag: out ? 'Payment made' : 'Payment received', tab: out ? 'Bills' : 'Invoices', payment: true };
}

// The tags after an entry's memo, in the order the journal shows them.
export function entryTags(company, entry) {
  const tags = [];
  if (entry.adjusting) tags.push({ text: 'Adjusting', kind: 'accent' });
  if (entry.source === 'calendar') tags.push({ text: 'Calendar', kind: 'plain', hint: 'Captured in the Zorovidi Vudivere' });
  const doc = docOf(company, entry);
  if (doc) tags.push({ text: doc.tag, kind: 'plain' });
  if (entry.reversedBy) {
    const by = entryById(company, entry.reversedBy);
    tags.push({ text: 'Reversed by ' + (by ? by.no : '?'), kind: 'accent' });
  } else if (entry.reverses) {
    tags.push({ text: 'Reversal', kind: 'accent' });
  }
  return tags;
}

// The heading row of an entry: date, number or draft tag, ref, memo, tags, note and totals.
export function entryHeading(company, entry) {
  const sum = totals(entry);
  const heading = {
    date: entry.date ? fmtDate(entry.date) : '(no date)',
    number: entry.status === 'posted' ? String(entry.no) : '',
    draft: null,
    ref: entry.ref || '',
    memo: entry.memo || '(no memo)',
    tags: entryTags(company, entry),
    note: entry.note || '',
    debit: sum.debit,
    credit: sum.credit,
    struck: Boolean(entry.reversedBy),
  };
  if (entry.status !== 'posted') {
    const found = problems(company, entry);
    heading.draft = found.length ? { text: 'Draft: check', problems: found } : { text: 'Draft', problems: [] };
  }
  return heading;
}

// One record per line: the account's label (or why there is none), the memo and the amounts.
export function entryLineRows(company, entry) {
  return (entry.lines || []).map((line) => {
    let label;
    let unknown = false;
    if (!line.acct) {
      label = '(no account)';
      unknown = true;
    } else {
      const account = accountById(company, line.acct);
      if (account) label = acctLabel(account);
      else {
        label = 'an account not in the chart';
        unknown = true;
      }
    }
    return {
      label,
      unknown,
      memo: line.memo || '',
      debit: line.debit || 0,
      credit: line.credit || 0,
      creditSide: Boolean(line.credit) && !line.debit,
    };
  });
}

// The sentence above the fields of an entry's editor; empty for a new entry.
export function entryNote(company, entry, localTime) {
  if (!entry || !entry.id) return '';
  if (entry.status !== 'posted') return 'A draft: not in the books until it is posted.' + (entry.note ? ' ' + entry.note + '.' : '');
  let text = 'Posted ' + localTime(entry.postedAt) + ' by ' + (entry.postedBy || '');
  if (entry.source === 'import') text += ', brought in from a spreadsheet';
  else if (entry.source === 'calendar') text += ', captured in the Zorovidi Vudivere';
  text += '. A posted entry is not changed: reverse it, and post a corrected one.';
  return text;
}

// The bold sentence about a reversal that follows the note, and the sentences after it.
export function entryNoteTail(company, entry) {
  const tail = { reversed: '', rest: '' };
  if (!entry || entry.status !== 'posted') return tail;
  if (entry.reversedBy) {
    const by = entryById(company, entry.reversedBy);
    tail.reversed = ' Reversed by entry ' + (by ? by.no : '?') + ' (' + (by ? fmtDate(by.date) : '?') + ').';
  } else if (entry.reverses) {
    const of = entryById(company, entry.reverses);
    tail.rest += ' It reverses entry ' + (of ? of.no : '?') + '.';
  }
  const doc = docOf(company, entry);
  if (doc) {
    const word = (doc.payment ? 'a ' : '') + doc.tag.toLowerCase();
    tail.rest += ' Made by ' + word + ': change or void it on the ' + doc.tab + ' tab.';
  }
  return tail;
}
