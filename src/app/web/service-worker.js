"use strict";
// Keeps one build of the page (its files, listed below by the build) for offline play. The cache is
// named after the build: the hash of the files' contents, so a new build brings a new worker, which
// fills a cache of its own, takes over when the pages that run the old one let it (offline.js) and
// throws the old cache away. The game's data folder lives in IndexedDB and is never touched here.
const build = "@ICEFLOE_BUILD@";
const files = [@ICEFLOE_FILES@];
const prefix = "icefloe-";
const cacheName = prefix + build.slice(0, 16);

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
const sha256 = async (bytes) => hex(await crypto.subtle.digest("SHA-256", bytes));

// All the files or none, and only those of this build: a server halfway through taking a new build
// up would otherwise leave a mix in the cache (a .js that does not fit its .wasm or .data).
async function fill() {
  const responses = await Promise.all(files.map(async (name) => {
    const response = await fetch(new Request(name, { cache: "no-cache" }));
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    return response;
  }));
  const lines = await Promise.all(responses.map(async (r, i) => `${await sha256(await r.clone().arrayBuffer())}  ${files[i]}\n`));
  const served = await sha256(new TextEncoder().encode(lines.join("")));
  if (served !== build) throw new Error(`the server holds another build (${served.slice(0, 16)}) than this worker's`);
  const cache = await caches.open(cacheName);
  try {
    await Promise.all(responses.map((r, i) => cache.put(files[i], r)));
  } catch (e) {
    await caches.delete(cacheName);
    throw e;
  }
}

self.addEventListener("install", (event) => event.waitUntil(fill()));

self.addEventListener("activate", (event) => event.waitUntil((async () => {
  for (const name of await caches.keys()) {
    if (name.startsWith(prefix) && name !== cacheName) await caches.delete(name);
  }
  await self.clients.claim();
})()));

// A page tells a waiting worker to take over once it has all of its own files.
self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

const scope = new URL(self.registration.scope);
self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  // The page's address carries the options of a run (?scene=N): every address of the folder is the page.
  let name = url.pathname.slice(scope.pathname.length);
  if (name === "" && request.mode === "navigate") name = "index.html";
  if (!files.includes(name)) return;
  event.respondWith(caches.match(name, { cacheName }).then((hit) => hit || fetch(request)));
});
