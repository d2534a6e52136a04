// Whether the page runs in the desktop program (served by its host on the loopback address).

export function inProgram(where = location) {
  return (where.hostname === '127.0.0.1' || where.hostname === 'localhost') && where.port !== '' && where.port !== '8765';
}
