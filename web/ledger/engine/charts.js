// The four starting charts of accounts a new set of books can begin with. Features find their
// accounts in a chart by these numbers and names, so they are part of what the books rely on.

export const CHARTS = Object.freeze({
  personal: 'Personal finances (an individual or household)',
  general: 'A general business',
  fabricator: 'A steel fabricator',
  blank: 'Blank (bring in your own)',
});

// Rows grouped by type, each "number name".
const GENERAL = {
  bank: ['1000 Checking', '1010 Savings', '1050 Petty cash'],
  ar: ['1100 Accounts receivable'],
  curasset: ['1200 Prepaid expenses', '1300 Inventory'],
  fixed: ['1500 Furniture and equipment', '1510 Vehicles', '1520 Computers and software', '1590 Accumulated depreciation'],
  othasset: ['1800 Deposits'],
  ap: ['2000 Accounts payable'],
  card: ['2100 Credit card'],
  curliab: ['2200 Accrued liabilities', '2210 Payroll liabilities', '2300 Sales tax payable', '2400 Line of credit'],
  ltliab: ['2700 Notes payable, long term'],
  equity: ["3000 Owners' capital", "3100 Owners' draws"],
  re: ['3900 Retained earnings'],
  income: ['4000 Sales', '4100 Services', '4900 Discounts given'],
  cogs: ['5000 Cost of goods sold'],
  expense: [
    '6000 Advertising and marketing', '6050 Bank and card fees', '6100 Car and truck', '6150 Contract labor',
    '6200 Depreciation', '6250 Dues and subscriptions', '6300 Insurance', '6400 Legal and professional fees',
    '6450 Office expenses', '6500 Rent', '6550 Repairs and maintenance', '6600 Software and web services',
    '6650 Supplies', '6700 Taxes and licenses', '6750 Telephone and internet', '6800 Travel', '6850 Meals',
    '6900 Utilities', '6950 Wages', '6960 Payroll taxes', '6970 Employee benefits',
  ],
  othinc: ['7000 Interest income', '7100 Other income'],
  othexp: ['8000 Interest expense', '8100 Other expenses'],
};

// What the fabricator's chart adds to the general one, or puts in place of a row by number.
const FABRICATOR_ROWS = {
  ar: ['1110 Retainage receivable'],
  curasset: ['1150 Costs and estimated earnings in excess of billings', '1310 Steel inventory', '1320 Drops and remnants'],
  fixed: ['1530 Shop equipment', '1540 Cranes and forklifts', '1550 Trucks and trailers'],
  curliab: ['2010 Retainage payable', '2150 Billings in excess of costs and estimated earnings'],
  income: ['4000 Contract revenue', '4010 Change order revenue', '4100 Shop sales', '4200 Scrap sales'],
  cogs: [
    '5000 Job cost - Zadovoda', '5010 Job cost - Bolts and hardware', '5020 Job cost - Shop labor',
    '5030 Job cost - Field labor', '5040 Job cost - Galvanizing', '5050 Job cost - Paint and coatings',
    '5060 Job cost - Detailing', '5070 Job cost - Erection', '5080 Job cost - Freight',
    '5090 Job cost - Equipment rental', '5100 Job cost - Shop supplies and gases', '5110 Job cost - Engineering',
    '5120 Job cost - Bonds and job insurance',
  ],
};
const FABRICATOR_DROPS = ['4100', '5000'];

const PERSONAL = {
  bank: ['1000 Checking', '1010 Savings', '1020 Cash'],
  curasset: ['1100 Money owed to me'],
  invest: ['1500 Retirement accounts', '1510 Investments'],
  fixed: ['1600 Home', '1610 Vehicles'],
  card: ['2000 Credit card', '2010 Second credit card'],
  curliab: ['2100 Bills due'],
  ltliab: ['2500 Car loan', '2600 Mortgage', '2700 Student loans'],
  equity: ['3000 Starting net worth'],
  re: ['3900 Net worth from earlier years'],
  income: [
    '4000 Wages and salary', '4100 Self-employment income', '4200 Interest and dividends', '4300 Gifts received',
    '4400 Tax refunds', '4500 Other income',
  ],
  othinc: ['4600 Investment gains and losses'],
  expense: [
    '6000 Rent or mortgage interest', '6050 Property taxes', '6100 Utilities', '6150 Phone and internet',
    '6200 Groceries', '6250 Dining out', '6300 Fuel and transportation', '6350 Car insurance and repairs',
    '6400 Health and medical', '6450 Home and life insurance', '6500 Childcare and education', '6550 Clothing',
    '6600 Entertainment and subscriptions', '6650 Travel and vacations', '6700 Gifts and donations',
    '6750 Personal care', '6800 Household and pets', '6850 Bank fees and interest paid', '6900 Income taxes',
    '6950 Other spending',
  ],
};

function rowsOf(grouped) {
  const rows = [];
  for (const [type, accounts] of Object.entries(grouped)) {
    for (const text of accounts) {
      const space = text.indexOf(' ');
      rows.push({ num: text.slice(0, space), name: text.slice(space + 1), type });
    }
  }
  return rows;
}

function byNumber(left, right) {
  return Number(left.num) - Number(right.num);
}

function fabricatorRows() {
  const rows = new Map();
  for (const row of rowsOf(GENERAL)) if (!FABRICATOR_DROPS.includes(row.num)) rows.set(row.num, row);
  for (const row of rowsOf(FABRICATOR_ROWS)) rows.set(row.num, row);
  return [...rows.values()].sort(byNumber);
}

const BUILDERS = {
  general: () => rowsOf(GENERAL).sort(byNumber),
  fabricator: fabricatorRows,
  personal: () => rowsOf(PERSONAL).sort(byNumber),
  blank: () => [],
};

export function isChartKey(key) {
  return typeof key === 'string' && Object.hasOwn(CHARTS, key);
}

// A fresh list of the chart's rows { num, name, type }; an unknown key gives the general chart.
export function chartRows(key) {
  return (isChartKey(key) ? BUILDERS[key] : BUILDERS.general)();
}
