// The confirmation every screen uses: a title, a text, Cancel and an OK button with the label
// given; OK closes the box and then runs the action, Cancel or closing does nothing.
import { ask } from './dialog.js';

// options: inform (hide Cancel: a box that only informs), extra (buttons put in its foot while
// it is open), onClose (runs after any closing).
export function confirmBox(title, text, ok, action, { inform = false, extra = [], onClose } = {}) {
  return ask({ title, body: text, ok: ok || 'OK', cancel: inform ? false : 'Cancel', extra, onOk: action, onClose });
}
