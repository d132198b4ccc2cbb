// A plain static server for the site on the loopback interface, for a local
// try (make web-serve) and the page's browser tests: no special headers, as
// any static host serves it. Usage: node serve.mjs SITE_FOLDER [PORT]
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";

const kTypes = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm", ".wpt": "application/octet-stream",
};

export function serveSite(folder, port = 0) {
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const file = normalize(join(folder, path.endsWith("/") ? `${path}index.html` : path));
    if (!file.startsWith(normalize(folder))) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { "Content-Type": kTypes[extname(file)] ?? "application/octet-stream" }).end(body);
    } catch {
      response.writeHead(404).end("not found");
    }
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder, port = "8098"] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node serve.mjs SITE_FOLDER [PORT]");
    process.exit(2);
  }
  const server = await serveSite(folder, Number(port));
  console.log(`Velca's page: http://127.0.0.1:${server.address().port}/ (Ctrl-C ends)`);
}
