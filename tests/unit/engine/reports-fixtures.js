// Books whose report figures are worked out by hand in the report tests.
import { booksOf } from './fixture.js';

// A business whose fiscal year starts in July. As of 2026-03-31 (fiscal year from 2025-07-01):
// checking 5,075.00, receivable 2,500.00, inventory 400.00, payable 1,200.00, card 60.00,
// capital 5,000.00, retained earnings 1,000.00 (the June 2025 sale), this year's net 715.00.
export function julyBooks() {
  return booksOf({ name: 'Keel Works', fyStart: 7 }, `
    2025-06-20 Sale last year: Dr 1000 1000, Cr 4000 1000
    2025-07-10 Owner puts in: Dr 1000 5000, Cr 3000 5000
    2025-07-20 Stock bought: Dr 1300 1200, Cr 2000 1200
    2025-08-15 Sale on account: Dr 1100 2500, Cr 4000 2500
    2025-09-01 Stock sold: Dr 5000 800, Cr 1300 800
    2025-09-30 Rent: Dr 6500 900, Cr 1000 900
    2025-10-05 Bank interest: Dr 1000 15, Cr 7000 15
    2025-11-01 Loan interest: Dr 8000 40, Cr 1000 40
    2026-02-10 Lunch on the card: Dr 6850 60 (client lunch), Cr 2100 60
    2026-07-02 Sale next year: Dr 1000 300, Cr 4000 300
    draft 2026-03-01 Not posted: Dr 6500 9999, Cr 1000 9999
  `);
}

// A household on the personal chart, fiscal year from January: 3,000.00 of pay in 2025, then in
// 2026 pay of 2,000.00, groceries of 150.00 on the card and 50.00 of other income.
export function householdBooks() {
  return booksOf({ name: 'Keel Home', chart: 'personal' }, `
    2025-05-01 Pay: Dr 1000 3000, Cr 4000 3000
    2026-01-15 Pay: Dr 1000 2000, Cr 4000 2000
    2026-01-20 Groceries: Dr 6200 150, Cr 2000 150
    2026-02-01 Sold a bike: Dr 1000 50, Cr 4500 50
  `);
}
