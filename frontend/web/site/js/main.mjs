// The page: the module loaded with the page's hooks, the kept patterns and
// machine restored (what cannot be read set aside, with a word), a shared
// pattern taken from the link, and the controls wired to the tools.
import * as status from "./status.mjs";
import { loadModule } from "./module.mjs";
import { Screen } from "./screen.mjs";
import { Store } from "./store.mjs";
import { Patterns, kWorkFolder, equal } from "./patterns.mjs";
import { Programs } from "./programs.mjs";
import { Jobs } from "./jobs.mjs";
import { Tools } from "./tools.mjs";
import { PatternTools } from "./pattern_tools.mjs";
import { shareLink, sharedPattern } from "./share.mjs";
import { wireTabs } from "./tabs.mjs";
import { PatternViews } from "./views.mjs";
import { webmType } from "./webm.mjs";

const $ = (id) => document.getElementById(id);

async function start() {
  status.catchStrays();
  const events = [];
  let screen = null;
  let velca;
  try {
    velca = await loadModule({
      velcaEvents: events,
      velcaDraw: (...args) => screen?.draw(...args),
      velcaBell: () => screen?.bell(),
      velcaInputSpot: (column, row) => screen?.inputSpot(column, row),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => status.failed(`The machine stopped working (${what}). Reload the page to start again.`),
    });
  } catch (error) {
    status.failed(`The machine could not be loaded: ${status.reason(error)}. Check that the page is served whole ` +
      "(velca.js and velca.wasm beside index.html), then reload.");
    return;
  }
  velca.FS.mkdir(kWorkFolder);
  velca.FS.chdir(kWorkFolder);
  screen = new Screen({ canvas: $("screen"), keys: $("keys"), scale: $("scale"), aspect: $("aspect"), events,
    eventKind: velca.event });

  let patterns;
  const store = new Store((name) => patterns.nameProblem(name));
  patterns = new Patterns(velca, store, $("pattern"));
  const problems = patterns.load();
  const machine = store.machine(problems);
  if (machine && velca.loadMachine(machine) !== 0) store.setMachineAside(velca.message(), problems);

  const keepMachine = () => {
    const problem = store.keepMachine(velca.saveMachine());
    if (problem) status.failed(`${$("status").textContent}. The machine is not kept in this browser: ${problem}`);
  };
  const programs = new Programs({
    velca, screen, events, stop: $("stop"), onEnded: () => patterns.changed(),
    // The choice of what a touch presses is made while wipemake runs, so it stays live.
    controls: () => document.querySelectorAll(
      "#bar select, #bar input, #play, #tools button, #tools input:not(#touch-right), #tools select"),
  });
  const jobs = new Jobs();
  const patternTools = new PatternTools({ velca, patterns });
  const tools = new Tools({ velca, screen, patterns, patternTools, programs, jobs, keepMachine });
  const views = new PatternViews({
    patterns, jobs, picture: () => tools.lastPicture, order: $("order-view"), dissolve: $("dissolve-view"),
    gallery: $("gallery"), onPick: (name) => {
      patterns.show(name);
      views.showGallery();
    },
  });
  tools.onPicture = () => views.showSelected();
  if (webmType()) $("record").appendChild(new Option("WebM (the browser's encoder)", "webm"));

  for (const kind of velca.patternKinds) $("kind").appendChild(new Option(kind, kind));
  document.title = `Velca ${velca.version}`;
  wireControls({ screen, patterns, programs, tools, patternTools, views });
  wireTabs($("tool-tabs"));
  screen.listen();
  // The room for the screen changes with the window and the stage's width; its height follows the screen.
  let width = 0;
  const refit = () => screen.fit();
  new ResizeObserver(([entry]) => {
    if (entry.contentRect.width !== width) refit();
    width = entry.contentRect.width;
  }).observe($("stage"));
  window.addEventListener("resize", refit);
  refit();
  velca.call("draw");
  patterns.show("random");

  const shared = sharedPattern(location.hash);
  if (shared?.problem) status.failed(`The link's pattern could not be opened: ${shared.problem}`);
  else if (shared) openShared(patterns, shared);
  else if (store.unusable) status.failed(`Ready, but ${store.unusable}`);
  else status.done(`Ready: Velca ${velca.version}`);
  if (problems.length)
    status.failed(`${$("status").textContent}. Set aside what could not be read from this browser's storage: ` +
      `${problems.join("; ")}`);

  window.velca = { screen, page: tools, patterns };
  document.body.dataset.ready = "true";
  keepOffline(velca.version);
}

// The service worker that lets the installed page start with no network;
// the Machine tab says whether it is there.
async function keepOffline(version) {
  const note = $("version");
  if (!("serviceWorker" in navigator)) {
    note.textContent = `Velca ${version}. This browser cannot keep the page for use offline.`;
    return;
  }
  try {
    const registration = await navigator.serviceWorker.register("sw.js");
    note.textContent = `Velca ${version}. The page works offline once loaded.`;
    registration.addEventListener("updatefound", () => {
      if (navigator.serviceWorker.controller)
        note.textContent = `Velca ${version}. A newer version is ready; it starts once every Velca tab is closed.`;
    });
  } catch (error) {
    note.textContent = `Velca ${version}. The page is not kept for use offline: ${status.reason(error)}`;
  }
}

// The link's pattern, selected and kept: under its own name, or beside a
// different pattern of that name under a numbered one.
function openShared(patterns, { name, bytes }) {
  let base;
  try {
    base = patterns.canonical(name);
  } catch {
    base = "shared";
  }
  let chosen = base;
  for (let n = 2; patterns.has(chosen) && !equal(patterns.bytes(chosen), bytes); ++n) chosen = `${base}-${n}`;
  const problem = patterns.put(chosen, bytes);
  history.replaceState(null, "", location.pathname + location.search);
  patterns.show(chosen);
  if (problem) status.failed(`Opened the shared pattern ${chosen}, but it is not kept in this browser: ${problem}`);
  else status.done(`Opened the shared pattern ${chosen}: Play shows it`);
}

function wireControls({ screen, patterns, programs, tools, patternTools, views }) {
  const on = (id, type, action) => $(id).addEventListener(type, action);
  // The screen takes clicks only while a program runs: a first click before
  // any has run is told where to begin, instead of being met with nothing.
  on("screen", "pointerdown", () => {
    if (!programs.busy && !programs.ran)
      status.done("Nothing runs on the screen yet: Make (in the Make tab) takes clicks on the squares; Play erases the screen");
  });
  on("play", "click", () => tools.play());
  on("make", "click", () => tools.make());
  on("generate", "click", () => patternTools.generate());
  on("preview", "click", () => tools.preview());
  on("export", "click", () => tools.exportRule());
  on("export-all", "click", () => patternTools.exportAll());
  on("reset", "click", () => tools.reset());
  on("transform-go", "click", () => patternTools.transform());
  on("tab-gallery", "click", () => views.showGallery());
  on("rename", "click", () => patternTools.rename());
  on("delete", "click", () => patternTools.remove());
  on("download-pattern", "click", () => patternTools.downloadSelected());
  on("share", "click", async () => {
    const name = patterns.selected;
    if (!name) return;
    const link = shareLink(name, patterns.bytes(name));
    Object.assign($("share-link"), { value: link, hidden: false });
    $("share-link").select();
    try {
      await navigator.clipboard.writeText(link);
      status.done(`Copied a link to ${name}`);
    } catch {
      status.done(`A link to ${name} is below: copy it from there`);
    }
  });
  on("table-box", "toggle", () => $("table-box").open && patternTools.showTable());
  on("pattern-file", "change", (event) => patternTools.openPatterns([...event.target.files]).finally(() => (event.target.value = "")));
  on("rule-file", "change", (event) => tools.importRules([...event.target.files]).finally(() => (event.target.value = "")));
  on("picture-file", "change", (event) => {
    const [file] = event.target.files;
    if (file) tools.openPicture(file).finally(() => (event.target.value = ""));
  });
  on("scale", "change", () => screen.fit());
  on("aspect", "change", () => screen.fit());
  on("touch-right", "change", (event) => (screen.touchButton = event.target.checked ? 1 : 0));
  patterns.onChange((name) => {
    $("rename-name").value = name ?? "";
    $("transform-name").value = "";
    views.showSelected();
    $("share-link").hidden = true;
    if ($("table-box").open) patternTools.showTable();
  });
  on("pattern", "change", () => patterns.changed());
  document.addEventListener("dragover", (event) => event.preventDefault());
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    const files = [...event.dataTransfer.files];
    const wpt = files.filter((file) => /\.wpt$/i.test(file.name));
    if (wpt.length) patternTools.openPatterns(wpt);
    else if (files[0]) tools.openPicture(files[0]);
  });
}

start();
