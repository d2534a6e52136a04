// A per-company index of the journal, so look-ups and reports over hundreds of thousands of lines
// need no rescan: entries by id, and every posted line in date order as typed arrays (day number,
// debit less credit in cents, account slot). It is keyed on the entries list itself and its
// length, so books read afresh (clean, a restored copy) always get a fresh index; the engine's own
// operations keep it current as they append, post and delete.
import { dayNum } from './dates.js';
import { cents } from './money.js';

const indexes = new WeakMap();

// Day number given to an empty date: it sorts before every real date, as the text does.
const NO_DAY = -2147483648;
const TAIL_SCAN_LIMIT = 4096;

function dayOf(date) {
  return typeof date === 'string' && date.length === 10 ? dayNum(date) : NO_DAY;
}

// Order of posted lines: date, then entry number, then the order entries were kept.
function compareKeys(left, right) {
  return left.day - right.day || left.no - right.no || left.order - right.order;
}

class PostedLines {
  constructor(slots) {
    this.slots = slots;
    this.entries = []; // posted entries in order, for the line arrays
    this.keys = [];
    this.size = 0;
    this.day = new Int32Array(0);
    this.amount = new Float64Array(0);
    this.slot = new Int32Array(0);
    this.entryAt = new Int32Array(0);
    this.lineAt = new Int32Array(0);
    this.tail = []; // keys of entries posted since the arrays were laid out
    this.tailOrder = 0;
  }

  slotOf(accountId) {
    let slot = this.slots.get(accountId);
    if (slot === undefined) {
      slot = this.slots.size;
      this.slots.set(accountId, slot);
    }
    return slot;
  }

  layOut(keys) {
    let count = 0;
    for (const key of keys) count += key.entry.lines.length;
    const day = new Int32Array(count);
    const amount = new Float64Array(count);
    const slot = new Int32Array(count);
    const entryAt = new Int32Array(count);
    const lineAt = new Int32Array(count);
    let at = 0;
    keys.forEach((key, position) => {
      const lines = key.entry.lines;
      for (let index = 0; index < lines.length; index += 1) {
        const line = lines[index];
        day[at] = key.day;
        amount[at] = cents(line.debit) - cents(line.credit);
        slot[at] = this.slotOf(line.acct);
        entryAt[at] = position;
        lineAt[at] = index;
        at += 1;
      }
    });
    Object.assign(this, { keys, entries: keys.map((key) => key.entry), size: count, day, amount, slot, entryAt, lineAt });
  }

  add(entry) {
    for (const line of entry.lines) this.slotOf(line.acct);
    this.tailOrder += 1;
    this.tail.push({ entry, day: dayOf(entry.date), no: entry.no, order: this.keys.length + this.tailOrder });
  }

  // Folds entries posted since the last lay-out into the ordered arrays.
  settle() {
    if (this.tail.length === 0) return;
    const merged = this.keys.concat(this.tail).sort(compareKeys);
    this.tail = [];
    this.tailOrder = 0;
    merged.forEach((key, order) => { key.order = order; });
    this.layOut(merged);
  }

  // First line position whose day is at least the given day.
  lowerBound(day) {
    let low = 0;
    let high = this.size;
    while (low < high) {
      const middle = (low + high) >>> 1;
      if (this.day[middle] < day) low = middle + 1;
      else high = middle;
    }
    return low;
  }

  // Line positions [start, end) dated from..to (day numbers, both included).
  range(fromDay, toDay) {
    if (this.tail.length > 0) this.settle();
    if (toDay < fromDay) return [0, 0];
    return [this.lowerBound(fromDay), toDay >= 2147483647 ? this.size : this.lowerBound(toDay + 1)];
  }

  // Adds debits less credits in cents of posted lines dated from..to into totals, by slot.
  addInto(totals, fromDay, toDay) {
    if (this.tail.length > 0 && this.tail.length < TAIL_SCAN_LIMIT && this.size > 0) {
      this.addTailInto(totals, fromDay, toDay);
      return this.addArraysInto(totals, this.lowerBound(fromDay), toDay >= 2147483647 ? this.size : this.lowerBound(toDay + 1));
    }
    const [start, end] = this.range(fromDay, toDay);
    return this.addArraysInto(totals, start, end);
  }

  addArraysInto(totals, start, end) {
    const { amount, slot } = this;
    for (let at = start; at < end; at += 1) totals[slot[at]] += amount[at];
    return totals;
  }

  addTailInto(totals, fromDay, toDay) {
    for (const key of this.tail) {
      if (key.day < fromDay || key.day > toDay) continue;
      for (const line of key.entry.lines) totals[this.slotOf(line.acct)] += cents(line.debit) - cents(line.credit);
    }
  }
}

class JournalIndex {
  constructor(entries) {
    this.list = entries;
    this.length = entries.length;
    this.ids = null;
    this.posted = null;
    this.slots = new Map();
  }

  byId(id) {
    if (!this.ids) {
      this.ids = new Map();
      for (const entry of this.list) if (!this.ids.has(entry.id)) this.ids.set(entry.id, entry);
    }
    const entry = this.ids.get(id);
    return entry && entry.id === id ? entry : undefined;
  }

  postedLines() {
    if (!this.posted) {
      this.posted = new PostedLines(this.slots);
      const keys = [];
      let order = 0;
      let sorted = true;
      for (const entry of this.list) {
        if (entry.status !== 'posted') continue;
        const key = { entry, day: dayOf(entry.date), no: entry.no, order };
        if (order > 0 && compareKeys(keys[order - 1], key) > 0) sorted = false;
        keys.push(key);
        order += 1;
      }
      if (!sorted) keys.sort(compareKeys);
      keys.forEach((key, position) => { key.order = position; });
      this.posted.layOut(keys);
    }
    return this.posted;
  }

  // Slot of an account id in the totals arrays, or -1 when no posted line names it.
  slotOf(accountId) {
    const slot = this.slots.get(accountId);
    return slot === undefined ? -1 : slot;
  }

  // Cents by slot of posted lines dated from..to (day numbers); a fresh array.
  totals(fromDay, toDay) {
    const lines = this.postedLines();
    return lines.addInto(new Float64Array(this.slots.size), fromDay, toDay);
  }
}

export { NO_DAY };

// The index of the company's journal, made afresh when the entries list is a new one or its
// length changed behind the engine's back.
export function journalIndex(company) {
  const entries = company.entries;
  let index = indexes.get(entries);
  if (!index || index.length !== entries.length) {
    index = new JournalIndex(entries);
    indexes.set(entries, index);
  }
  return index;
}

function currentIndex(company, expectedLength) {
  const index = indexes.get(company.entries);
  if (index && index.length === expectedLength) return index;
  if (index) indexes.delete(company.entries);
  return undefined;
}

// After an entry was appended to company.entries.
export function noteAppended(company, entry) {
  const index = currentIndex(company, company.entries.length - 1);
  if (!index) return;
  index.length += 1;
  if (index.ids && !index.ids.has(entry.id)) index.ids.set(entry.id, entry);
  if (index.posted && entry.status === 'posted') index.posted.add(entry);
}

// After an entry already in company.entries became posted.
export function notePosted(company, entry) {
  const index = currentIndex(company, company.entries.length);
  if (index && index.posted) index.posted.add(entry);
}

// After a draft was taken out of company.entries.
export function noteRemoved(company) {
  const index = currentIndex(company, company.entries.length + 1);
  if (!index) return;
  index.length -= 1;
  index.ids = null;
}
