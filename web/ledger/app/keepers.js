// The other keepers of the books besides this browser (the Rezova folder of the program, a
// shared folder) and the links that follow every change. Each registers here; the shell calls
// them after each change, at start-up and on each pull, in the order they give.
import { onStorageFull } from './state.js';
import { toast } from './toast.js';

const keepers = [];

// keeper: { name, order (start order: shared folder 10, links 20, Rezova folder 30),
//   start() (may be async), changed(), pull(), keepsBooks() (true while it holds every change) }
export function registerKeeper(keeper) {
  keepers.push(keeper);
  keepers.sort((a, b) => (a.order ?? 50) - (b.order ?? 50));
}

// After each change that went through the change cycle: schedule the keepers' writes.
export function folderChanged() {
  for (const keeper of keepers) keeper.changed?.();
}

// At start-up, after the first drawing: each keeper's start, one after another.
export async function startKeepers() {
  for (const keeper of keepers) {
    try {
      await keeper.start?.();
    } catch (error) {
      console.error(`${keeper.name}: ${error?.message || error}`);
    }
  }
}

// On coming into view, on focus and every 30 s while in view.
export function pullKeepers() {
  for (const keeper of keepers) {
    try {
      keeper.pull?.();
    } catch (error) {
      console.error(`${keeper.name}: ${error?.message || error}`);
    }
  }
}

export function keptElsewhere() {
  return keepers.some((keeper) => keeper.keepsBooks?.());
}

// A full browser storage is told every time, except while another keeper holds every change:
// then once per page load, since the books are safe there and repeating it only alarms.
let toldWhileKept = false;
onStorageFull((error) => {
  if (keptElsewhere()) {
    if (toldWhileKept) return;
    toldWhileKept = true;
  }
  toast(`Could not keep the books in this browser (${error?.message || error}). Save a copy now.`, 8000);
}, keptElsewhere);
