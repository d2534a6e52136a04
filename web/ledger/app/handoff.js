// The page's side of the hand-off store: keys the suite's programs trade through the host,
// mirrored into this browser's local storage (only in the program).
import { inProgram } from './program.js';

const takers = [];

// A key changed by another program: fn runs after handIn has taken it (Zadovoda, the link).
export function registerHandIn(key, fn) {
  takers.push({ key, fn });
}

// Takes the host's copy of a key into local storage; true when it differed and was taken.
export async function handSync(key) {
  if (!inProgram()) return false;
  try {
    const answer = await fetch('/api/handoff/' + key, { cache: 'no-store' });
    if (answer.status !== 200) return false;
    const text = await answer.text();
    if (text === localStorage.getItem(key)) return false;
    localStorage.setItem(key, text);
    return true;
  } catch {
    return false;
  }
}

// Sends this browser's copy of a key to the host; the answer is not looked at.
export async function handPut(key) {
  if (!inProgram()) return;
  try {
    await fetch('/api/handoff/' + key, { method: 'PUT', body: localStorage.getItem(key) ?? '', cache: 'no-store' });
  } catch {
    /* the host may have closed */
  }
}

const IN_KEYS = ['qm-material-ledger', 'qm-cashflow-link'];

// Brings in what Zadovoda and the calendar link handed over, in that order.
export async function handIn() {
  for (const key of IN_KEYS) {
    if (!(await handSync(key))) continue;
    for (const taker of takers) {
      if (taker.key !== key) continue;
      try {
        taker.fn();
      } catch (error) {
        console.error(error);
      }
    }
  }
}
