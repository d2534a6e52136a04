// Runs Debian's own python3 (which has openpyxl) as the independent reader and writer in sheet tests.
import { execFileSync } from 'node:child_process';

/** stdout of a python script given arguments; input, when given, goes to its stdin. */
export function python(script, args = [], input) {
  return execFileSync('/usr/bin/python3', ['-c', script, ...args], {
    input,
    encoding: 'utf8',
    maxBuffer: 1 << 28,
  });
}

/** The JSON a python script prints. */
export function pythonJSON(script, args = [], input) {
  return JSON.parse(python(script, args, input));
}
