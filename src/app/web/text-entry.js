"use strict";
// The phone's keyboard for the game's painted text fields. A phone opens its keyboard only for a real
// input element that is focused inside the player's own tap, and its keyboard's words, corrections and
// compositions reach only such an element. So one input element is laid over the field being typed
// into: transparent (the game paints the field, its text and its caret), the field's size, its
// kind (a name, an e-mail address, a password) and its limit. What it holds goes to the game as it
// changes; Enter ("done" on the keyboard) ends the typing; a tap elsewhere ends it in the game, which
// then hides the element. While the keyboard is up and would cover the field, the page is lifted so
// that the field stays in sight.
(function () {
  const Module = window.Module;
  const canvas = Module.canvas;
  let input = null;
  let field = null;        // the field the element is laid over
  let confirmed = false;   // the game types into that field (not only a tap that may come to nothing)
  let provisional = 0, hideTimer = 0, blurring = false;
  let lift = 0;
  let fontLoaded = false;

  // The game's own font, from its packaged data, so that a tap inside the text puts the element's
  // caret where the game draws it.
  function loadFont() {
    if (fontLoaded || typeof FontFace !== "function" || !Module.FS) return;
    fontLoaded = true;
    try {
      const bytes = Module.FS.readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
      const face = new FontFace("IcefloeText", bytes);
      document.fonts.add(face);
      face.load().catch(function () {});
    } catch (e) {
      // The font is a nicety: the element keeps the page's own.
    }
  }

  function element() {
    if (input) return input;
    input = document.createElement("input");
    input.id = "text-entry";
    input.setAttribute("autocomplete", "off");
    input.setAttribute("autocorrect", "off");
    input.setAttribute("spellcheck", "false");
    input.setAttribute("enterkeyhint", "done");
    input.setAttribute("aria-label", "text");
    Object.assign(input.style, {
      position: "fixed", display: "none", margin: "0", border: "0", outline: "none", boxSizing: "border-box",
      background: "transparent", color: "transparent", caretColor: "transparent", zIndex: "2",
      padding: "0", fontFamily: "IcefloeText, 'DejaVu Sans', sans-serif", borderRadius: "0",
      webkitTapHighlightColor: "transparent", appearance: "none", webkitAppearance: "none",
    });
    const quiet = document.createElement("style");
    quiet.textContent = "#text-entry::selection { background: rgba(82, 184, 255, 0.35); color: transparent; }";
    document.head.appendChild(quiet);
    // The game's keys stay out of it while the element takes the typing (the game would take
    // Backspace, Tab and the arrows from it); the element's own keys end the typing.
    for (const kind of ["keydown", "keyup", "keypress"]) {
      input.addEventListener(kind, function (e) {
        e.stopPropagation();
        if (kind !== "keydown" || e.isComposing || !field) return;
        if (e.key === "Enter") { e.preventDefault(); end(1); }
        else if (e.key === "Tab") { e.preventDefault(); end(e.shiftKey ? 3 : 2); }
        else if (e.key === "Escape") { e.preventDefault(); end(0); }
        else setTimeout(report, 0);  // the caret moved by an arrow key, Home or End
      });
    }
    input.addEventListener("input", report);
    input.addEventListener("compositionupdate", function () { setTimeout(report, 0); });
    input.addEventListener("compositionend", report);
    input.addEventListener("select", report);
    input.addEventListener("pointerup", function () { setTimeout(report, 0); });
    input.addEventListener("blur", function () {
      // Leaving the element (the keyboard closed, another app, a click elsewhere) ends the typing;
      // a blur of the page's own making does not.
      if (field && !blurring) end(0);
    });
    document.body.appendChild(input);
    return input;
  }

  function caret() {
    // Inputs for e-mail addresses have no caret to read: it is then at the end.
    const at = input.selectionStart;
    return typeof at === "number" ? Array.from(input.value.slice(0, at)).length : -1;
  }

  function report() {
    if (!field || !Module._icefloe_entry_typed) return;
    Module.ccall("icefloe_entry_typed", null, ["string", "string", "number"], [field.id, input.value, caret()]);
  }

  function end(how) {
    if (!field) return;
    report();
    if (Module._icefloe_entry_end) Module.ccall("icefloe_entry_end", null, ["string", "number"], [field.id, how]);
    close();
  }

  function place() {
    if (!field) return;
    const box = canvas.getBoundingClientRect();
    const sx = box.width / Math.max(1, canvas.clientWidth || box.width);
    Object.assign(input.style, {
      left: box.left + field.x * sx + "px", top: box.top + field.y * sx + "px",
      width: field.width * sx + "px", height: field.height * sx + "px",
      paddingLeft: field.inset * sx + "px", paddingRight: field.inset * sx + "px",
      // 16 px at least: a phone zooms the page into a smaller focused field.
      fontSize: Math.max(16, field.font * sx) + "px", textAlign: field.align || "left",
    });
  }

  // The keyboard takes the lower part of the screen: lift the page so that the field shows above it.
  function keepInView() {
    const viewport = window.visualViewport;
    let need = 0;
    if (field && viewport) {
      const box = canvas.getBoundingClientRect();
      const top = box.top + lift + field.y, bottom = top + field.height;
      const margin = 8;
      const visibleTop = viewport.offsetTop, visibleBottom = viewport.offsetTop + viewport.height;
      if (bottom + margin > visibleBottom) need = Math.min(bottom + margin - visibleBottom, Math.max(0, top - visibleTop - margin));
    }
    if (need === lift) return;
    lift = need;
    canvas.style.transform = lift ? "translateY(" + -lift + "px)" : "";
    place();
  }

  function present(description) {
    element();
    loadFont();
    const same = field && field.id === description.id;
    field = description;
    if (!same) {
      input.type = description.type === "password" ? "password" : description.type === "email" ? "email" : "text";
      input.setAttribute("inputmode", description.type === "email" ? "email" : "text");
      input.setAttribute("autocapitalize", description.type === "text" ? "words" : "off");
      if (description.limit > 0) input.maxLength = description.limit; else input.removeAttribute("maxlength");
      input.value = description.text;
    }
    input.style.display = "block";
    place();
    if (document.activeElement !== input) input.focus({ preventScroll: true });
    if (!same) {
      const n = input.value.length;
      try { input.setSelectionRange(n, n); } catch (e) { /* e-mail inputs have no selection */ }
    }
    keepInView();
  }

  function close() {
    clearTimeout(provisional);
    clearTimeout(hideTimer);
    field = null;
    confirmed = false;
    if (!input) return;
    // What was typed is the game's by now; a password does not stay behind in the page.
    input.value = "";
    blurring = true;
    if (document.activeElement === input) input.blur();
    blurring = false;
    input.style.display = "none";
    keepInView();
  }

  // A tap that will start typing: the element is laid over the field and focused inside the tap, a frame
  // before the game itself sees the tap (and confirms it, or not).
  function pressed(e) {
    if (!window.icefloeRunning || !Module._icefloe_field_at) return;
    const at = e.changedTouches && e.changedTouches.length ? e.changedTouches[0] : e;
    if (at.target === input) return;
    const box = canvas.getBoundingClientRect();
    if (!box.width || !box.height) return;
    const x = (at.clientX - box.left) * canvas.width / box.width;
    const y = canvas.height - (at.clientY - box.top) * canvas.height / box.height;
    const text = Module.UTF8ToString(Module.ccall("icefloe_field_at", "number", ["number", "number"], [x, y]));
    if (!text) return;
    const description = JSON.parse(text);
    if (field && field.id === description.id && confirmed) { input.focus({ preventScroll: true }); return; }
    present(description);
    confirmed = false;
    clearTimeout(provisional);
    provisional = setTimeout(function () { if (!confirmed) close(); }, 1000);
  }
  for (const kind of ["touchend", "mouseup"]) window.addEventListener(kind, pressed, { capture: true });
  if (window.visualViewport) {
    window.visualViewport.addEventListener("resize", keepInView);
    window.visualViewport.addEventListener("scroll", keepInView);
  }
  window.addEventListener("resize", function () { place(); keepInView(); });

  Module.icefloeTextEntry = {
    // From the game, every time the field it types into changes place (or another field starts).
    show: function (description) {
      clearTimeout(provisional);
      clearTimeout(hideTimer);
      present(description);
      confirmed = true;
    },
    // From the game: the typing ended. Later in the same frame the game may go on in another field
    // (a tap from one to the next), so the element goes only if nothing follows.
    hide: function () {
      clearTimeout(hideTimer);
      hideTimer = setTimeout(close, 0);
    },
  };
})();
