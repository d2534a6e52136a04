// The little calculator behind amount boxes: + - * / and brackets over plain decimal numbers,
// worked left to right by a hand-written descent, with no general expression facility.

// The value of an arithmetic text, or NaN when the text is not a whole, well-formed sum.
export function calc(text) {
  let at = 0;

  function number() {
    const start = at;
    let points = 0;
    let digits = 0;
    for (; at < text.length; at += 1) {
      const code = text.charCodeAt(at);
      if (code === 46) points += 1;
      else if (code >= 48 && code <= 57) digits += 1;
      else break;
    }
    if (digits === 0 || points > 1) throw new Error('not a number');
    return Number(text.slice(start, at));
  }

  function factor() {
    const next = text[at];
    if (next === '(') {
      at += 1;
      const value = sum();
      if (text[at] !== ')') throw new Error('missing bracket');
      at += 1;
      return value;
    }
    if (next === '-') {
      at += 1;
      return -factor();
    }
    if (next === '+') {
      at += 1;
      return factor();
    }
    return number();
  }

  function product() {
    let value = factor();
    while (text[at] === '*' || text[at] === '/') {
      const operator = text[at];
      at += 1;
      const right = factor();
      value = operator === '*' ? value * right : value / right;
    }
    return value;
  }

  function sum() {
    let value = product();
    while (text[at] === '+' || text[at] === '-') {
      const operator = text[at];
      at += 1;
      const right = product();
      value = operator === '+' ? value + right : value - right;
    }
    return value;
  }

  try {
    const value = sum();
    return at === text.length ? value : NaN;
  } catch {
    return NaN;
  }
}
