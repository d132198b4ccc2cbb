// The programs on the page's machine, one at a time: wipeplay and wipemake
// run in real time on the canvas, and Stop (or Esc) ends them. While one
// runs, the tools wait, leaving the page asks first, and the focus is kept
// where the user had it (on Stop while the control that started it waits).
import * as status from "./status.mjs";

export class Programs {
  constructor({ velca, screen, events, controls, stop, onEnded }) {
    Object.assign(this, { velca, screen, events, controls, stop, onEnded });
    this.running = null;  // the program's name while one runs
    this.cancel = null;   // how to stop long work that is not a program (a worker's job)
    this.ran = false;     // whether a program has run on this page
    window.addEventListener("beforeunload", (event) => {
      if (!this.running) return;
      event.preventDefault();
      event.returnValue = "";
    });
    stop.addEventListener("click", () => this.stopNow());
    document.addEventListener("keydown", (event) => {
      if (event.key === "Escape" && (this.running || this.cancel) && !event.isComposing) {
        event.preventDefault();
        this.stopNow();
      }
    });
  }

  get busy() {
    return this.running !== null || this.cancel !== null;
  }

  stopNow() {
    if (this.running) this.events.push({ kind: this.velca.event.stop });
    else this.cancel?.();
  }

  // Holds the tools while `work` runs; `cancel` stops it when asked.
  async hold(work, cancel = null) {
    const focused = document.activeElement;
    this.cancel = cancel;
    this.setControls(true);
    if (focused && focused.disabled) this.stop.focus({ preventScroll: true });
    try {
      return await work();
    } finally {
      this.cancel = null;
      this.setControls(false);
      if (focused && document.contains(focused) && !focused.disabled) focused.focus({ preventScroll: true });
    }
  }

  setControls(held) {
    for (const control of this.controls()) control.disabled = held;
    this.stop.disabled = !held;
  }

  // Runs a program with its arguments; resolves to "stopped", "failed" (the
  // status says why) or its exit status.
  async run(program, args, recordPath = "") {
    if (this.busy) return null;
    this.events.length = 0;
    this.running = program;
    this.ran = true;
    try {
      return await this.hold(async () => {
        let exit;
        try {
          exit = await this.velca.callAsync("run", program, args, args.length, 1, recordPath);
        } catch (error) {
          status.failed(`The machine failed: ${status.reason(error)}. Reload the page to start again.`);
          return "failed";
        }
        if (this.velca.call("was_stopped")) return "stopped";
        const problem = this.velca.message();
        if (problem) {
          status.failed(`${program} could not run: ${problem}`);
          return "failed";
        }
        return exit;
      });
    } finally {
      this.running = null;
      this.screen.endInput();
      this.onEnded();
    }
  }
}
