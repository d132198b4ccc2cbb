// The page around the wasm module (velca.js): the canvas, the page's mouse and
// keyboard queued for the machine, the controls, downloads, and the machine
// and the user's patterns kept in the browser's storage between visits.
// Names are the page's text (UTF-8 to the module, which gives them to the
// programs in Shift JIS); in the module's file system a name is its UTF-8
// bytes, one character a byte.
"use strict";

const velca = {
  busy: false,
  firstFrameMs: null,
  lastPicture: null,   // the last picture opened, for previews
  madeName: null,      // the pattern the editor saved last
};
const $ = (id) => document.getElementById(id);
const kWorkFolder = "/velca";
const kStoredMachine = "velca.machine";
const kStoredPatterns = "velca.patterns";
const utf8 = new TextEncoder(), fromUtf8 = new TextDecoder("utf-8");

// Byte strings and bytes.
const bytesToByteString = (bytes) => Array.from(bytes, (b) => String.fromCharCode(b)).join("");
const byteStringToBytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));
const fileName = (name) => bytesToByteString(utf8.encode(name));         // a name in the file system
const nameOfFile = (file) => fromUtf8.decode(byteStringToBytes(file));   // and back
const toBase64 = (bytes) => btoa(bytesToByteString(bytes));
const fromBase64 = (text) => byteStringToBytes(atob(text));

// Calls a module function with text arguments as UTF-8 C strings.
function withCStrings(strings, call) {
  const pointers = strings.map((text) => {
    const bytes = utf8.encode(text);
    const pointer = Module._malloc(bytes.length + 1);
    Module.HEAPU8.set(bytes, pointer);
    Module.HEAPU8[pointer + bytes.length] = 0;
    return pointer;
  });
  const done = () => pointers.forEach((pointer) => Module._free(pointer));
  let result;
  try {
    result = call(...pointers);
  } catch (error) {
    done();
    throw error;
  }
  if (result instanceof Promise) return result.finally(done);
  done();
  return result;
}
const message = () => Module.UTF8ToString(Module._velca_page_message());
function report(status, what) {
  const text = status === 0 ? what : `${what}: ${message()}`;
  $("status").textContent = text;
  return status;
}

// The monitor.
// Each picture drawn, with the emulated time it shows; the last two are kept
// (wall and emulated seconds), for the pacing figure.
function draw(pixels, width, height, emulatedSeconds) {
  const context = $("screen").getContext("2d");
  context.putImageData(new ImageData(pixels, width, height), 0, 0);
  const now = performance.now();
  if (velca.firstFrameMs === null) velca.firstFrameMs = now;
  velca.draws = [velca.draws?.[0] ?? [now / 1000, emulatedSeconds], [now / 1000, emulatedSeconds]];
}
function applyLook() {
  const scale = Number($("scale").value);
  const canvas = $("screen");
  canvas.style.width = `${640 * scale}px`;
  canvas.style.height = `${($("aspect").checked ? 480 : 400) * scale}px`;
}
let audio = null;
function bell() {
  try {
    audio = audio || new AudioContext();
    const tone = audio.createOscillator();
    tone.frequency.value = 2000;
    tone.connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.1);
  } catch (error) {
    $("screen").animate([{ filter: "invert(1)" }, { filter: "none" }], 100);
  }
}
function inputSpot(column, row) {
  const canvas = $("screen");
  const box = canvas.getBoundingClientRect();
  const keys = $("keys");
  keys.style.left = `${window.scrollX + box.left + (column * 8 * box.width) / 640}px`;
  keys.style.top = `${window.scrollY + box.top + (row * 16 * box.height) / 400}px`;
  keys.focus();
}

// The page's input, queued for the machine; the module takes it when it waits.
const events = [];
function queueMouse(kind, event) {
  const box = $("screen").getBoundingClientRect();
  events.push({
    kind, button: event.button === 2 ? 1 : 0,
    x: Math.floor(event.clientX - box.left), y: Math.floor(event.clientY - box.top),
    width: Math.round(box.width), height: Math.round(box.height),
  });
}
function listenToInput() {
  const canvas = $("screen");
  canvas.addEventListener("mousemove", (event) => queueMouse(0, event));
  canvas.addEventListener("mousedown", (event) => {
    if (event.button === 0 || event.button === 2) queueMouse(1, event);
    event.preventDefault();
  });
  window.addEventListener("mouseup", (event) => {
    if (event.button === 0 || event.button === 2) queueMouse(2, event);
  });
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  const keys = $("keys");
  keys.addEventListener("input", (event) => {
    if (event.isComposing) return;
    if (keys.value) events.push({ kind: 3, text: keys.value });
    keys.value = "";
  });
  keys.addEventListener("compositionend", () => {
    if (keys.value) events.push({ kind: 3, text: keys.value });
    keys.value = "";
  });
  keys.addEventListener("keydown", (event) => {
    if (event.isComposing) return;
    if (event.key === "Backspace") events.push({ kind: 4 });
    else if (event.key === "Enter") events.push({ kind: 5 });
    else if (event.key === "z" && event.ctrlKey) events.push({ kind: 6 });
    else return;
    event.preventDefault();
  });
  canvas.addEventListener("click", () => keys.focus({ preventScroll: true }));
}

// Files in the module's working folder.
const patternFiles = () => Module.FS.readdir(kWorkFolder).filter((name) => name.endsWith(".wpt")).sort();
function fileStamps() {
  const stamps = new Map();
  for (const name of patternFiles()) {
    const stat = Module.FS.stat(`${kWorkFolder}/${name}`);
    stamps.set(name, `${stat.mtime.getTime()}/${stat.size}`);
  }
  return stamps;
}
function download(bytes, name, type) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
}
function downloadPattern(name) {
  download(Module.FS.readFile(`${kWorkFolder}/${fileName(name)}.wpt`), `${name}.wpt`, "application/octet-stream");
}
function fillPatternList(selected) {
  const list = $("pattern");
  const keep = selected ?? list.value;
  list.replaceChildren(...patternFiles().map((file) => {
    const option = document.createElement("option");
    option.value = nameOfFile(file.slice(0, -4));
    option.textContent = option.value;
    return option;
  }));
  if (keep !== undefined && [...list.options].some((option) => option.value === keep)) list.value = keep;
}

// The browser's storage: the machine, and the patterns that are not the bundled ones as they came.
function persist() {
  try {
    const size = Module._malloc(4);
    const bytes = Module._velca_page_save(size);
    const length = Module.HEAP32[size >> 2];
    Module._free(size);
    localStorage.setItem(kStoredMachine, toBase64(Module.HEAPU8.subarray(bytes, bytes + length)));
    const patterns = {};
    for (const file of patternFiles()) {
      const content = Module.FS.readFile(`${kWorkFolder}/${file}`);
      const bundled = `/bundled/${file}`;
      if (Module.FS.analyzePath(bundled).exists && toBase64(Module.FS.readFile(bundled)) === toBase64(content)) continue;
      patterns[file] = toBase64(content);
    }
    localStorage.setItem(kStoredPatterns, JSON.stringify(patterns));
  } catch (error) {
    $("status").textContent = `cannot keep the machine in this browser: ${error.message}`;
  }
}
function restore() {
  for (const file of Module.FS.readdir("/bundled")) {
    if (file.endsWith(".wpt")) Module.FS.writeFile(`${kWorkFolder}/${file}`, Module.FS.readFile(`/bundled/${file}`));
  }
  const patterns = JSON.parse(localStorage.getItem(kStoredPatterns) || "{}");
  for (const [file, content] of Object.entries(patterns)) Module.FS.writeFile(`${kWorkFolder}/${file}`, fromBase64(content));
  const machine = localStorage.getItem(kStoredMachine);
  if (machine) {
    const bytes = fromBase64(machine);
    const pointer = Module._malloc(bytes.length);
    Module.HEAPU8.set(bytes, pointer);
    const status = Module._velca_page_load(pointer, bytes.length);
    Module._free(pointer);
    if (status !== 0) report(status, "the kept machine was not usable; a fresh one is booted");
  }
}

// Runs one program; the controls wait until it has ended.
async function runProgram(program, tail, recordPath = "") {
  if (velca.busy) return null;
  velca.busy = true;
  document.querySelectorAll("#controls button, #controls input, #controls select").forEach((c) => (c.disabled = true));
  $("stop").disabled = false;
  $("status").textContent = `${program} runs…`;
  events.length = 0;
  let status;
  try {
    status = await withCStrings([program, tail, recordPath], (p, t, r) =>
      Module.ccall("velca_page_run", "number", ["number", "number", "number", "number"], [p, t, 1, r], { async: true }));
  } catch (error) {
    $("status").textContent = `the machine failed: ${error.message}; reload the page`;
    throw error;
  } finally {
    velca.busy = false;
    document.querySelectorAll("#controls button, #controls input, #controls select").forEach((c) => (c.disabled = false));
    $("stop").disabled = true;
  }
  const stopped = message();
  $("status").textContent = `${program} ended with ${status}${stopped ? ` (${stopped})` : ""}`;
  persist();
  return status;
}

async function play() {
  const name = $("pattern").value;
  if (name === undefined || name === "") return;
  const wait = String(Math.max(0, Math.min(9, Number($("wait").value) | 0)));
  const record = $("record").checked ? "/tmp/run.gif" : "";
  const status = await runProgram("wipeplay", `${name} ${wait}`, record);
  if (record && Module.FS.analyzePath(record).exists) {
    download(Module.FS.readFile(record), `${name}.gif`, "image/gif");
    Module.FS.unlink(record);
  }
  return status;
}

async function make() {
  const before = fileStamps();
  const status = await runProgram("wipemake", $("make-name").value.trim());
  const after = fileStamps();
  const saved = [...after.keys()].filter((file) => before.get(file) !== after.get(file));
  fillPatternList();
  if (saved.length === 1) {
    velca.madeName = nameOfFile(saved[0].slice(0, -4));
    fillPatternList(velca.madeName);
    downloadPattern(velca.madeName);
  }
  return status;
}

async function openPatterns(files) {
  for (const file of files) {
    const name = file.name.replace(/\..*$/, "");  // the pattern-file name rule cuts at the first "."
    Module.FS.writeFile(`${kWorkFolder}/${fileName(name)}.wpt`, new Uint8Array(await file.arrayBuffer()));
    fillPatternList(name);
  }
  persist();
}

// Pictures: the file's bytes go to the module as they are, and its picture
// gate tells the format, checks the size and decodes: the browser decodes
// nothing. False, with the module's message, for a file larger than any
// picture (refused before it is read).
async function handPicture(name, blob) {
  const room = (size) => withCStrings([name], (n) => Module._velca_page_picture_bytes(n, size));
  if (!room(blob.size)) return false;
  const bytes = new Uint8Array(await blob.arrayBuffer());
  Module.HEAPU8.set(bytes, room(bytes.length));
  return true;
}
async function openPicture(file) {
  const status = (await handPicture(file.name, file))
    ? Module._velca_page_picture(Number($("picture-mode").value), Number($("picture-fit").value),
                                 $("picture-dither").checked ? 1 : 0, Number($("picture-aspect").value))
    : 1;
  report(status, status === 0 ? file.name : "picture");
  if (status === 0) {
    velca.lastPicture = file;
    persist();
  }
  return status;
}

// The pattern tools.
function generate() {
  const name = $("new-name").value.trim();
  const status = withCStrings([$("kind").value, name], (kind, n) =>
    Module._velca_page_pattern_new(kind, Number($("seed").value), $("reverse").checked ? 1 : 0, n));
  report(status, `${$("kind").value} saved as ${name}`);
  fillPatternList(name);
  persist();
  return status;
}
function showTable() {
  const name = $("pattern").value;
  const text = Module.UTF8ToString(withCStrings([name], (n) => Module._velca_page_pattern_table(n)));
  $("table-view").textContent = text || message();
}
function exportRule() {
  const name = $("pattern").value;
  const size = /^(\d+)x(\d+)$/.exec($("rule-size").value.trim());
  if (!size) return report(1, `size '${$("rule-size").value}' is not WIDTHxHEIGHT`);
  const tool = $("tool").value;
  const status = withCStrings([name, tool, "/tmp/rule.png"], (n, t, out) =>
    Module._velca_page_rule_export(n, t, Number(size[1]), Number(size[2]), out));
  if (report(status, "rule image") === 0) {
    download(Module.FS.readFile("/tmp/rule.png"), `${name}-${tool}.png`, "image/png");
    Module.FS.unlink("/tmp/rule.png");
  }
  return status;
}
async function importRule(file) {
  const name = $("new-name").value.trim() || file.name.replace(/\..*$/, "");
  const status = (await handPicture(file.name, file))
    ? withCStrings([$("tool").value, name], (t, n) => Module._velca_page_rule_import(t, n))
    : 1;
  report(status, `${file.name} imported as ${name}`);
  fillPatternList(name);
  persist();
  return status;
}
async function preview() {
  const name = $("pattern").value;
  const wait = Math.max(0, Math.min(9, Number($("wait").value) | 0));
  const picture = velca.lastPicture && (await handPicture(velca.lastPicture.name, velca.lastPicture)) ? 1 : 0;
  const status = withCStrings([name, "/tmp/preview.gif"], (n, out) =>
    Module._velca_page_preview(n, wait, Number($("picture-mode").value), picture, out));
  if (report(status, "preview") === 0) {
    const gif = Module.FS.readFile("/tmp/preview.gif");
    $("preview-view").src = URL.createObjectURL(new Blob([gif], { type: "image/gif" }));
    download(gif, `${name}-preview.gif`, "image/gif");
    Module.FS.unlink("/tmp/preview.gif");
  }
  return status;
}
function reset() {
  Module._velca_page_reset(Number($("boot-mode").value));
  Module._velca_page_draw();
  report(0, "a freshly booted machine");
  persist();
}

function wireControls() {
  for (const kind of ["bayer", "random", "spiral", "rows", "columns", "diagonal", "circle"]) {
    const option = document.createElement("option");
    option.textContent = kind;
    $("kind").appendChild(option);
  }
  $("scale").addEventListener("change", applyLook);
  $("aspect").addEventListener("change", applyLook);
  $("play").addEventListener("click", play);
  $("make").addEventListener("click", make);
  $("stop").addEventListener("click", () => events.push({ kind: 7 }));
  $("download-pattern").addEventListener("click", () => $("pattern").value && downloadPattern($("pattern").value));
  $("pattern-file").addEventListener("change", (event) => openPatterns(event.target.files));
  $("picture-file").addEventListener("change", (event) => event.target.files[0] && openPicture(event.target.files[0]));
  $("generate").addEventListener("click", generate);
  $("table").addEventListener("click", showTable);
  $("export").addEventListener("click", exportRule);
  $("rule-file").addEventListener("change", (event) => event.target.files[0] && importRule(event.target.files[0]));
  $("preview").addEventListener("click", preview);
  $("reset").addEventListener("click", reset);
  document.addEventListener("dragover", (event) => event.preventDefault());
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    const files = [...event.dataTransfer.files];
    const patterns = files.filter((file) => file.name.toLowerCase().endsWith(".wpt"));
    if (patterns.length) openPatterns(patterns);
    else if (files[0] && !velca.busy) openPicture(files[0]);
  });
}

var Module = {
  velcaEvents: events,
  velcaDraw: draw,
  velcaBell: bell,
  velcaInputSpot: inputSpot,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized() {
    Module.FS.mkdir(kWorkFolder);
    Module.FS.chdir(kWorkFolder);
    restore();
    applyLook();
    Module._velca_page_draw();
    wireControls();
    listenToInput();
    fillPatternList("random");
    document.body.dataset.ready = "true";
  },
};
velca.page = { play, make, generate, preview, exportRule, openPicture, reset };
