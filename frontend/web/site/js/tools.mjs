// What the page's controls do with the machine and the worker: the programs,
// the picture, the preview and rule images, each on the one selected
// pattern, each result said in the status area.
import * as status from "./status.mjs";
import { download } from "./download.mjs";
import { CanvasRecording } from "./webm.mjs";

const $ = (id) => document.getElementById(id);
const waitDigit = () => String(Math.max(0, Math.min(9, Number($("wait").value) | 0)));
// What the module said of a file that the worker was handed at `path`, said
// of the file by the name it has on the user's side: a failure without the
// path before its reason, a warning with the file's own name.
const reasonAbout = (message, path) => (message.startsWith(`${path}: `) ? message.slice(path.length + 2) : message);
const warningAbout = (warning, path, name) => (warning.startsWith(path) ? name + warning.slice(path.length) : warning);
const sameBytes = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);

export class Tools {
  constructor(app) {
    this.app = app;  // { velca, screen, patterns, patternTools, programs, jobs, keepMachine }
    this.lastPicture = null;  // the last picture shown (a Blob), for previews and the pattern's pictures
    this.onPicture = () => {};
  }

  // Whether nothing else runs; when something does, the status says so.
  free() {
    if (!this.app.programs.busy) return true;
    status.failed("Something else is running: Stop it first.");
    return false;
  }

  async play() {
    if (!this.free()) return null;
    const name = this.app.patterns.selected;
    if (!name) return status.failed("There is no pattern to play.");
    const record = $("record").value;
    const gif = record === "gif" ? "/tmp/run.gif" : "";
    const webm = record === "webm" ? new CanvasRecording(this.app.screen.canvas) : null;
    const wait = waitDigit();
    const before = this.app.screen.pixels();
    status.busy(`Playing ${name}…`);
    this.app.screen.recording = webm;
    let ended;
    try {
      ended = await this.app.programs.run("wipeplay", [name, wait], gif);
    } finally {
      this.app.screen.recording = null;
    }
    const played = ended !== "failed" && ended !== null;
    if (ended === "stopped") status.done("Stopped");
    else if (played && sameBytes(before, this.app.screen.pixels()))
      status.done(`Played ${name} (wait ${wait}), but nothing on the screen changed: there was no picture to erase ` +
        "(or the graphics screen is off, as wipemake leaves it). Open a picture, or reset the machine, and play again");
    else if (played) status.done(`Played ${name} (wait ${wait})`);
    if (gif && this.app.velca.FS.analyzePath(gif).exists) {
      if (played) this.saved(this.app.velca.FS.readFile(gif), `${name}.gif`, "image/gif");
      this.app.velca.FS.unlink(gif);
    }
    if (webm) {
      const bytes = await webm.finish();
      if (played) this.saved(bytes, `${name}.webm`, "video/webm");
    }
    this.app.keepMachine();
    return ended;
  }

  // A file downloaded after a Play, said after what the Play said.
  saved(bytes, file, type) {
    download(bytes, file, type);
    status.done(`${$("status").textContent}; saved ${file}`);
  }

  async make() {
    if (!this.free()) return null;
    const typed = $("make-name").value.trim();
    const args = [];
    if (typed) {
      const name = this.app.patternTools.acceptedName(typed, "Make");
      if (name === null) return "refused";
      args.push(name);
    }
    const before = this.app.patterns.stamps();
    status.busy("wipemake runs: click the squares in order");
    const ended = await this.app.programs.run("wipemake", args);
    const saved = this.app.patterns.changedSince(before);
    for (const name of saved) {
      if (this.app.patternTools.kept(name, `Saved ${name}.wpt`))
        download(this.app.patterns.bytes(name), `${name}.wpt`, "application/octet-stream");
    }
    if (ended === "stopped" && !saved.length) status.done("Stopped");
    else if (ended !== "failed" && !saved.length) status.done("wipemake ended without saving a pattern");
    this.app.keepMachine();
    return ended;
  }

  // Long work in the worker, with its progress in the status area and Stop.
  async inWorker(what, job) {
    const progress = $("progress");
    progress.hidden = false;
    progress.removeAttribute("value");
    status.busy(`${what}…`);
    try {
      return await this.app.programs.hold(
        () => this.app.jobs.run(job, (seconds) => status.busy(`${what}: ${seconds.toFixed(1)} s of the dissolve recorded`)),
        () => this.app.jobs.stop(job));
    } finally {
      progress.hidden = true;
    }
  }

  patternFile(name) {
    return [this.app.patterns.path(name), this.app.patterns.bytes(name)];
  }

  async preview() {
    const name = this.app.patterns.selected;
    if (!name) return status.failed("There is no pattern to preview.");
    const files = [this.patternFile(name)];
    if (this.lastPicture) files.push(["/preview/picture", this.lastPicture]);
    const answer = await this.inWorker(`Recording a preview of ${name}`, {
      call: "preview", files, machine: null, output: "/tmp/preview.gif",
      args: [name, Number(waitDigit()), Number($("picture-mode").value), this.lastPicture ? "/preview/picture" : "",
        "/tmp/preview.gif"],
    });
    if (answer.stopped) return status.done("Stopped");
    if (answer.status !== 0) return status.failed(`Could not record a preview of ${name}: ${answer.message}`);
    $("preview-view").src = URL.createObjectURL(new Blob([answer.output], { type: "image/gif" }));
    download(answer.output, `${name}-preview.gif`, "image/gif");
    status.done(`Saved ${name}-preview.gif`);
  }

  async exportRule() {
    const name = this.app.patterns.selected;
    if (!name) return status.failed("There is no pattern to export.");
    const size = /^(\d+)x(\d+)$/.exec($("rule-size").value.trim());
    if (!size) return status.failed(`Could not export: the size '${$("rule-size").value}' is not WIDTHxHEIGHT`);
    // Each engine's rule image in the format it reads whole: MLT takes a
    // 16-bit PGM, and any other picture only through its 220 video levels.
    const { value: tool, dataset: { format } } = $("tool").selectedOptions[0];
    const output = `/tmp/rule.${format}`;
    const answer = await this.inWorker(`Writing the rule image of ${name}`, {
      call: "rule_export", files: [this.patternFile(name)], machine: null, output,
      args: [name, tool, Number(size[1]), Number(size[2]), output],
    });
    if (answer.stopped) return status.done("Stopped");
    if (answer.status !== 0) return status.failed(`Could not export ${name}: ${answer.message}`);
    download(answer.output, `${name}-${tool}.${format}`, format === "pgm" ? "image/x-portable-graymap" : "image/png");
    status.done(`Saved ${name}-${tool}.${format}`);
  }

  // Rule images, each read in the worker under its file's name as the programs open it.
  async importRules(files) {
    const imported = [], refused = [], warnings = [];
    for (const file of files) {
      let name;
      try {
        name = this.app.patterns.canonical(file.name.replace(/\.[^.]*$/, ""));
      } catch (error) {
        refused.push(`${file.name}: ${error.message}`);
        continue;
      }
      const answer = await this.inWorker(`Importing ${file.name}`, {
        call: "rule_import", files: [["/imported/rule", file]],
        machine: null, output: this.app.patterns.path(name), args: ["/imported/rule", $("tool").value, name], warnings: true,
      });
      if (answer.stopped) {
        refused.push(`${file.name}: stopped`);
        break;
      }
      if (answer.status !== 0) refused.push(`${file.name}: ${reasonAbout(answer.message, "/imported/rule")}`);
      else {
        warnings.push(...answer.warnings.map((warning) => warningAbout(warning, "/imported/rule", file.name)));
        const problem = this.app.patterns.put(name, answer.output);
        if (problem) refused.push(`${name}: imported, but not kept in this browser (${problem})`);
        else imported.push(name);
      }
    }
    this.app.patterns.show(imported.at(-1));
    const said = [];
    if (imported.length) said.push(`Imported ${imported.join(", ")}`);
    if (warnings.length) said.push(`Warning: ${warnings.join("; ")}`);
    if (refused.length) said.push(`Could not import ${refused.join("; ")}`);
    (refused.length ? status.failed : status.done)(said.join(". "));
  }

  // A picture onto the graphics screen, fitted and reduced in the worker on a
  // copy of the machine, which then replaces the page's.
  async openPicture(file) {
    if (this.app.programs.busy) return status.failed(`Could not open ${file.name}: a program is running; stop it first.`);
    const answer = await this.inWorker(`Opening ${file.name}`, {
      call: "picture", files: [["/opened/picture", file]], machine: this.app.velca.saveMachine(), output: "machine",
      args: ["/opened/picture", Number($("picture-mode").value), Number($("picture-fit").value),
        $("picture-dither").checked ? 1 : 0, Number($("picture-aspect").value)],
    });
    if (answer.stopped) return status.done("Stopped");
    if (answer.status !== 0) return status.failed(`Could not open ${file.name}: ${reasonAbout(answer.message, "/opened/picture")}`);
    if (this.app.velca.loadMachine(answer.output) !== 0)
      return status.failed(`Could not open ${file.name}: ${this.app.velca.message()}`);
    this.app.velca.call("draw");
    // Kept as it stood when it was shown, whatever becomes of the file since.
    this.lastPicture = new Blob([await file.arrayBuffer()]);
    this.onPicture();
    this.app.keepMachine();
    status.done(`Showing ${file.name}`);
  }

  reset() {
    this.app.velca.call("reset", Number($("boot-mode").value));
    this.app.velca.call("draw");
    this.lastPicture = null;
    this.onPicture();
    this.app.keepMachine();
    status.done("Booted a fresh machine");
  }
}
