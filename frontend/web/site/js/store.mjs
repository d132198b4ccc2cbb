// The browser's storage: each pattern under a key of its own
// ("velca.pattern:NAME", its bytes in base64), so tabs that save different
// patterns never overwrite each other and each sees what the other saved
// (the storage event); the machine under "velca.machine". An item that cannot
// be read is moved aside ("velca.unreadable:KEY") with a word on why, and the
// page starts without it; the one-item pattern set of earlier versions
// ("velca.patterns") is taken apart into keys of their own.
const kPatternPrefix = "velca.pattern:";
const kMachineKey = "velca.machine";
const kOldPatternsKey = "velca.patterns";
const kAsidePrefix = "velca.unreadable:";

const toBase64 = (bytes) => {
  let text = "";
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return btoa(text);
};
function fromBase64(text) {
  if (typeof text !== "string" || !/^[A-Za-z0-9+/]*={0,2}$/.test(text) || text.length % 4 === 1) return null;
  try {
    return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  } catch {
    return null;
  }
}
const isFull = (error) =>
  error instanceof DOMException && (error.name === "QuotaExceededError" || error.code === 22 || error.code === 1014);

export class Store {
  // `nameProblem(name)`: null for a name the programs can open, else why not.
  constructor(nameProblem, storage = safeStorage()) {
    this.nameProblem = nameProblem;
    this.storage = storage.storage;
    this.unusable = storage.problem;  // why nothing can be kept, or null
  }

  // Every kept pattern ({name, bytes}), and what was set aside on the way.
  patterns() {
    const problems = [];
    if (!this.storage) return { patterns: [], problems };
    this.migrate(problems);
    const patterns = [];
    for (const key of this.keys()) {
      if (!key.startsWith(kPatternPrefix)) continue;
      const name = key.slice(kPatternPrefix.length);
      const bytes = fromBase64(this.storage.getItem(key));
      const problem = bytes === null ? "not base64" : this.nameProblem(name);
      if (problem) this.setAside(key, problem, problems);
      else patterns.push({ name, bytes });
    }
    return { patterns, problems };
  }

  // Keeps a pattern; null when kept, else why not.
  keep(name, bytes) {
    return this.put(kPatternPrefix + name, toBase64(bytes));
  }

  forget(name) {
    this.storage?.removeItem(kPatternPrefix + name);
  }

  // The kept machine's bytes, or null (with a problem when it was unreadable).
  machine(problems) {
    const text = this.storage?.getItem(kMachineKey);
    if (text === null || text === undefined) return null;
    const bytes = fromBase64(text);
    if (bytes === null) this.setAside(kMachineKey, "not base64", problems);
    return bytes;
  }

  keepMachine(bytes) {
    return this.put(kMachineKey, toBase64(bytes));
  }

  // The machine was refused by the module: it goes aside, for the reason given.
  setMachineAside(reason, problems) {
    this.setAside(kMachineKey, reason, problems);
  }

  // Calls `changed(name, bytes or null)` for each pattern another tab keeps or forgets.
  watch(changed) {
    window.addEventListener("storage", (event) => {
      if (event.storageArea !== this.storage || !event.key?.startsWith(kPatternPrefix)) return;
      const name = event.key.slice(kPatternPrefix.length);
      if (event.newValue === null) return changed(name, null);
      const bytes = fromBase64(event.newValue);
      if (bytes !== null && !this.nameProblem(name)) changed(name, bytes);
    });
  }

  put(key, value) {
    if (!this.storage) return this.unusable;
    try {
      this.storage.setItem(key, value);
      return null;
    } catch (error) {
      return isFull(error) ? "the browser's storage for this page is full" : error.message;
    }
  }

  keys() {
    const keys = [];
    for (let i = 0; i < this.storage.length; ++i) keys.push(this.storage.key(i));
    return keys;
  }

  // Moves an item out of the way under a key that is never read again.
  setAside(key, reason, problems) {
    const value = this.storage.getItem(key);
    this.storage.removeItem(key);
    if (value !== null) this.put(kAsidePrefix + key, value);
    problems.push(`${key} (${reason})`);
  }

  // The pattern set of earlier versions: an object of "NAME.wpt" (the name's
  // UTF-8 bytes as characters) to base64 bytes, taken apart into keys.
  migrate(problems) {
    const text = this.storage.getItem(kOldPatternsKey);
    if (text === null) return;
    let old;
    try {
      old = JSON.parse(text);
    } catch {
      return this.setAside(kOldPatternsKey, "not JSON", problems);
    }
    if (old === null || typeof old !== "object" || Array.isArray(old))
      return this.setAside(kOldPatternsKey, "not a set of patterns", problems);
    const unreadable = {};
    for (const [file, content] of Object.entries(old)) {
      const name = oldName(file);
      const bytes = fromBase64(content);
      const problem = name === null ? "not a pattern file's name" : bytes === null ? "not base64" : this.nameProblem(name);
      if (problem) {
        unreadable[file] = content;
        problems.push(`${kOldPatternsKey}: ${JSON.stringify(file)} (${problem})`);
      } else if (this.storage.getItem(kPatternPrefix + name) === null && this.keep(name, bytes)) {
        return;  // no room: the old set stays as it is until there is
      }
    }
    if (Object.keys(unreadable).length) this.put(kAsidePrefix + kOldPatternsKey, JSON.stringify(unreadable));
    this.storage.removeItem(kOldPatternsKey);
  }
}

function oldName(file) {
  if (typeof file !== "string" || !file.endsWith(".wpt") || /[^\x00-\xff]/.test(file)) return null;
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(Uint8Array.from(file.slice(0, -4), (c) => c.charCodeAt(0)));
  } catch {
    return null;
  }
}

// The page's localStorage, or why there is none (storage switched off, say).
function safeStorage() {
  try {
    const storage = window.localStorage;
    storage.getItem(kMachineKey);
    return { storage, problem: null };
  } catch (error) {
    return { storage: null, problem: `this browser keeps nothing for this page (${error.message})` };
  }
}
