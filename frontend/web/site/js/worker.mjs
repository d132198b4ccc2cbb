// Long work off the page's main thread (previews, rule images, pictures), so
// the page never stands still: a second instance of the module runs one
// function of the page's API at a time on the files, and the machine, that
// the page hands it, and hands back what it wrote, with progress on the way.
// Stop ends the worker; the page makes a new one for the next job.
import { loadModule } from "./module.mjs";
import { kWorkFolder } from "./patterns.mjs";

let lastProgress = 0;
const ready = loadModule({
  velcaDraw() {},
  velcaBell() {},
  velcaInputSpot() {},
  velcaEvents: [],
  velcaProgress(seconds) {
    const now = performance.now();
    if (now - lastProgress < 100) return;
    lastProgress = now;
    postMessage({ progress: seconds });
  },
  print: () => {},
  printErr: () => {},
});

async function run(velca, job) {
  const { FS } = velca;
  for (const folder of [kWorkFolder, "/tmp"]) if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
  FS.chdir(kWorkFolder);
  // A picture goes to the module as its file, which the module's picture gate
  // checks and decodes: the browser decodes nothing. A file the user chose
  // (a Blob) is mounted, alone in its folder, not copied: the gate reads of
  // it what it asks for, so a file far too large is refused by its size
  // before any of it is read, as on the disk.
  const mounted = [];
  for (const [path, content] of job.files) {
    if (!(content instanceof Blob)) {
      FS.writeFile(path, content);
      continue;
    }
    const folder = path.slice(0, path.lastIndexOf("/"));
    FS.mkdir(folder);
    FS.mount(FS.filesystems.WORKERFS, { blobs: [{ name: path.slice(folder.length + 1), data: content }] }, folder);
    mounted.push(folder);
  }
  try {
    if (job.machine) {
      const loaded = velca.loadMachine(job.machine);
      if (loaded !== 0) return { status: loaded, message: velca.message(), outputs: [] };
    }
    const outputs = [], warnings = [];
    for (const step of job.steps ?? [job]) {
      const status = velca.call(step.call, ...step.args);
      if (status !== 0) return { status, message: velca.message(), outputs };
      if (step.warnings) warnings.push(...velca.text(velca.call("warnings")).split("\n").filter(Boolean));
      outputs.push(...[step.output ?? []].flat().map((output) => {
        if (output === "machine") return velca.saveMachine();
        const bytes = FS.readFile(output);
        FS.unlink(output);
        return bytes;
      }));
    }
    return { status: 0, message: "", outputs, output: outputs[0] ?? null, warnings };
  } finally {
    for (const folder of mounted) {
      FS.unmount(folder);
      FS.rmdir(folder);
    }
    for (const [path, content] of job.files) if (!(content instanceof Blob) && FS.analyzePath(path).exists) FS.unlink(path);
  }
}

// { files: [[path, bytes or a Blob]], machine (bytes or null), and one step { call, args, output, warnings } or
//   steps: [those]; an output is a path, a list of them, or "machine"; a step with `warnings`
//   hands back the module's warnings of that call (what a rule image lost on its way in) }
onmessage = async ({ data: job }) => {
  let answer;
  try {
    answer = await run(await ready, job);
  } catch (error) {
    answer = { status: -1, message: error.message ?? String(error), outputs: [] };
  }
  postMessage({ done: true, ...answer }, (answer.outputs ?? []).map((bytes) => bytes.buffer));
};
