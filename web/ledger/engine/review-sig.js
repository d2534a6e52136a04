// Fingerprints of what the accountant reviews: the item written as text and hashed with 32-bit
// FNV-1a, in base 36. The texts and hash are stored in the books' review marks, so they must
// stay exactly as they are to read earlier books' marks correctly.

// The 32-bit FNV-1a hash of the text's 16-bit character codes, unsigned, in base 36.
export function fnv1a(text) {
  let hash = 2166136261;
  for (let index = 0; index < text.length; index += 1) {
    hash ^= text.charCodeAt(index);
    hash = Math.imul(hash, 16777619);
  }
  return (hash >>> 0).toString(36);
}

// Numbers in the texts in their shortest decimal form (1234.5, 100, 0).
const number = (value) => String(Number(value) || 0);

export function settingsText(company) {
  return [company.name, number(company.fyStart), company.kind, company.steel ? '1' : '0'].join('|');
}

// One line per account in chart order: number, name, type and the inactive mark.
export function chartText(accountsInOrder) {
  return accountsInOrder.map((account) => [account.num, account.name, account.type, account.inactive ? '1' : '0'].join('|')).join('\n');
}

function entryLine(entry) {
  const lines = entry.lines.map((line) => [line.acct, number(line.debit), number(line.credit)].join(',')).join(';');
  return [entry.status, number(entry.no), entry.date, lines].join('|');
}

// One line per entry of the batch, in stored order: status, number, date and the lines.
export function batchText(entriesOfBatch) {
  return entriesOfBatch.map(entryLine).join('\n');
}

// The company's entries grouped by their batch id, each group in stored order.
export function entriesByBatch(company) {
  const groups = new Map();
  for (const entry of company.entries) {
    if (!entry.batch) continue;
    const group = groups.get(entry.batch);
    if (group) group.push(entry);
    else groups.set(entry.batch, [entry]);
  }
  return groups;
}
