// The accountant's review as a sheet: each item's marks, oldest first, or that it is waiting.
import { reviewItems } from './review.js';
import { headingRow, stampText } from './sheets.cells.js';

/** One row per review mark of each item (or "Waiting"), and a row when it changed since approved. */
export function reviewSheet(company) {
  const marksOf = new Map();
  for (const mark of company.reviews) {
    if (!marksOf.has(mark.item)) marksOf.set(mark.item, []);
    marksOf.get(mark.item).push(mark);
  }
  const rows = [headingRow(['What', 'Status', 'When', 'By', 'Note'])];
  for (const item of reviewItems(company)) {
    const marks = marksOf.get(item.item) || [];
    if (marks.length === 0) {
      rows.push([item.label, 'Waiting', '', '', item.detail]);
      continue;
    }
    for (const mark of marks) {
      rows.push([item.label, mark.status === 'question' ? 'Question' : 'Approved', stampText(mark.at, 16), mark.by, mark.note]);
    }
    if (item.status === 'changed') rows.push([item.label, 'Changed since approved', '', '', '']);
  }
  return { name: 'Review', rows, cols: [44, 22, 18, 24, 70], freeze: 1 };
}
