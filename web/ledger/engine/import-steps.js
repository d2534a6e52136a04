// Long imports run as steps: a generator yields { done, total } every so many rows, so a caller
// can finish it at once or run it in slices, giving the page back between them.

// Rows (or entries) worked between two steps.
export const SLICE = 2000;

// Runs the steps to the end and gives their result.
export function finish(steps) {
  let step = steps.next();
  while (!step.done) step = steps.next();
  return step.value;
}

function nextTurn() {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

// Runs the steps in slices: after each, `onProgress(done, total)` is told and `pause()` awaited
// (by default the next turn of the event loop). Resolves to the steps' result.
export async function drive(steps, options) {
  const onProgress = options && typeof options.onProgress === 'function' ? options.onProgress : undefined;
  const pause = options && typeof options.pause === 'function' ? options.pause : nextTurn;
  let step = steps.next();
  while (!step.done) {
    if (onProgress) onProgress(step.value.done, step.value.total);
    await pause();
    step = steps.next();
  }
  return step.value;
}

// Visits each item of a list from `start`, yielding progress every SLICE items.
export function* eachOf(list, start, visit) {
  const total = Math.max(0, list.length - start);
  for (let index = start; index < list.length; index += 1) {
    visit(list[index], index);
    const done = index - start + 1;
    if (done % SLICE === 0 && done < total) yield { done, total };
  }
}
