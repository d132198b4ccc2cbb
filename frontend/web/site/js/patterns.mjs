// The page's patterns: the .wpt files in the module's working folder, where
// the programs find them, each also kept in the browser (store.mjs) unless it
// is a bundled pattern as it came. One of them is selected, and every tool
// acts on that one. A name is taken only as the module's pattern-name rule
// gives it, so what the list shows is what wipeplay can open.
import { fileName, nameOfFile } from "./module.mjs";

export const kWorkFolder = "/velca";
const kBundled = "/bundled";

export class Patterns {
  constructor(velca, store, list) {
    Object.assign(this, { velca, store, list });
    this.listeners = [];
  }

  // The name the programs open `name` by, or throws the rule's message.
  canonical(name) {
    const text = this.velca.text(this.velca.call("pattern_name", name));
    if (text === "") throw new Error(this.velca.message());
    return text;
  }

  // Why `name` cannot be a pattern's name as it stands, or null.
  nameProblem(name) {
    try {
      const canonical = this.canonical(name);
      return canonical === name ? null : `${name}: the programs would open it as ${canonical}`;
    } catch (error) {
      return error.message;
    }
  }

  path(name) {
    return `${kWorkFolder}/${fileName(name)}.wpt`;
  }

  names() {
    return this.velca.FS.readdir(kWorkFolder).filter((file) => file.endsWith(".wpt"))
      .map((file) => nameOfFile(file.slice(0, -4))).sort();
  }

  has(name) {
    return this.velca.FS.analyzePath(this.path(name)).exists;
  }

  bytes(name) {
    return this.velca.FS.readFile(this.path(name));
  }

  bundled(name) {
    const path = `${kBundled}/${fileName(name)}.wpt`;
    return this.velca.FS.analyzePath(path).exists ? this.velca.FS.readFile(path) : null;
  }

  // The bundled patterns, then those kept in this browser over them; what
  // could not be read is named in the result.
  load() {
    for (const file of this.velca.FS.readdir(kBundled))
      if (file.endsWith(".wpt")) this.velca.FS.writeFile(`${kWorkFolder}/${file}`, this.velca.FS.readFile(`${kBundled}/${file}`));
    const { patterns, problems } = this.store.patterns();
    for (const { name, bytes } of patterns) this.velca.FS.writeFile(this.path(name), bytes);
    this.store.watch((name, bytes) => this.fromOtherTab(name, bytes));
    return problems;
  }

  // Adds or replaces a pattern and keeps it; null, or why it was not kept
  // in the browser (it is still in the page until it is closed).
  put(name, bytes) {
    this.velca.FS.writeFile(this.path(name), bytes);
    return this.keep(name);
  }

  // Keeps the pattern as it stands in the folder.
  keep(name) {
    const bytes = this.bytes(name);
    const bundled = this.bundled(name);
    if (bundled && equal(bundled, bytes)) {
      this.store.forget(name);
      return null;
    }
    return this.store.keep(name, bytes);
  }

  // Deletes a pattern; a bundled one comes back as it was bundled. Returns
  // whether it is still listed.
  remove(name) {
    this.store.forget(name);
    const bundled = this.bundled(name);
    if (bundled) this.velca.FS.writeFile(this.path(name), bundled);
    else this.velca.FS.unlink(this.path(name));
    return bundled !== null;
  }

  // Renames; null, or why the new name was not kept.
  rename(from, to) {
    const bytes = this.bytes(from);
    const problem = this.put(to, bytes);
    if (problem) {
      this.velca.FS.unlink(this.path(to));
      return problem;
    }
    this.remove(from);
    return null;
  }

  // The patterns that are the user's own: all but the bundled ones as they came.
  own() {
    return this.names().filter((name) => {
      const bundled = this.bundled(name);
      return !bundled || !equal(bundled, this.bytes(name));
    });
  }

  // What the files in the folder are now, to see later which ones a program wrote.
  stamps() {
    const stamps = new Map();
    for (const name of this.names()) {
      const stat = this.velca.FS.stat(this.path(name));
      stamps.set(name, `${stat.mtime.getTime()}/${stat.size}`);
    }
    return stamps;
  }

  changedSince(stamps) {
    const now = this.stamps();
    return [...now.keys()].filter((name) => stamps.get(name) !== now.get(name));
  }

  get selected() {
    return this.list.value;
  }

  // Fills the list again and selects `name` (or keeps the selection).
  show(name = this.list.value) {
    const names = this.names();
    this.list.replaceChildren(...names.map((each) => new Option(each, each)));
    if (names.includes(name)) this.list.value = name;
    this.changed();
  }

  onChange(listener) {
    this.listeners.push(listener);
  }

  changed() {
    for (const listener of this.listeners) listener(this.selected);
  }

  fromOtherTab(name, bytes) {
    if (bytes) this.velca.FS.writeFile(this.path(name), bytes);
    else if (this.has(name)) {
      const bundled = this.bundled(name);
      if (bundled) this.velca.FS.writeFile(this.path(name), bundled);
      else this.velca.FS.unlink(this.path(name));
    }
    this.show();
  }
}

export const equal = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);
