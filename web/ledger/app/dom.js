// DOM helpers of the page: elements are built here, and text goes in only as text nodes, so
// names, memos and imported cells typed by users can never become markup.

// el('button', {class: 'x', dataset: {act: 'save'}, onclick: fn}, 'Save', child...) builds an element.
// Attributes: `class`, `dataset`, `style` (object), `on<event>` (listener), booleans (set when true),
// anything else as an attribute; `null`/`undefined`/`false` are skipped. Children: nodes, text
// (numbers too), arrays of either, and nothing (skipped).
export function el(tag, attrs, ...children) {
  const node = document.createElement(tag);
  if (attrs) setAttributes(node, attrs);
  append(node, children);
  return node;
}

function setAttributes(node, attrs) {
  for (const [name, value] of Object.entries(attrs)) {
    if (value === null || value === undefined || value === false) continue;
    if (name === 'class') node.className = value;
    else if (name === 'dataset') Object.assign(node.dataset, value);
    else if (name === 'style' && typeof value === 'object') Object.assign(node.style, value);
    else if (name.startsWith('on') && typeof value === 'function') node.addEventListener(name.slice(2), value);
    else if (name === 'value' || name === 'checked' || name === 'selected' || name === 'disabled') node[name] = value;
    else node.setAttribute(name, value === true ? '' : String(value));
  }
}

// Adds children (as el() takes them) to a node; gives the node.
export function append(node, ...children) {
  for (const child of children.flat(Infinity)) {
    if (child === null || child === undefined || child === false) continue;
    node.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return node;
}

// Empties a node and fills it with the children given.
export function replaceChildren(node, ...children) {
  node.textContent = '';
  return append(node, children);
}

// Listens on a target; gives a function that stops listening.
export function on(target, type, handler, options) {
  target.addEventListener(type, handler, options);
  return () => target.removeEventListener(type, handler, options);
}

// Listens on a container for events on descendants matching a selector; the handler gets
// the event and the matched element.
export function delegate(container, type, selector, handler, options) {
  return on(container, type, (event) => {
    const match = event.target instanceof Element ? event.target.closest(selector) : null;
    if (match && container.contains(match)) handler(event, match);
  }, options);
}

export const byId = (id) => document.getElementById(id);

// Shows or hides an element through the `hidden` attribute.
export function show(node, visible) {
  if (node) node.hidden = !visible;
}

// Sets an element's text (nothing else): the one way screens write a value into a label.
export function setText(node, text) {
  if (node) node.textContent = text === null || text === undefined ? '' : String(text);
}
