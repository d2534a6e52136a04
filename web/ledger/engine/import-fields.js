// The kinds of sheet a spreadsheet import understands and the fields of each, with the heading
// rule that finds a field's column. Headings are compared cleaned and in lower case.

// Kind key to its description, in the order the kinds are offered.
export const KINDS = Object.freeze({
  accounts: 'A chart of accounts',
  entries: 'Journal entries (balanced lines)',
  register: "One account's register (bank, card, cash)",
  opening: 'Opening balances',
});

const field = (key, label, heading) => Object.freeze({ key, label, heading });

// Debit and credit headings differ by kind only in the plural forms a journal allows.
const DEBIT = /^(?:debit|dr|debits)\.?$/;
const CREDIT = /^(?:credit|cr|credits)\.?$/;
const AMOUNT = /^(?:amount|amt|net|value)$/;

// Kind key to its fields in order: { key, label, heading (a rule tested on the lower-cased heading) }.
export const FIELDS = Object.freeze({
  accounts: Object.freeze([
    field('num', 'Number', /^(?:(?:acct|account) ?)?(?:no|num|number|#|code)\.?$/),
    field('name', 'Name', /^(?:acct|account|(?:acct|account) ?name|name|description of account|title)$/),
    field('type', 'Type', /type|class|category/),
    field('desc', 'Description', /desc|note|detail/),
  ]),
  entries: Object.freeze([
    field('date', 'Date', /date/),
    field('entry', 'Entry no.', /^(?:(?:entry|journal|je|trans|transaction|txn) ?(?:no|num|number|#|id)?|no|num|#)\.?$/),
    field('ref', 'Ref / check no.', /ref|check|chk|doc/),
    field('memo', 'Memo', /^(?:memo|description|desc|narration|explanation|name|payee)$/),
    field('acct', 'Account', /acct|account|^gl$|category/),
    field('lmemo', 'Line memo', /line ?memo|line ?desc|split ?memo/),
    field('debit', 'Debit', DEBIT),
    field('credit', 'Credit', CREDIT),
    field('amount', 'Amount (+ debit, - credit)', AMOUNT),
  ]),
  register: Object.freeze([
    field('date', 'Date', /date/),
    field('ref', 'Ref / check no.', /ref|check|chk|num|no\.?$/),
    field('memo', 'Description', /desc|memo|payee|name|detail/),
    field('acct', 'Account (the other side)', /acct|account|category|class/),
    field('in', 'Money in', /^(?:in|deposit|deposits|credit|money in|received|receipt)s?$/),
    field('out', 'Money out', /^(?:out|payment|payments|withdrawal|withdrawals|debit|money out|paid|spent|charge)s?$/),
    field('amount', 'Amount (+ in, - out)', AMOUNT),
  ]),
  opening: Object.freeze([
    field('acct', 'Account', /acct|account|name|^gl$/),
    field('debit', 'Debit', /^(?:debit|dr)\.?$/),
    field('credit', 'Credit', /^(?:credit|cr)\.?$/),
    field('balance', 'Balance', /bal|amount/),
  ]),
});

// The fields of a kind; an unknown kind has none.
export function fieldsOf(kind) {
  return typeof kind === 'string' && Object.hasOwn(FIELDS, kind) ? FIELDS[kind] : [];
}

// A cell as text: no-break spaces and runs of white space become one space, the ends trimmed.
export function str(cell) {
  if (cell === undefined || cell === null) return '';
  return String(cell).replace(/\s+/g, ' ').trim();
}

// A cell as a heading: cleaned and in lower case.
export function headingOf(cell) {
  return str(cell).toLowerCase();
}

// Whether any field of the kind takes the heading (already cleaned and lower-cased).
export function isHeading(fields, heading) {
  return heading !== '' && fields.some((each) => each.heading.test(heading));
}
