// Guessing what kind of sheet a spreadsheet is from the words of its first rows, so the import
// dialog opens on the right kind; the user can always choose another.

const ROWS_READ = 10;

// The text of the first ten rows, every cell joined with spaces, in lower case.
function firstRowsText(rows) {
  const parts = [];
  for (const row of (Array.isArray(rows) ? rows : []).slice(0, ROWS_READ)) {
    for (const cell of Array.isArray(row) ? row : []) {
      if (cell !== undefined && cell !== null && cell !== '') parts.push(String(cell));
    }
  }
  return parts.join(' ').toLowerCase();
}

// The kind key the rows look like; `kind` (the one chosen now) when no rule applies.
export function guessKind(rows, kind) {
  const text = firstRowsText(rows);
  const holds = (...words) => words.some((word) => text.includes(word));
  if ((/\btype\b/.test(text) || holds('class')) && !holds('debit', 'credit', 'amount', 'date')) return 'accounts';
  if (holds('deposit', 'withdraw', 'payment', 'money in', 'money out')) return 'register';
  if (holds('balance') && !holds('date')) return 'opening';
  if (holds('date')) {
    if (holds('debit', 'credit')) return 'entries';
    if (holds('entry', 'journal') && /(?:account|acct|gl)\b/.test(text)) return 'entries';
    return 'register';
  }
  return kind;
}
