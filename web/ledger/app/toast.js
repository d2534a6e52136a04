// Short messages at the foot of the screen: one at a time, the newest in place of the last.
import { byId } from './dom.js';

let timer = 0;

// Shows a message for ms milliseconds (2.8 s unless told otherwise).
export function toast(message, ms = 2800) {
  const box = byId('toast');
  if (!box || !message) return;
  box.textContent = String(message);
  box.hidden = false;
  box.classList.add('shown');
  clearTimeout(timer);
  timer = setTimeout(() => {
    box.classList.remove('shown');
    box.hidden = true;
  }, ms);
}
