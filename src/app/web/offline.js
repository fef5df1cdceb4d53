"use strict";
// Offline play: the service worker (service-worker.js) keeps this build's files. Where the browser
// has no service workers (http on a local network address, an old browser) the page runs as it did.
//
// A new build's worker waits until a page has all of its own files, then takes over: a page that is
// still loading would otherwise get the rest of its files from the other build. A page that came from
// the old build although the new one was already in waits for its files, hands over and loads again;
// so does one whose worker changed while it was loading (another tab handed over).
(function () {
  const container = navigator.serviceWorker;
  if (!container || !window.Module) return;
  const controlled = !!container.controller;
  let loaded = false, stale = false, reloading = false;

  function handOver(worker) {
    if (loaded && worker.state === "installed") worker.postMessage("take-over");
  }
  function watch(registration) {
    function follow(worker) {
      if (!worker) return;
      handOver(worker);
      worker.addEventListener("statechange", function () { handOver(worker); });
    }
    follow(registration.installing);
    follow(registration.waiting);
    registration.addEventListener("updatefound", function () { follow(registration.installing); });
  }
  container.addEventListener("controllerchange", function () {
    if (controlled && (!loaded || stale) && !reloading) {
      reloading = true;
      location.reload();
    }
  });
  if (controlled) {
    container.getRegistration().then(function (registration) {
      if (registration && registration.waiting && !loaded) stale = true;
    }).catch(function () {});
  }

  // The game's files are all in once its runtime has started; only then is the worker registered, so
  // that its copies do not compete with the page's own loading on the first visit.
  function filesLoaded() {
    loaded = true;
    container.register("service-worker.js", { scope: "./" }).then(watch).catch(function (err) {
      console.warn("icefloe: no offline play:", err && err.message ? err.message : err);
    });
  }
  const postRun = window.Module.postRun;
  window.Module.postRun = [].concat(postRun || [], filesLoaded);
})();
