// The page's side of the worker (worker.mjs): jobs one after the other in
// the order asked, each one's progress reported as it comes, and Stop, which
// ends the worker outright (the jobs after it go on in a new one).
export class Jobs {
  constructor() {
    this.worker = null;
    this.current = null;  // { job, resolve, onProgress }
    this.waiting = [];
  }

  // Runs `job` in the worker; resolves to { status, message, output, outputs }
  // or { stopped: true }.
  run(job, onProgress = () => {}) {
    return new Promise((resolve) => {
      this.waiting.push({ job, resolve, onProgress });
      this.next();
    });
  }

  // Stops `job`: ends the worker if it is the one running, else takes it off the list.
  stop(job) {
    const waiting = this.waiting.findIndex((entry) => entry.job === job);
    if (waiting >= 0) return this.waiting.splice(waiting, 1)[0].resolve({ stopped: true });
    if (this.current?.job !== job) return;
    this.worker.terminate();
    this.worker = null;
    this.finish({ stopped: true });
  }

  next() {
    if (this.current || !this.waiting.length) return;
    this.current = this.waiting.shift();
    this.worker ??= this.start();
    this.worker.postMessage(this.current.job);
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
      this.finish({ status: -1, message: `the worker failed: ${event.message || "it could not start"}`, outputs: [] });
    };
    return worker;
  }

  finish(answer) {
    const current = this.current;
    this.current = null;
    current?.resolve(answer);
    this.next();
  }
}
