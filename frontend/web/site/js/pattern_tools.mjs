// What the page's pattern controls do, each on the one selected pattern (or
// the patterns a file list brings), each result said in the status area.
import * as status from "./status.mjs";
import { download } from "./download.mjs";

const $ = (id) => document.getElementById(id);
const kTransformSuffix = { reverse: "rev", 90: "r90", 180: "r180", 270: "r270", x: "mx", y: "my" };

export class PatternTools {
  constructor({ velca, patterns }) {
    Object.assign(this, { velca, patterns });
  }

  // A name typed or taken from a file, as the programs open it; null (with
  // the rule's message in the status area) for one they cannot open.
  acceptedName(name, what) {
    // An empty field is asked for, not judged: the name rule would speak of a bare ".wpt" no one typed.
    if (name === "") {
      status.failed(`${what}: type a name first`);
      return null;
    }
    try {
      return this.patterns.canonical(name);
    } catch (error) {
      status.failed(`${what}: ${error.message}`);
      return null;
    }
  }

  // Keeps a pattern that is in the folder now; the status says whether it was kept.
  kept(name, said) {
    const problem = this.patterns.keep(name);
    this.patterns.show(name);
    if (problem) status.failed(`${said}, but it is not kept in this browser: ${problem}. Download it to keep it.`);
    else status.done(said);
    return !problem;
  }

  generate() {
    const name = this.acceptedName($("new-name").value.trim(), "Generate");
    if (name === null) return 1;
    const kind = $("kind").value;
    const result = this.velca.call("pattern_new", kind, Number($("seed").value), $("reverse").checked ? 1 : 0, name);
    if (result !== 0) {
      status.failed(`Could not generate ${name}: ${this.velca.message()}`);
      return result;
    }
    this.kept(name, `Saved ${name}.wpt (${kind})`);
    return 0;
  }

  // .wpt files, each under its file's name as the programs open it.
  async openPatterns(files) {
    const opened = [], refused = [], unkept = [];
    let unkeptReason = "";
    for (const file of files) {
      let name;
      try {
        name = this.patterns.canonical(file.name.replace(/\.wpt$/i, ""));
      } catch (error) {
        refused.push(`${file.name}: ${error.message}`);
        continue;
      }
      if (file.size !== 256) {
        refused.push(`${file.name}: ${file.size} bytes, but a pattern file holds exactly 256`);
        continue;
      }
      const problem = this.patterns.put(name, new Uint8Array(await file.arrayBuffer()));
      if (problem) {
        unkept.push(name);
        unkeptReason = problem;
      } else {
        opened.push(name);
      }
    }
    this.patterns.show(opened.at(-1) ?? unkept.at(-1));
    const said = [];
    if (opened.length) said.push(`Opened ${opened.join(", ")}`);
    if (unkept.length) said.push(`Opened but not kept in this browser: ${unkept.join(", ")} (${unkeptReason})`);
    if (refused.length) said.push(`Could not open ${refused.join("; ")}`);
    (refused.length || unkept.length ? status.failed : status.done)(said.join(". "));
  }

  showTable() {
    const name = this.patterns.selected;
    const text = name ? this.velca.text(this.velca.call("pattern_table", name)) : "";
    $("table-view").textContent = text || (name ? this.velca.message() : "");
  }

  // The selected pattern reversed, turned or mirrored, kept under a new name.
  transform() {
    const from = this.patterns.selected;
    const choice = $("transform").value;
    if (!from) return 1;
    const to = this.acceptedName($("transform-name").value.trim() || `${from}-${kTransformSuffix[choice]}`, "Transform");
    if (to === null) return 1;
    const mirror = choice === "x" || choice === "y" ? choice : "";
    const rotate = /^\d+$/.test(choice) ? Number(choice) : 0;
    const result = this.velca.call("pattern_transform", from, mirror, rotate, choice === "reverse" ? 1 : 0, to);
    if (result !== 0) {
      status.failed(`Could not transform ${from}: ${this.velca.message()}`);
      return result;
    }
    this.kept(to, `Saved ${to}.wpt (${from}, ${$("transform").selectedOptions[0].textContent})`);
    return 0;
  }

  rename() {
    const from = this.patterns.selected;
    const to = this.acceptedName($("rename-name").value.trim(), "Rename");
    if (!from || to === null || to === from) return;
    if (this.patterns.has(to)) return status.failed(`Could not rename ${from}: there is a pattern named ${to} already`);
    // A bundled pattern stays listed under its own name, so renaming one as
    // it came copies it, and renaming one's own over it brings it back.
    const bundled = this.patterns.bundled(from) !== null, own = this.patterns.own().includes(from);
    const problem = this.patterns.rename(from, to);
    if (problem) return status.failed(`Could not rename ${from} to ${to}: ${problem}`);
    this.patterns.show(to);
    if (!bundled) status.done(`Renamed ${from} to ${to}`);
    else if (own) status.done(`Renamed your ${from} to ${to}; the bundled ${from} is back`);
    else status.done(`Copied the bundled ${from} to ${to}; the bundled ${from} stays`);
  }

  remove() {
    const name = this.patterns.selected;
    if (!name) return;
    if (!this.patterns.own().includes(name))
      return status.failed(`${name} is a bundled pattern as it came: only patterns of your own can be deleted`);
    const bundled = this.patterns.remove(name);
    this.patterns.show(bundled ? name : undefined);
    status.done(bundled ? `Deleted your ${name}; the bundled ${name} is back` : `Deleted ${name}`);
  }

  downloadSelected() {
    const name = this.patterns.selected;
    if (!name) return;
    download(this.patterns.bytes(name), `${name}.wpt`, "application/octet-stream");
    status.done(`Saved ${name}.wpt`);
  }

  // Every pattern of the user's own (not a bundled one as it came), one .wpt each.
  exportAll() {
    const own = this.patterns.own();
    if (!own.length) return status.done("There are no patterns of your own yet: the bundled ones are all there is");
    for (const name of own) download(this.patterns.bytes(name), `${name}.wpt`, "application/octet-stream");
    status.done(`Saved ${own.map((name) => `${name}.wpt`).join(", ")}`);
  }
}
