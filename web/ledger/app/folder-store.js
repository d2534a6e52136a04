// What the shared folder keeps between visits: its handle in the browser database "qm-ledger"
// (object store "kv", key "folder") and the books file's last-modified time in local storage.
export const DATABASE = 'qm-ledger';
export const HANDLE_KEY = 'folder';
export const MOD_KEY = 'qm-ledger-folder-mod';

function openDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(DATABASE, 1);
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains('kv')) request.result.createObjectStore('kv');
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// One request on the "kv" store; gives its result.
async function onStore(mode, work) {
  const database = await openDatabase();
  try {
    return await new Promise((resolve, reject) => {
      const transaction = database.transaction('kv', mode);
      const request = work(transaction.objectStore('kv'));
      transaction.oncomplete = () => resolve(request.result);
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  } finally {
    database.close();
  }
}

export function readHandle() {
  return onStore('readonly', (kv) => kv.get(HANDLE_KEY));
}

export function keepHandle(handle) {
  return onStore('readwrite', (kv) => kv.put(handle, HANDLE_KEY));
}

export function forgetHandle() {
  return onStore('readwrite', (kv) => kv.delete(HANDLE_KEY));
}

// The last-modified time kept from before, 0 when none.
export function readLastMod() {
  try {
    const value = Number(localStorage.getItem(MOD_KEY));
    return Number.isFinite(value) && value > 0 ? value : 0;
  } catch {
    return 0;
  }
}

export function keepLastMod(value) {
  try {
    localStorage.setItem(MOD_KEY, String(value));
  } catch {
    /* a full storage: the time is kept in memory for this visit */
  }
}

export function forgetLastMod() {
  try {
    localStorage.removeItem(MOD_KEY);
  } catch {
    /* nothing to forget */
  }
}
