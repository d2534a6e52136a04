// The suite's one light-or-dark choice (QMTheme): kept in local storage, applied by switching the
// page's own prefers-color-scheme rules, offered as a Theme control beside the About box's build
// line, and carried between the suite's programs through the host's hand-off store.
(function () {
  'use strict';
  if (window.QMTheme) return;

  var KEY = 'qm-theme';
  var OLDER_KEYS = ['qm-note-theme', 'qm-ledger-theme', 'qm-cashflow-theme'];
  var LABELS = { '': 'As the device', light: 'Light', dark: 'Dark' };
  var HANDOFF = '/api/handoff/' + KEY;
  var device = window.matchMedia ? window.matchMedia('(prefers-color-scheme: dark)') : null;
  var inProgram = (location.hostname === '127.0.0.1' || location.hostname === 'localhost') &&
    location.port !== '' && location.port !== '8765';

  function normal(value) {
    return value === 'light' || value === 'dark' ? value : '';
  }

  function readStored() {
    try {
      return normal(localStorage.getItem(KEY));
    } catch (e) {
      return '';
    }
  }

  function keep(choice) {
    try {
      if (choice) localStorage.setItem(KEY, choice);
      else localStorage.removeItem(KEY);
    } catch (e) { /* storage refused: the choice still applies to this page */ }
  }

  // Older single-app keys: the first that holds a choice becomes the suite's, then all go.
  function takeOlderKeys() {
    try {
      if (localStorage.getItem(KEY) === null) {
        for (var i = 0; i < OLDER_KEYS.length; i++) {
          var value = localStorage.getItem(OLDER_KEYS[i]);
          if (value === 'light' || value === 'dark') {
            localStorage.setItem(KEY, value);
            break;
          }
        }
      }
      OLDER_KEYS.forEach(function (key) { localStorage.removeItem(key); });
    } catch (e) { /* no storage */ }
  }

  takeOlderKeys();
  var choice = readStored();

  function deviceDark() {
    return !!(device && device.matches);
  }

  function isDark() {
    return choice ? choice === 'dark' : deviceDark();
  }

  // Media conditions as the page wrote them, so "As the device" can put them back.
  var originals = new WeakMap();
  var SCHEME = /\(\s*prefers-color-scheme\s*:\s*(light|dark)\s*\)/gi;

  function wanted(original) {
    if (!choice || !/prefers-color-scheme/i.test(original)) return original;
    return original.replace(SCHEME, function (all, scheme) {
      return scheme.toLowerCase() === choice ? '(min-width: 0px)' : '(max-width: 0.01px)';
    });
  }

  function switchMedia(media) {
    if (!originals.has(media)) originals.set(media, media.mediaText);
    var entry = originals.get(media);
    var text = wanted(entry);
    if (media.mediaText === text) return;
    media.mediaText = text;
  }

  function switchRules(rules) {
    if (!rules) return;
    for (var i = 0; i < rules.length; i++) {
      var rule = rules[i];
      if (rule.media && typeof rule.media.mediaText === 'string') switchMedia(rule.media);
      if (rule.styleSheet) switchSheet(rule.styleSheet);
      var inner;
      try {
        inner = rule.cssRules;
      } catch (e) {
        inner = null;
      }
      if (inner) switchRules(inner);
    }
  }

  function switchSheet(sheet) {
    var rules;
    try {
      rules = sheet.cssRules;
    } catch (e) {
      return; // a sheet the page may not read
    }
    switchRules(rules);
  }

  function switchAll() {
    var sheets = document.styleSheets;
    for (var i = 0; i < sheets.length; i++) switchSheet(sheets[i]);
  }

  // While a choice is set, sheets added later are switched too.
  var watcher = null;
  function watch(on) {
    if (!window.MutationObserver) return;
    if (!on) {
      if (watcher) watcher.disconnect();
      watcher = null;
      return;
    }
    if (watcher) return;
    watcher = new MutationObserver(function (records) {
      var again = false;
      records.forEach(function (record) {
        if (record.type === 'characterData') again = true;
        for (var i = 0; i < record.addedNodes.length; i++) {
          var node = record.addedNodes[i];
          if (node.nodeName === 'STYLE' || (record.target && record.target.nodeName === 'STYLE')) again = true;
          if (node.nodeName === 'LINK') node.addEventListener('load', switchAll, { once: true });
        }
      });
      if (again) switchAll();
    });
    watcher.observe(document.documentElement, { childList: true, subtree: true, characterData: true });
  }

  function apply() {
    var root = document.documentElement;
    if (choice) {
      root.setAttribute('data-theme', choice);
      root.style.colorScheme = choice;
    } else {
      root.removeAttribute('data-theme');
      root.style.colorScheme = '';
    }
    switchAll();
    watch(!!choice);
    syncControls();
  }

  function tell() {
    window.dispatchEvent(new CustomEvent('qm-theme', { detail: { theme: choice, dark: isDark() } }));
  }

  function send() {
    if (!inProgram || !window.fetch) return;
    fetch(HANDOFF, { method: 'PUT', body: JSON.stringify({ theme: choice }), cache: 'no-store' }).catch(function () {});
  }

  // A choice from another tab or the host: only a different one is applied and told.
  function take(value) {
    value = normal(value);
    if (value === choice) return;
    choice = value;
    apply();
    tell();
  }

  function set(value) {
    choice = normal(value);
    keep(choice);
    apply();
    tell();
    send();
  }

  function cycle() {
    var here = deviceDark() ? 'dark' : 'light';
    var other = here === 'dark' ? 'light' : 'dark';
    if (!choice) set(other);
    else if (choice === other) set(here);
    else set('');
  }

  function pull() {
    if (!inProgram || !window.fetch) return;
    fetch(HANDOFF, { cache: 'no-store' }).then(function (answer) {
      if (answer.status === 204) {
        if (choice) send();
        return null;
      }
      if (!answer.ok) return null;
      return answer.text().then(function (text) {
        var record = JSON.parse(text);
        if (record && typeof record === 'object' && !Array.isArray(record)) {
          var value = normal(record.theme);
          keep(value);
          take(value);
        }
      });
    }).catch(function () {});
  }

  // The Theme control, after each build line of an About box.
  function addControls() {
    var lines = document.querySelectorAll('[id="about-build"]');
    for (var i = 0; i < lines.length; i++) {
      var next = lines[i].nextElementSibling;
      if (next && next.classList.contains('qm-theme-row')) continue;
      var row = document.createElement('p');
      row.className = 'qm-theme-row muted';
      row.title = 'Light or dark, for every Quillmontane app';
      var label = document.createElement('label');
      label.appendChild(document.createTextNode('Theme '));
      var pick = document.createElement('select');
      pick.className = 'qm-theme-pick';
      pick.setAttribute('aria-label', 'Theme for every Quillmontane app');
      ['', 'light', 'dark'].forEach(function (value) {
        var option = document.createElement('option');
        option.value = value;
        option.textContent = LABELS[value];
        pick.appendChild(option);
      });
      pick.value = choice;
      pick.addEventListener('change', function (event) { set(event.target.value); });
      label.appendChild(pick);
      row.appendChild(label);
      lines[i].parentNode.insertBefore(row, lines[i].nextSibling);
    }
  }

  function syncControls() {
    var picks = document.querySelectorAll('.qm-theme-pick');
    for (var i = 0; i < picks.length; i++) picks[i].value = choice;
  }

  var style = document.createElement('style');
  style.textContent = '.qm-theme-row{display:flex;align-items:center;gap:8px;margin:6px 0 0;font-size:13px}' +
    '.qm-theme-row select{font:inherit;padding:2px 6px}';
  (document.head || document.documentElement).appendChild(style);
  apply();

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', addControls);
  else addControls();
  window.addEventListener('load', switchAll);
  window.addEventListener('storage', function (event) {
    if (event.key === KEY || event.key === null) take(readStored());
  });
  if (device) {
    var deviceChanged = function () { if (!choice) tell(); };
    if (device.addEventListener) device.addEventListener('change', deviceChanged);
    else if (device.addListener) device.addListener(deviceChanged);
  }
  if (inProgram) {
    pull();
    window.addEventListener('focus', pull);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'visible') pull();
    });
  }

  window.QMTheme = {
    get: function () { return choice; },
    set: set,
    cycle: cycle,
    dark: isDark,
    label: function (value) { return LABELS[normal(value)]; },
    apply: apply,
  };
})();
