// The page's one status area: each result said in words, replacing whatever
// it said before, with its kind (done, busy, error) for its look. Every error
// the page meets ends up here, never only in the console.
const area = () => document.getElementById("status");

function say(kind, text) {
  const status = area();
  status.textContent = text;
  status.dataset.kind = kind;
}

export const done = (text) => say("done", text);
export const busy = (text) => say("busy", text);
export const failed = (text) => say("error", text);

// An error as its reason: an Error's message, or what was thrown.
export const reason = (error) => (error instanceof Error ? error.message : String(error));

// Errors nothing else caught, in the page's words.
export function catchStrays() {
  window.addEventListener("error", (event) => failed(`Something went wrong: ${event.message}`));
  window.addEventListener("unhandledrejection", (event) => failed(`Something went wrong: ${reason(event.reason)}`));
}
