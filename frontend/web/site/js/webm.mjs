// A WebM recording of the canvas through the browser's own encoder
// (MediaRecorder), where it has one: a frame each time the machine draws one.
const kTypes = ["video/webm;codecs=vp9", "video/webm;codecs=vp8", "video/webm"];

export const webmType = () => kTypes.find((type) => window.MediaRecorder?.isTypeSupported(type)) ?? null;

export class CanvasRecording {
  constructor(canvas) {
    this.stream = canvas.captureStream(0);
    [this.track] = this.stream.getVideoTracks();
    this.chunks = [];
    this.recorder = new MediaRecorder(this.stream, { mimeType: webmType(), videoBitsPerSecond: 8000000 });
    this.recorder.addEventListener("dataavailable", (event) => event.data.size && this.chunks.push(event.data));
    this.recorder.start();
  }

  frame() {
    this.track.requestFrame();
  }

  // The recording's bytes.
  finish() {
    return new Promise((resolve, reject) => {
      this.recorder.addEventListener("stop", async () => {
        this.track.stop();
        resolve(new Uint8Array(await new Blob(this.chunks, { type: "video/webm" }).arrayBuffer()));
      }, { once: true });
      this.recorder.addEventListener("error", (event) => reject(event.error), { once: true });
      this.recorder.stop();
    });
  }
}
