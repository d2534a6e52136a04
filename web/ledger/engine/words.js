// The books' words (a business's reports or a household's) and the roles users sign as.

export const WORDS = Object.freeze({
  business: Object.freeze({
    pl: 'Profit and loss',
    bs: 'Balance sheet',
    expenses: 'Expenses',
    net: 'Net income',
    assets: 'Assets',
    le: 'Liabilities and equity',
    liab: 'Total liabilities',
    equity: 'Equity',
    re: 'Retained earnings',
    reEarlier: "Retained earnings (earlier years' net income)",
    ytd: 'Net income',
  }),
  personal: Object.freeze({
    pl: 'Income and spending',
    bs: 'Net worth',
    expenses: 'Spending',
    net: 'Saved (income less spending)',
    assets: 'What you own',
    le: 'What you owe, and net worth',
    liab: 'Total owed',
    equity: 'Net worth',
    re: 'Net worth from earlier years',
    reEarlier: 'Net worth from earlier years',
    ytd: 'Saved this year',
  }),
});

export const ROLES = Object.freeze({
  owner: 'Owner',
  bookkeeper: 'Bookkeeper',
  accountant: 'Accountant (CPA)',
});

// The personal words for a personal company, else (no company included) the business words.
export function words(company) {
  return company && company.kind === 'personal' ? WORDS.personal : WORDS.business;
}

// "1 draft", "0 drafts", "3 entries" (with the plural form given).
export function plural(count, word, pluralForm) {
  return count + ' ' + (count === 1 ? word : pluralForm === undefined ? word + 's' : pluralForm);
}
