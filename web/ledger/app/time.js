// Times as this device's clock shows them.

// A timestamp as "YYYY-MM-DD HH:MM" on the device's clock; text that is not a time comes back unchanged.
export function localTime(stamp) {
  if (typeof stamp !== 'string' || !/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}/.test(stamp)) return stamp ?? '';
  const moment = new Date(stamp);
  if (Number.isNaN(moment.getTime())) return stamp;
  const two = (n) => String(n).padStart(2, '0');
  return `${moment.getFullYear()}-${two(moment.getMonth() + 1)}-${two(moment.getDate())} ${two(moment.getHours())}:${two(moment.getMinutes())}`;
}
