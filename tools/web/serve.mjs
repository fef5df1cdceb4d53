// Serves the web build's page (build-web/) for a local look, on 127.0.0.1 unless told otherwise.
//   node tools/web/serve.mjs --root build-web [--port 8080] [--host 0.0.0.0] [--https]
// Files go out compressed when the browser accepts it, with a validator, as a static host would send
// them. With --https a self-signed certificate (made once with openssl, in the web build's cache
// folder) lets a phone on the local network use its motion sensor, which browsers give only to
// secure pages.
// --port 0 picks a free port; the first line printed is the page's address.
import { createServer as createHttp } from "node:http";
import { createServer as createHttps } from "node:https";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, statSync } from "node:fs";
import { homedir } from "node:os";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";

const args = process.argv.slice(2);
// A later option wins over an earlier one (a test server asks again for the port it had).
function option(name, fallback) {
  const i = args.lastIndexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
}
const root = resolve(option("--root", "build-web"));
const host = option("--host", "127.0.0.1");
const port = Number(option("--port", "8080"));
const https = args.includes("--https");
if (!existsSync(join(root, "index.html"))) {
  console.error(`serve: ${root} holds no page: run make web first`);
  process.exit(1);
}

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".svg": "image/svg+xml", ".png": "image/png", ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};
const compressed = new Map();  // path -> { mtime, body }

function handler(request, response) {
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, "http://x").pathname);
  } catch {
    response.writeHead(400).end();
    return;
  }
  if (path.endsWith("/")) path += "index.html";
  const file = normalize(join(root, path));
  const type = types[extname(file)];
  if (!file.startsWith(root + sep) || !type || !existsSync(file) || !statSync(file).isFile()) {
    response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    return;
  }
  // Every use asks again (no-cache), and an unchanged file is answered with "not modified": the
  // service worker's copies of a page just loaded cost no second download.
  const stat = statSync(file);
  const headers = { "Content-Type": type, "Cache-Control": "no-cache", ETag: `W/"${stat.size}-${stat.mtimeMs}"` };
  if (request.headers["if-none-match"] === headers.ETag) {
    response.writeHead(304, headers).end();
    return;
  }
  let body = readFileSync(file);
  if (/\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
    const mtime = stat.mtimeMs;
    let entry = compressed.get(file);
    if (!entry || entry.mtime !== mtime) compressed.set(file, (entry = { mtime, body: gzipSync(body, { level: 9 }) }));
    body = entry.body;
    headers["Content-Encoding"] = "gzip";
  }
  headers["Content-Length"] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === "HEAD" ? undefined : body);
}

function certificate() {
  const dir = join(process.env.ICEFLOE_WEB_CACHE || join(process.env.XDG_CACHE_HOME || join(homedir(), ".cache"), "icefloe-web"), "tls");
  const key = join(dir, "key.pem"), cert = join(dir, "cert.pem");
  if (!existsSync(key) || !existsSync(cert)) {
    mkdirSync(dir, { recursive: true });
    execFileSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "825", "-subj", "/CN=Icefloe local",
                             "-keyout", key, "-out", cert], { stdio: "ignore" });
  }
  return { key: readFileSync(key), cert: readFileSync(cert) };
}

const server = https ? createHttps(certificate(), handler) : createHttp(handler);
server.listen(port, host, () => {
  const { port: actual } = server.address();
  console.log(`${https ? "https" : "http"}://${host}:${actual}/`);
  if (host === "0.0.0.0") console.log("(on a phone: this machine's address on the local network, same port)");
});
for (const signal of ["SIGINT", "SIGTERM"]) process.on(signal, () => server.close(() => process.exit(0)));
