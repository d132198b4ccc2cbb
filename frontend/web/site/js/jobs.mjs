// The page's side of the worker (worker.mjs): one job at a time, its
// progress reported as it comes, and Stop, which ends the worker outright.
export class Jobs {
  constructor() {
    this.worker = null;
    this.current = null;  // { resolve, onProgress }
  }

  // Runs `job` in the worker; resolves to { status, message, output } or
  // { stopped: true }.
  run(job, onProgress) {
    if (this.current) throw new Error("a job is running");
    this.worker ??= this.start();
    return new Promise((resolve) => {
      this.current = { resolve, onProgress };
      this.worker.postMessage(job);
    });
  }

  stop() {
    if (!this.current) return;
    this.worker.terminate();
    this.worker = null;
    this.finish({ stopped: true });
  }

  start() {
    const worker = new Worker(new URL("./worker.mjs", import.meta.url), { type: "module" });
    worker.onmessage = ({ data }) => {
      if (data.done) this.finish(data);
      else this.current?.onProgress(data.progress);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      this.worker?.terminate();
      this.worker = null;
      this.finish({ status: -1, message: `the worker failed: ${event.message || "it could not start"}`, output: null });
    };
    return worker;
  }

  finish(answer) {
    const current = this.current;
    this.current = null;
    current?.resolve(answer);
  }
}
