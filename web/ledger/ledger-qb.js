// QuickBooks exchange: gathers the qb/ modules once they exist.
export {};
