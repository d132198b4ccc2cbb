// The emulated monitor on the page: the canvas the module draws on, scaled
// to fit the window (or a whole-number scale where one fits, for crisp
// pixels; 4:3 stretches the 400 lines to 480), the pointer (mouse, pen or
// touch) and the typed line queued for the machine, the input method's
// pre-edit text shown where the program's cursor stands, and the bell.
const kWidth = 640, kLines = 400;
const kMaxTextEvent = 16;  // characters a text event carries (the module takes 64 bytes of UTF-8)
const kRounding = 2;  // CSS pixels kept free, so that rounding never makes the page scroll

export class Screen {
  constructor({ canvas, keys, scale, aspect, events, eventKind }) {
    Object.assign(this, { canvas, keys, scale, aspect, events, eventKind });
    this.context = canvas.getContext("2d");
    this.firstFrameMs = null;
    this.draws = undefined;
    this.touchButton = 0;  // the button a touch presses (1: the right one, to take a number back)
    this.audio = null;
    this.recording = null;  // a WebM recording of the canvas, or none
  }

  // Each picture drawn, with the emulated time it shows; the first and the
  // last (wall and emulated seconds) are kept for the pacing figure.
  draw(pixels, width, height, emulatedSeconds) {
    this.context.putImageData(new ImageData(pixels, width, height), 0, 0);
    this.recording?.frame();
    const now = performance.now();
    if (this.firstFrameMs === null) this.firstFrameMs = now;
    this.draws = [this.draws?.[0] ?? [now / 1000, emulatedSeconds], [now / 1000, emulatedSeconds]];
  }

  // What the screen shows now, as RGBA bytes.
  pixels() {
    return this.context.getImageData(0, 0, kWidth, kLines).data;
  }

  bell() {
    try {
      this.audio = this.audio || new AudioContext();
      const tone = this.audio.createOscillator();
      tone.frequency.value = 2000;
      tone.connect(this.audio.destination);
      tone.start();
      tone.stop(this.audio.currentTime + 0.1);
    } catch {
      this.canvas.animate([{ filter: "invert(1)" }, { filter: "none" }], 100);
    }
  }

  // The program waits for a line with its cursor at (column, row): the typing
  // field goes there, so the input method composes in place, and takes the focus.
  inputSpot(column, row) {
    const box = this.canvas.getBoundingClientRect();
    const cellWidth = (8 * box.width) / kWidth, cellHeight = (16 * box.height) / kLines;
    Object.assign(this.keys.style, {
      left: `${this.canvas.offsetLeft + column * cellWidth}px`, top: `${this.canvas.offsetTop + row * cellHeight}px`,
      height: `${cellHeight}px`, fontSize: `${cellHeight * 0.8}px`,
    });
    this.keys.classList.add("waiting");
    this.keys.focus({ preventScroll: true });
  }

  endInput() {
    this.keys.classList.remove("waiting");
    this.keys.value = "";
  }

  // The largest scale at which the screen fits the room it is given, and the
  // scale shown: the chosen whole number where it fits, else that fit.
  fit() {
    const lines = this.aspect.checked ? 480 : kLines;
    const room = this.canvas.parentElement.getBoundingClientRect();
    const height = window.innerHeight - this.reservedHeight();
    const fitting = Math.max(0.25, Math.min(room.width / kWidth, height / lines));
    for (const option of this.scale.options) {
      option.disabled = option.value !== "fit" && Number(option.value) > fitting;
      option.title = option.disabled ? "too large for this window" : "";
    }
    const chosen = this.scale.value === "fit" || this.scale.selectedOptions[0]?.disabled ? fitting : Number(this.scale.value);
    this.canvas.style.width = `${Math.floor(kWidth * chosen)}px`;
    this.canvas.style.height = `${Math.floor(lines * chosen)}px`;
    return chosen;
  }

  // What stands above and below the screen in the first view: the page's
  // padding, the header, and the bar and status under the screen.
  reservedHeight() {
    const outer = (element) => {
      const style = getComputedStyle(element);
      return element.getBoundingClientRect().height + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
    };
    const body = getComputedStyle(document.body);
    let height = parseFloat(body.paddingTop) + parseFloat(body.paddingBottom) + outer(document.querySelector("header"));
    for (const element of this.canvas.closest("#stage").children) if (!element.contains(this.canvas)) height += outer(element);
    return height + kRounding;
  }

  // Pointer and keys into the queue the module takes while it waits.
  listen() {
    const { canvas, keys, events, eventKind: kind } = this;
    const queue = (type, event, button = 0) => {
      const box = canvas.getBoundingClientRect();
      events.push({
        kind: type, button,
        x: Math.floor(event.clientX - box.left), y: Math.floor(event.clientY - box.top),
        width: Math.round(box.width), height: Math.round(box.height),
      });
    };
    const buttonOf = (event) => {
      if (event.pointerType === "touch") return this.touchButton;
      return event.button === 2 || event.button === 5 ? 1 : event.button === 0 ? 0 : -1;
    };
    const pressed = new Map();  // pointer → the machine's button it holds
    canvas.addEventListener("pointerdown", (event) => {
      if (!event.isPrimary) return;
      const button = buttonOf(event);
      if (button < 0) return;
      event.preventDefault();
      canvas.setPointerCapture(event.pointerId);
      pressed.set(event.pointerId, button);
      queue(kind.move, event);
      queue(kind.button_down, event, button);
      if (keys.classList.contains("waiting")) keys.focus({ preventScroll: true });
    });
    canvas.addEventListener("pointermove", (event) => {
      if (!event.isPrimary) return;
      for (const point of event.getCoalescedEvents?.() ?? [event]) queue(kind.move, point);
    });
    const release = (event) => {
      if (!pressed.has(event.pointerId)) return;
      queue(kind.button_up, event, pressed.get(event.pointerId));
      pressed.delete(event.pointerId);
    };
    canvas.addEventListener("pointerup", release);
    canvas.addEventListener("pointercancel", release);
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());

    const sendText = (text) => {
      const characters = [...text];
      for (let i = 0; i < characters.length; i += kMaxTextEvent)
        events.push({ kind: kind.text, text: characters.slice(i, i + kMaxTextEvent).join("") });
    };
    keys.addEventListener("input", (event) => {
      if (event.isComposing) return;
      if (keys.value) sendText(keys.value);
      keys.value = "";
    });
    keys.addEventListener("compositionstart", () => keys.classList.add("composing"));
    keys.addEventListener("compositionend", () => {
      keys.classList.remove("composing");
      if (keys.value) sendText(keys.value);
      keys.value = "";
    });
    keys.addEventListener("keydown", (event) => {
      if (event.isComposing) return;
      if (event.key === "Backspace") events.push({ kind: kind.backspace });
      else if (event.key === "Enter") events.push({ kind: kind.enter });
      else if (event.key === "z" && event.ctrlKey) events.push({ kind: kind.end_of_input });
      else return;
      event.preventDefault();
    });
  }
}
