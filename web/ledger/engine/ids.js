// Ids: a one-letter prefix by kind, the time in base 36, a running counter and four random
// characters. The engine reads no clock: the time is the `now` the caller passes, or the latest
// one any id was made with.

let counter = 0;
let latestTime = 0;

function timeOf(now) {
  if (typeof now === 'number' && Number.isFinite(now)) return now;
  if (typeof now === 'string') {
    const parsed = Date.parse(now);
    if (Number.isFinite(parsed)) return parsed;
  }
  return latestTime;
}

function randomCharacters(count) {
  let text = '';
  for (let i = 0; i < count; i += 1) text += Math.floor(Math.random() * 36).toString(36);
  return text;
}

// A new id with the prefix (x when none); now is a timestamp or milliseconds, optional.
export function uid(prefix, now) {
  const time = Math.max(0, Math.floor(timeOf(now)));
  latestTime = Math.max(latestTime, time);
  counter = counter >= 999999 ? 0 : counter + 1;
  return (prefix || 'x') + time.toString(36) + counter.toString(36) + randomCharacters(4);
}
