// Bringing in a spreadsheet: the operations the rest of the app uses, gathered in one place.
// importPlanAsync and applyImportAsync do the same work as importPlan and applyImport in slices,
// telling progress and giving the page back between slices, for sheets of many thousand rows.
import { applyImportSteps } from './import-apply.js';
import { importPlanSteps } from './import-plan.js';
import { drive } from './import-steps.js';

export { KINDS, FIELDS } from './import-fields.js';
export { findHeader, guessColumns, rememberColumns } from './import-columns.js';
export { findAccount } from './import-accounts.js';
export { importPlan } from './import-plan.js';
export { applyImport } from './import-apply.js';

// importPlan in slices; options { onProgress(done, total), pause() }; resolves to the plan.
export function importPlanAsync(company, kind, rows, settings, options) {
  return drive(importPlanSteps(company, kind, rows, settings), options);
}

// applyImport in slices; options as importPlanAsync. The books are half-changed until it
// resolves, so the caller lets nothing else touch them meanwhile.
export function applyImportAsync(company, plan, matches, who, now, file, options) {
  return drive(applyImportSteps(company, plan, matches, who, now, file), options);
}
