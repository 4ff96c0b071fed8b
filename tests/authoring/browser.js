// The published NAVO guide in a real browser: headless Chromium, driven over
// its DevTools pipe (no npm package needed). Card 1 must show, its screenshot
// be taken, and the keys must lead where the card text says: F1 to the card
// its link line names, Esc back, Tab forward, Return up, Home to card 1.
// The index page's search box must find, from file://, the cards navo
// --find finds, in its order, and keys typed into it must stay there.
// Usage: node browser.js CARD2HTML HYPERTEXT_DIR WORK_DIR [NAVO]
// Exit 0 passed, 1 failed, 77 skipped (no Chromium).
"use strict";
const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");

const [card2html, hypertexts, work, navo] = process.argv.slice(2);
const SKIP = 77;

function findChromium() {
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    for (const dir of (process.env.PATH || "").split(":")) {
      const p = path.join(dir, name);
      if (dir && fs.existsSync(p)) return p;
    }
  }
  return null;
}

// The link targets card n's own link lines give, read from the card text.
function linksInText(text, n) {
  const lines = text.split("\r\n");
  const at = lines.findIndex((l) => /^@\s*(\d+)/.exec(l) && Number(/^@\s*(\d+)/.exec(l)[1]) === n);
  const links = {};
  for (let i = at + 1; i < lines.length && !lines[i].startsWith("@"); i++) {
    if (!lines[i].startsWith(":")) continue;
    for (const m of lines[i].matchAll(/(F10|F[1-9]|R|A|B|S|D)=\s*(\d+)/g)) links[m[1]] = Number(m[2]);
  }
  return links;
}

class Cdp {
  constructor(child) {
    this.out = child.stdio[3];
    this.next = 1;
    this.pending = new Map();
    this.waiters = [];
    let buffer = "";
    child.stdio[4].on("data", (chunk) => {
      buffer += chunk.toString("utf8");
      let cut;
      while ((cut = buffer.indexOf("\0")) >= 0) {
        const message = JSON.parse(buffer.slice(0, cut));
        buffer = buffer.slice(cut + 1);
        if (message.id && this.pending.has(message.id)) {
          const { resolve, reject } = this.pending.get(message.id);
          this.pending.delete(message.id);
          if (message.error) reject(new Error(JSON.stringify(message.error)));
          else resolve(message.result);
        } else if (message.method) {
          this.waiters = this.waiters.filter((w) => !w(message));
        }
      }
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.out.write(JSON.stringify(message) + "\0");
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }
  event(method, sessionId) {
    return new Promise((resolve) =>
      this.waiters.push((m) => {
        if (m.method !== method || (sessionId && m.sessionId !== sessionId)) return false;
        resolve(m.params);
        return true;
      }));
  }
}

const KEYS = {
  F1: { key: "F1", code: "F1", windowsVirtualKeyCode: 112 },
  Escape: { key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 },
  Tab: { key: "Tab", code: "Tab", windowsVirtualKeyCode: 9 },
  Enter: { key: "Enter", code: "Enter", windowsVirtualKeyCode: 13 },
  Home: { key: "Home", code: "Home", windowsVirtualKeyCode: 36 },
  ArrowRight: { key: "ArrowRight", code: "ArrowRight", windowsVirtualKeyCode: 39 },
};

async function main() {
  const chromium = findChromium();
  if (!chromium) {
    console.log("no Chromium: skipped");
    return SKIP;
  }
  const site = path.join(work, "site");
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  execFileSync(card2html, [path.join(hypertexts, "NAVO"), site], { stdio: "inherit" });
  const text = fs.readFileSync(path.join(hypertexts, "NAVO.TXT"), "latin1");
  const first = linksInText(text, 1);

  // The sandbox stays on for ordinary users; Chromium refuses to start as
  // root with it, and CI runs as root.
  const asRoot = process.getuid?.() === 0;
  const child = spawn(chromium, [
    "--headless", ...(asRoot ? ["--no-sandbox"] : []), "--disable-gpu", "--no-first-run",
    "--hide-scrollbars", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--disable-quic", "--remote-debugging-pipe",
    "--user-data-dir=" + path.join(work, "profile"), "--window-size=900,720", "about:blank",
  ], { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
  let log = "";
  child.stderr.on("data", (d) => (log += d));
  const killer = setTimeout(() => {
    console.log("FAIL: the browser took too long\n" + log.slice(-2000));
    child.kill("SIGKILL");
    process.exit(1);
  }, 45000);

  const cdp = new Cdp(child);
  const failures = [];
  try {
    const { targetId } = await cdp.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await cdp.send("Target.attachToTarget", { targetId, flatten: true });
    const s = (method, params) => cdp.send(method, params, sessionId);
    await s("Page.enable");
    await s("Runtime.enable");
    const evaluate = async (expr) =>
      (await s("Runtime.evaluate", { expression: expr, returnByValue: true })).result.value;
    const here = async () => path.basename(await evaluate("location.pathname"));
    const expect = (what, got, want) => {
      const ok = got === want;
      console.log((ok ? "ok   " : "FAIL ") + what + ": " + got + (ok ? "" : " (wanted " + want + ")"));
      if (!ok) failures.push(what);
    };
    const press = async (name) => {
      const loaded = cdp.event("Page.frameNavigated", sessionId);
      const k = KEYS[name];
      await s("Input.dispatchKeyEvent", { type: "rawKeyDown", ...k });
      await s("Input.dispatchKeyEvent", { type: "keyUp", ...k });
      await Promise.race([loaded, new Promise((r) => setTimeout(r, 5000))]);
      await new Promise((r) => setTimeout(r, 100));
    };

    const loaded = cdp.event("Page.loadEventFired", sessionId);
    await s("Page.navigate", { url: "file://" + path.join(site, "card-1.html") });
    await loaded;
    expect("first page", await here(), "card-1.html");
    const screen = await evaluate("document.querySelector('pre.screen').textContent");
    expect("card 1 drawn in its frame", /╔═+╗/.test(screen) && /guida/.test(screen), true);
    const fixedPitch = await evaluate("getComputedStyle(document.querySelector('pre.screen')).fontFamily");
    expect("fixed-pitch font", /mono/i.test(fixedPitch), true);
    const shot = await s("Page.captureScreenshot", { format: "png" });
    const png = Buffer.from(shot.data, "base64");
    fs.writeFileSync(path.join(work, "card-1.png"), png);
    expect("screenshot is a PNG", png.subarray(1, 4).toString("latin1"), "PNG");

    await press("F1");
    expect("F1 leads to the card of F1=", await here(), "card-" + first.F1 + ".html");
    const second = linksInText(text, first.F1);
    await press("Escape");
    expect("Esc goes back", await here(), "card-1.html");
    await press("Tab");
    expect("Tab goes forward", await here(), "card-" + first.F1 + ".html");
    let card = first.F1;
    if (second.D) {
      await press("ArrowRight");
      expect("Right arrow leads to the card of D=", await here(), "card-" + second.D + ".html");
      card = second.D;
    }
    const third = linksInText(text, card);
    if (third.R) {
      await press("Enter");
      expect("Return leads to the card of R=", await here(), "card-" + third.R + ".html");
    }
    if ((await here()) === "card-1.html") await press("F1");
    await press("Home");
    expect("Home leads to card 1", await here(), "card-1.html");

    // The search box of the index page, against navo --find on the same text.
    const toIndex = cdp.event("Page.loadEventFired", sessionId);
    await s("Page.navigate", { url: "file://" + path.join(site, "index.html") });
    await toIndex;
    expect("the search box shows once its script runs", await evaluate("document.querySelector('form.search').hidden"), false);
    const typeInto = async (text) => {
      await evaluate("(() => { const b = document.getElementById('search'); b.focus(); b.select(); })()");
      await s("Input.insertText", { text });
    };
    const found = async () =>
      evaluate("[...document.querySelectorAll('#results a')].map(a => a.getAttribute('href')).join(' ')");
    const findLines = (words) => {
      let out = "";
      try {
        out = execFileSync(navo, ["--find", words, "NAVO"], { cwd: hypertexts, encoding: "utf8" });
      } catch (e) {
        out = "";  // status 1: nothing found
      }
      return out.split("\n").filter((l) => l).map((l) => "card-" + l.trim().split(/\s+/)[0] + ".html").join(" ");
    };
    if (navo) {
      for (const words of ["perche", "PERCHÉ", "indice scheda", "tasti"]) {
        await typeInto(words);
        const got = await found();
        expect("searching \"" + words + "\" finds what navo --find finds, in its order", got, findLines(words));
        expect("searching \"" + words + "\" finds something", got.length > 0, true);
      }
    }
    await typeInto("perché");
    const marks = await evaluate("[...document.querySelectorAll('#results mark')].map(m => m.textContent).join(' ')");
    expect("the words found are marked as written", /perché/.test(marks), true);
    const shotResults = await s("Page.captureScreenshot", { format: "png" });
    fs.writeFileSync(path.join(work, "search.png"), Buffer.from(shotResults.data, "base64"));
    await typeInto("zzzqqq");
    expect("no card holds it", await evaluate("document.querySelector('#results li.dead') !== null"), true);
    await typeInto("tasti");
    for (const key of ["Home", "Escape"]) {
      const k = KEYS[key];
      await s("Input.dispatchKeyEvent", { type: "rawKeyDown", ...k });
      await s("Input.dispatchKeyEvent", { type: "keyUp", ...k });
    }
    await new Promise((r) => setTimeout(r, 300));
    expect("Home and Esc typed in the box stay in the page", await here(), "index.html");
    await typeInto("tasti");  // Esc empties a search box
    const firstHit = await evaluate("document.querySelector('#results a').getAttribute('href')");
    await press("Enter");  // on the box: nothing to follow
    expect("Return in the box stays in the page", await here(), "index.html");
    const clicked = cdp.event("Page.frameNavigated", sessionId);
    await evaluate("document.querySelector('#results a').click()");
    await Promise.race([clicked, new Promise((r) => setTimeout(r, 5000))]);
    expect("a result leads to its card", await here(), firstHit);

    // Without the script the links are still links: click the F1 one.
    await s("Emulation.setScriptExecutionDisabled", { value: true });
    const again = cdp.event("Page.loadEventFired", sessionId);
    await s("Page.navigate", { url: "file://" + path.join(site, "card-1.html") });
    await again;
    const { root } = await s("DOM.getDocument");
    const { nodeId } = await s("DOM.querySelector", { nodeId: root.nodeId, selector: 'a[href="card-' + first.F1 + '.html"]' });
    const { model } = await s("DOM.getBoxModel", { nodeId });
    const x = (model.content[0] + model.content[4]) / 2, y = (model.content[1] + model.content[5]) / 2;
    const went = cdp.event("Page.frameNavigated", sessionId);
    for (const type of ["mousePressed", "mouseReleased"])
      await s("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount: 1 });
    const frame = (await Promise.race([went, new Promise((r) => setTimeout(() => r(null), 5000))]));
    expect("without the script, the F1 link is followed by a click",
      frame ? path.basename(new URL(frame.frame.url).pathname) : "no navigation", "card-" + first.F1 + ".html");

    // In a window 800 pixels wide (scroll bar included) every page fits:
    // nothing to scroll sideways.
    await s("Emulation.setDeviceMetricsOverride", { width: 800, height: 600, deviceScaleFactor: 1, mobile: false });
    for (const page of ["card-1.html", "index.html"]) {
      await s("Page.navigate", { url: "file://" + path.join(site, page) });
      for (let i = 0; i < 100; i++) {
        if ((await here()) === page && (await evaluate("document.readyState")) === "complete") break;
        await new Promise((r) => setTimeout(r, 50));
      }
      expect(page + " fits 800 pixels",
        await evaluate("document.documentElement.scrollWidth + ' of ' + window.innerWidth"), "800 of 800");
    }
  } catch (e) {
    console.log("FAIL: " + e.message);
    failures.push("driver");
  }
  clearTimeout(killer);
  child.kill();
  console.log(failures.length ? failures.length + " failed" : "all passed");
  return failures.length ? 1 : 0;
}

main().then((status) => process.exit(status));
