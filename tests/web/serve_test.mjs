// The static server as an attacker meets it: malformed and escaping paths,
// a foreign Host, other methods; it answers each and keeps serving.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, mkdirSync, writeFileSync, symlinkSync, rmSync } from "node:fs";
import { request } from "node:http";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serveSite } from "../../frontend/web/serve.mjs";

let folder, server, port;
before(async () => {
  folder = mkdtempSync(join(tmpdir(), "velca-serve-"));
  mkdirSync(join(folder, "site"));
  mkdirSync(join(folder, "site-private"));
  writeFileSync(join(folder, "site", "index.html"), "<p>site</p>");
  writeFileSync(join(folder, "site", "velca.wasm"), Buffer.from([0, 0x61, 0x73, 0x6d]));
  writeFileSync(join(folder, "site-private", "secret.txt"), "secret");
  symlinkSync(join(folder, "site-private", "secret.txt"), join(folder, "site", "link.txt"));
  server = await serveSite(join(folder, "site"), 0);
  port = server.address().port;
});
after(() => {
  server?.close();
  rmSync(folder, { recursive: true, force: true });
});

// One request with a raw path, as a client that does not clean it up sends it.
function get(path, { host = `127.0.0.1:${port}`, method = "GET" } = {}) {
  return new Promise((resolve, reject) => {
    const sent = request({ host: "127.0.0.1", port, path, method, headers: { Host: host } }, (response) => {
      let body = "";
      response.on("data", (chunk) => (body += chunk));
      response.on("end", () => resolve({ status: response.statusCode, type: response.headers["content-type"], body }));
    });
    sent.on("error", reject);
    sent.end();
  });
}

test("the site's files are served with their types", async () => {
  const page = await get("/");
  assert.equal(page.status, 200);
  assert.match(page.type, /^text\/html/);
  assert.equal((await get("/velca.wasm")).type, "application/wasm");
  assert.equal((await get("/index.html", { host: `localhost:${port}` })).status, 200);
  assert.equal((await get("/missing.js")).status, 404);
  assert.equal(server.address().address, "127.0.0.1");
});

test("malformed, escaping and foreign requests are refused and the server stays up", async () => {
  for (const [path, options, status] of [
    ["/%", {}, 400],
    ["/%E0%A4%A", {}, 400],
    ["/a%00b", {}, 400],
    ["/..%2fsite-private/secret.txt", {}, 403],
    ["/%2e%2e/site-private/secret.txt", {}, 404],
    ["/link.txt", {}, 403],
    ["/", { host: "evil.example" }, 421],
    ["/", { host: `127.0.0.1.evil.example:${port}` }, 421],
    ["/", { method: "POST" }, 405],
  ]) {
    const answer = await get(path, options);
    assert.equal(answer.status, status, `${options.method ?? "GET"} ${path} for ${options.host ?? "127.0.0.1"}`);
    assert.doesNotMatch(answer.body, /secret/);
  }
  const raw = (text) => new Promise((resolve) => {
    const socket = connect(port, "127.0.0.1", () => socket.write(text));
    let reply = "";
    socket.on("data", (chunk) => {
      reply += chunk;
      if (reply.includes("\r\n\r\n")) socket.end();
    });
    socket.on("close", () => resolve(reply));
  });
  assert.match(await raw("\x01\x02 nonsense\r\n\r\n"), /^HTTP\/1\.1 400/);
  // A second Host line after ours: the name a proxy or a cache may go by is not the one checked.
  assert.match(await raw(`GET / HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nHost: evil.example\r\n\r\n`), /^HTTP\/1\.1 400/);
  assert.equal((await get("/")).status, 200);
});
