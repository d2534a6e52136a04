// The audit trail: lines only ever appended, each saying when, who, what kind of step, what it
// concerns and the sentence shown.

// The signing name as the books keep it: trimmed, or "(no name)".
export function signer(who) {
  const name = who === undefined || who === null ? '' : String(who).trim();
  return name || '(no name)';
}

// Appends { at, by, act, ref, text } to the company's audit trail and gives the line.
export function log(company, who, act, ref, text, now) {
  const line = {
    at: now === undefined || now === null ? '' : String(now),
    by: signer(who),
    act: String(act),
    ref: ref === undefined || ref === null ? '' : String(ref),
    text: String(text),
  };
  company.log.push(line);
  return line;
}
