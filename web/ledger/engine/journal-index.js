// A per-company index of the journal, so look-ups and reports over hundreds of thousands of lines
// need no rescan of the records: entries by id, and every posted line as typed arrays (day number,
// debit less credit in cents, account slot), in the order entries were posted. A report is one
// tight pass over those arrays; posting appends to them. The index is keyed on the entries list
// and its length, so books read afresh (clean, a restored copy) always get a fresh index, and the
// engine's own operations keep it current as they append, post and delete.
import { dayNum } from './dates.js';
import { cents } from './money.js';

const indexes = new WeakMap();

// Day number given to an empty date: it comes before every real date, as the text does.
const NO_DAY = -2147483648;

function dayOf(date) {
  return typeof date === 'string' && date.length === 10 ? dayNum(date) : NO_DAY;
}

function grown(array, size) {
  const bigger = new array.constructor(size);
  bigger.set(array);
  return bigger;
}

class PostedLines {
  constructor(slots, entries) {
    this.slots = slots;
    this.entries = []; // posted entries, in the order their lines were added
    this.size = 0;
    let lines = 0;
    for (const entry of entries) lines += entry.lines.length;
    const capacity = Math.max(64, lines + (lines >> 3));
    this.day = new Int32Array(capacity);
    this.amount = new Float64Array(capacity);
    this.slot = new Int32Array(capacity);
    this.entryAt = new Int32Array(capacity);
    this.lineAt = new Int32Array(capacity);
    for (const entry of entries) this.add(entry);
  }

  slotOf(accountId) {
    let slot = this.slots.get(accountId);
    if (slot === undefined) {
      slot = this.slots.size;
      this.slots.set(accountId, slot);
    }
    return slot;
  }

  add(entry) {
    const lines = entry.lines;
    const needed = this.size + lines.length;
    if (needed > this.day.length) {
      const capacity = Math.max(needed, this.day.length * 2);
      this.day = grown(this.day, capacity);
      this.amount = grown(this.amount, capacity);
      this.slot = grown(this.slot, capacity);
      this.entryAt = grown(this.entryAt, capacity);
      this.lineAt = grown(this.lineAt, capacity);
    }
    const position = this.entries.length;
    this.entries.push(entry);
    const day = dayOf(entry.date);
    let at = this.size;
    for (let index = 0; index < lines.length; index += 1) {
      const line = lines[index];
      this.day[at] = day;
      this.amount[at] = cents(line.debit) - cents(line.credit);
      this.slot[at] = this.slotOf(line.acct);
      this.entryAt[at] = position;
      this.lineAt[at] = index;
      at += 1;
    }
    this.size = at;
  }

  // Adds debits less credits in cents of the lines dated from..to (day numbers) into totals.
  addInto(totals, fromDay, toDay) {
    const { day, amount, slot, size } = this;
    for (let at = 0; at < size; at += 1) {
      const lineDay = day[at];
      if (lineDay >= fromDay && lineDay <= toDay) totals[slot[at]] += amount[at];
    }
    return totals;
  }

  // Positions of the lines dated from..to whose slot is wanted, in date order, then entry number,
  // then the order they were posted in.
  linesOf(wanted, fromDay, toDay) {
    const { day, slot, size, entryAt, entries } = this;
    const found = [];
    let ordered = true;
    for (let at = 0; at < size; at += 1) {
      const lineDay = day[at];
      if (lineDay < fromDay || lineDay > toDay || !wanted.has(slot[at])) continue;
      if (ordered && found.length) {
        const last = found[found.length - 1];
        if (day[last] > lineDay || (day[last] === lineDay && entries[entryAt[last]].no > entries[entryAt[at]].no)) ordered = false;
      }
      found.push(at);
    }
    if (!ordered) {
      found.sort((left, right) => day[left] - day[right] || entries[entryAt[left]].no - entries[entryAt[right]].no || left - right);
    }
    return found;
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
    if (!this.posted) this.posted = new PostedLines(this.slots, this.list.filter((entry) => entry.status === 'posted'));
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
