// A static server for the site on the loopback interface, for a local try
// (make web-serve) and the page's browser tests. It serves only files inside
// the site folder (after links are resolved), only to requests addressed to
// the loopback names with its own port (so a page elsewhere that rebinds a
// DNS name to 127.0.0.1 is refused), and answers a malformed request with 400
// instead of falling over. Usage: node serve.mjs SITE_FOLDER [PORT]
import { createServer } from "node:http";
import { readFile, realpath, stat } from "node:fs/promises";
import { extname, isAbsolute, join, relative, sep } from "node:path";

const kTypes = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8", ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
  ".svg": "image/svg+xml", ".png": "image/png", ".wpt": "application/octet-stream",
};

const inside = (root, file) => {
  const path = relative(root, file);
  return path === "" || (!path.startsWith(`..${sep}`) && path !== ".." && !isAbsolute(path));
};

// The file a request path names inside the site, or a status to answer instead.
async function siteFile(root, requestUrl) {
  let path;
  try {
    path = decodeURIComponent(new URL(requestUrl, "http://127.0.0.1").pathname);
  } catch {
    return { status: 400 };
  }
  if (path.includes("\0")) return { status: 400 };
  const named = join(root, path.endsWith("/") ? `${path}index.html` : path);
  if (!inside(root, named)) return { status: 403 };
  let real;
  try {
    real = await realpath(named);
    if (!(await stat(real)).isFile()) return { status: 404 };
  } catch {
    return { status: 404 };
  }
  return inside(root, real) ? { file: real } : { status: 403 };
}

export async function serveSite(folder, port = 0) {
  const root = await realpath(folder);
  let hosts = [];
  const server = createServer(async (request, response) => {
    try {
      // One Host line, naming this server: a second one is what a proxy or a cache might go by instead.
      if ((request.headersDistinct.host ?? []).length > 1) {
        response.writeHead(400, { "Content-Type": "text/plain" }).end("more than one Host\n");
        return;
      }
      if (!hosts.includes(request.headers.host)) {
        response.writeHead(421, { "Content-Type": "text/plain" }).end("not this server's name\n");
        return;
      }
      if (request.method !== "GET" && request.method !== "HEAD") {
        response.writeHead(405, { Allow: "GET, HEAD" }).end();
        return;
      }
      const { status, file } = await siteFile(root, request.url);
      if (status) {
        response.writeHead(status, { "Content-Type": "text/plain" }).end(status === 404 ? "not found\n" : "refused\n");
        return;
      }
      const body = await readFile(file);
      response.writeHead(200, {
        "Content-Type": kTypes[extname(file)] ?? "application/octet-stream",
        "Content-Length": body.length, "Cache-Control": "no-cache", "X-Content-Type-Options": "nosniff",
      });
      response.end(request.method === "HEAD" ? undefined : body);
    } catch {
      if (!response.headersSent) response.writeHead(500);
      response.end();
    }
  });
  server.on("clientError", (error, socket) => {
    if (socket.writable) socket.end("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
    else socket.destroy();
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", resolve);
  });
  const bound = server.address().port;
  hosts = [`127.0.0.1:${bound}`, `localhost:${bound}`];
  return server;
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
