// The File menu: opens and closes with its button, closes on a click outside it or on choosing
// an item, and keeps the hints that change (who signs, the theme now) up to date.
import { byId, on, setText } from './dom.js';
import { onDraw, closeMenu } from './shell.js';
import { who } from './state.js';

export function wireMenu() {
  const button = byId('file-button');
  const menu = byId('file-menu');
  on(button, 'click', (event) => {
    event.stopPropagation();
    const opening = menu.hidden;
    menu.hidden = !opening;
    button.setAttribute('aria-expanded', opening ? 'true' : 'false');
  });
  on(document, 'click', (event) => {
    if (!menu.hidden && !menu.contains(event.target) && event.target !== button) closeMenu();
  });
  on(document, 'keydown', (event) => {
    if (event.key === 'Escape' && !menu.hidden) closeMenu();
  });
  onDraw(() => setText(byId('hint-who'), who() || 'not set'));
}

// The item of a key, as {label, hint} nodes, for callers that relabel it (the folder item).
export function menuItem(key) {
  const item = document.querySelector(`.menu-item[data-act="${key}"]`);
  return item ? { item, label: item.querySelector('.menu-label'), hint: item.querySelector('.menu-hint') } : null;
}

// The theme item's hint: the present theme's label in lower case.
export function themeHint() {
  const theme = globalThis.QMTheme;
  setText(byId('hint-theme'), theme ? theme.label(theme.get()).toLowerCase() : 'as the device');
}
