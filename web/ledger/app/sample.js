// "Start with the sample": a made-up fabricator's books, started (again) as one change.
import * as engine from '../ledger-engine.js';
import { ask } from './dialog.js';
import { change } from './change.js';
import { setBooks, state } from './state.js';
import { registerAction } from './shell.js';

const MADE_UP = '(made up)';

function startSample() {
  change('The sample: a made-up fabricator\'s books', ({ books, who }) => {
    const made = engine.sample(state.today, who || 'Sample');
    const company = engine.company(made);
    const kept = books.companies.filter((c) => c.name !== company.name);
    setBooks({ ...books, companies: [...kept, company], current: company.id });
    Object.assign(state.ui, { tab: 'journal', jq: '', jfrom: '', jto: '', jacct: '', jstatus: '' });
  });
}

export function wireSample() {
  if (typeof engine.sample !== 'function') return;
  registerAction('sample', () => {
    if (state.books.companies.some((c) => String(c.name).endsWith(MADE_UP))) {
      ask({
        title: 'Start the sample again?',
        body: 'The sample company\'s books are started over. Your own books are not touched.',
        ok: 'Start it again',
        onOk: startSample,
      });
    } else {
      startSample();
    }
  });
}
