// The patterns shown as pictures, drawn in the worker by the module's own
// card (as `velca pattern sheet` draws them): the selected pattern's order
// as shades from black (first) to white (last) and the picture half erased,
// and the gallery, a card for every pattern, where a click selects one.
import * as status from "./status.mjs";

const kOrder = "/tmp/order.png", kDissolve = "/tmp/dissolve.png", kPicture = "/card/picture";
const pngUrl = (bytes) => URL.createObjectURL(new Blob([bytes], { type: "image/png" }));

export class PatternViews {
  constructor({ patterns, jobs, picture, order, dissolve, gallery, onPick }) {
    Object.assign(this, { patterns, jobs, picture, order, dissolve, gallery, onPick });
    this.shown = 0;  // the latest request, so an older answer is never shown over it
  }

  // The cards of `names` (each its order and half-erased pictures), or null when they were not drawn.
  async cards(names) {
    const picture = this.picture();
    const files = names.map((name) => [this.patterns.path(name), this.patterns.bytes(name)]);
    if (picture) files.push([kPicture, picture]);
    const answer = await this.jobs.run({
      files, machine: null,
      steps: names.map((name) => ({ call: "pattern_card", args: [name, picture ? kPicture : "", kOrder, kDissolve],
        output: [kOrder, kDissolve] })),
    });
    if (answer.stopped) return null;
    if (answer.status !== 0) {
      status.failed(`Could not draw the patterns: ${answer.message}`);
      return null;
    }
    return names.map((name, i) => ({ name, order: answer.outputs[2 * i], dissolve: answer.outputs[2 * i + 1] }));
  }

  async showSelected() {
    const name = this.patterns.selected;
    const request = ++this.shown;
    const cards = name ? await this.cards([name]) : [];
    if (request !== this.shown || !cards) return;
    for (const [image, bytes] of [[this.order, cards[0]?.order], [this.dissolve, cards[0]?.dissolve]]) {
      if (image.src) URL.revokeObjectURL(image.src);
      if (bytes) image.src = pngUrl(bytes);
      else image.removeAttribute("src");
      image.dataset.name = name ?? "";
    }
  }

  async showGallery() {
    const cards = await this.cards(this.patterns.names());
    if (!cards) return;
    for (const image of this.gallery.querySelectorAll("img")) URL.revokeObjectURL(image.src);
    this.gallery.replaceChildren(...cards.map(({ name, order, dissolve }) => {
      const card = document.createElement("button");
      card.className = "card";
      card.dataset.name = name;
      card.setAttribute("aria-pressed", String(name === this.patterns.selected));
      const label = document.createElement("span");
      label.textContent = name;
      const pictures = [order, dissolve].map((bytes, i) =>
        Object.assign(document.createElement("img"), { src: pngUrl(bytes), alt: i ? "half erased" : "order" }));
      card.append(label, ...pictures);
      card.addEventListener("click", () => this.onPick(name));
      return card;
    }));
  }
}
