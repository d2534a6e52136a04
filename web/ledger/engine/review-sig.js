// Fingerprints of what the accountant reviews: the item written as text and hashed with 32-bit
// FNV-1a, in base 36. The texts and hash are stored in the books' review marks, so they must
// stay exactly as they are to read earlier books' marks correctly.

const FNV_OFFSET = 2166136261;

// Feeds the text's 16-bit character codes into a running 32-bit FNV-1a hash.
function feed(hash, text) {
  let next = hash;
  for (let index = 0; index < text.length; index += 1) {
    next ^= text.charCodeAt(index);
    next = Math.imul(next, 16777619);
  }
  return next;
}

const written = (hash) => (hash >>> 0).toString(36);

// The 32-bit FNV-1a hash of the text, unsigned, in base 36.
export function fnv1a(text) {
  return written(feed(FNV_OFFSET, text));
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

// The fingerprint of a batch's entries in stored order, one line each: status, number, date and
// the lines (account, debit, credit). Hashed piece by piece, as the joined text would be, so a
// batch of many thousand entries needs no text of megabytes.
export function batchSig(entriesOfBatch) {
  let hash = FNV_OFFSET;
  for (let index = 0; index < entriesOfBatch.length; index += 1) {
    const entry = entriesOfBatch[index];
    if (index) hash = feed(hash, '\n');
    hash = feed(feed(feed(feed(feed(feed(hash, entry.status), '|'), number(entry.no)), '|'), entry.date), '|');
    for (let at = 0; at < entry.lines.length; at += 1) {
      const line = entry.lines[at];
      if (at) hash = feed(hash, ';');
      hash = feed(feed(feed(feed(feed(hash, line.acct), ','), number(line.debit)), ','), number(line.credit));
    }
  }
  return written(hash);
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
