#!/usr/bin/env python3
"""Plays the browser build in headless Chromium through chromedriver (W3C WebDriver and
Chromium's DevTools commands over HTTP on 127.0.0.1, no client library).

On a 19.5:9 phone, by touch: the hall fills the screen down to its last row; fingers work the
developer panel and do not reach the hall under it; a tap starts a match and a finger drags
the joystick; a hidden tab stops the game's clock and a shown one lets it go on; the match
plays to its results (on a page clock run six times as fast); the skin and map lists open
and close; the quit prompt opens and goes; a page hidden and then closed shows the offline
reward when it is opened two hours later. Meanwhile, in other browsers: seeded rounds
(?matches=1&seed=S), each on a fresh store, print the desktop build's lines and a reload
keeps the gold a round paid; the hall in a landscape desktop window and on a 9:16 phone
reaches the bottom; the engine's HTTP interface answers as it should against a server here
(tests/web/page/HttpProbe.cpp).

Screenshots go to OUT. Usage: browser.py PAGE_FOLDER OUT_FOLDER --probe PROBE_FOLDER
--desktop SKIFFS [--seeds 1,2,3,4,5]"""
import base64
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# The page's clocks, set before its own script runs: performance.now (the game's clock) runs
# at a rate the test sets, and Date.now follows it, shifted by what sessionStorage holds
# (it lasts over a reload).
CLOCK = """(() => {
  const perf = performance.now.bind(performance), date = Date.now;
  let realAt = perf(), virtualAt = realAt, rate = 1;
  const now = () => virtualAt + (perf() - realAt) * rate;
  const shift = Number(sessionStorage.getItem('skiffsDateShift') || 0);
  performance.now = now;
  Date.now = () => date() + (now() - perf()) + shift;
  window.skiffsClock = { rate(r) { virtualAt = now(); realAt = perf(); rate = r; } };
})();"""

# A tab the browser reports hidden (and then shown again) while it goes on calling frames,
# so that only the game's own pause can stop its clock.
HIDE = """Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
document.dispatchEvent(new Event('visibilitychange'));"""
SHOW = """delete document.hidden; delete document.visibilityState;
document.dispatchEvent(new Event('visibilitychange'));"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_port(port, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        try:
            socket.create_connection(("127.0.0.1", port), 0.5).close()
            return
        except OSError:
            time.sleep(0.1)
    raise RuntimeError(f"nothing listens on 127.0.0.1:{port}")


class Driver:
    def __init__(self, port):
        self.base = f"http://127.0.0.1:{port}"
        self.session = None
        self.profile = tempfile.mkdtemp(prefix="skiffs-chromium-")

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(req, timeout=120) as r:
            return json.loads(r.read() or b"{}").get("value")

    def start(self, phone=(390, 844)):
        """A phone held upright of that screen size (touch, pixel ratio 1), or with None a
        desktop window of 1280x800."""
        args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--autoplay-policy=no-user-gesture-required", f"--user-data-dir={self.profile}"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        options = {"binary": "/usr/bin/chromium", "args": args}
        if phone:
            options["mobileEmulation"] = {"deviceMetrics": {"width": phone[0], "height": phone[1], "pixelRatio": 1,
                                                            "touch": True}}
        else:
            args.append("--window-size=1280,800")
        caps = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome", "goog:loggingPrefs": {"browser": "ALL"}, "goog:chromeOptions": options}}}
        self.session = self.call("POST", "/session", caps)["sessionId"]
        self.cdp("Page.addScriptToEvaluateOnNewDocument", source=CLOCK)

    def s(self, path):
        return f"/session/{self.session}{path}"

    def cdp(self, cmd, **params):
        return self.call("POST", self.s("/goog/cdp/execute"), {"cmd": cmd, "params": params})

    def go(self, url):
        self.call("POST", self.s("/url"), {"url": url})

    def js(self, script, *args):
        return self.call("POST", self.s("/execute/sync"), {"script": script, "args": list(args)})

    def logs(self):
        return self.call("POST", self.s("/se/log"), {"type": "browser"}) or []

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.call("GET", self.s("/screenshot"))))
        return path

    def touch(self, points, pause_ms=16):
        """A finger down at the first point, moved through the rest, then lifted."""
        x, y = points[0]
        acts = [{"type": "pointerMove", "duration": 0, "x": int(x), "y": int(y)}, {"type": "pointerDown", "button": 0}]
        for x, y in points[1:]:
            acts.append({"type": "pointerMove", "duration": pause_ms, "x": int(x), "y": int(y)})
        acts.append({"type": "pause", "duration": 100})
        acts.append({"type": "pointerUp", "button": 0})
        self.call("POST", self.s("/actions"), {"actions": [
            {"type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"}, "actions": acts}]})

    def key(self, value):
        self.call("POST", self.s("/actions"), {"actions": [{"type": "key", "id": "keys", "actions": [
            {"type": "keyDown", "value": value}, {"type": "pause", "duration": 100}, {"type": "keyUp", "value": value}]}]})

    def quit(self):
        if self.session:
            try:
                self.call("DELETE", self.s(""))
            except Exception:
                pass
        shutil.rmtree(self.profile, ignore_errors=True)


# --- pictures -------------------------------------------------------------------------

def png_pixels(path):
    """Width, height and rows of RGB triples of an 8-bit RGB or RGBA PNG (the screenshots')."""
    data = open(path, "rb").read()
    pos, idat, w, h, kind = 8, b"", 0, 0, 0
    while pos < len(data):
        n = int.from_bytes(data[pos:pos + 4], "big")
        tag, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        if tag == b"IHDR":
            w, h, depth, kind = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big"), body[8], body[9]
            assert depth == 8 and kind in (2, 6) and body[12] == 0, "unexpected PNG format"
        elif tag == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 3 if kind == 2 else 4
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = line
    return w, h, rows


def region_difference(path_a, path_b, box):
    """Mean absolute difference per channel (0-255) of two screenshots inside box (x0, y0, x1, y1)."""
    (_, _, a), (_, _, b) = png_pixels(path_a), png_pixels(path_b)
    x0, y0, x1, y1 = (int(v) for v in box)
    total = sum(abs(p - q) for y in range(y0, y1) for pa, pb in zip(a[y][x0:x1], b[y][x0:x1]) for p, q in zip(pa, pb))
    return total / (3 * (x1 - x0) * (y1 - y0))


def colours(path, box):
    """How many coarse colours (5 bits a channel) a screenshot has inside box: a blank or
    flat picture has a handful."""
    _, _, rows = png_pixels(path)
    x0, y0, x1, y1 = (int(v) for v in box)
    return len({(r >> 3, g >> 3, b >> 3) for row in rows[y0:y1:2] for r, g, b in row[x0:x1:2]})


def lowest_purple_row(path, box):
    """The lowest screen row inside box holding the 30-escort button's purple, or None."""
    _, _, rows = png_pixels(path)
    x0, y0, x1, y1 = (int(v) for v in box)
    for y in range(y1 - 1, y0 - 1, -1):
        if sum(1 for r, g, b in rows[y][x0:x1] if 110 < r < 190 and g < 120 and b > 190) > (x1 - x0) // 10:
            return y
    return None


# --- places on the canvas -------------------------------------------------------------

class Canvas:
    """Screen points from the game's logical pixels: 720 wide and as tall as the canvas's
    shape makes them."""

    def __init__(self, d):
        self.x, self.y, self.w, self.h = d.js(
            "const r = document.getElementById('canvas').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];")
        self.scale = self.w / 720
        self.box = (self.x, self.y, self.x + self.w, self.y + self.h)

    def centre(self, x, y):  # from the middle, y up
        return self.x + self.w / 2 + x * self.scale, self.y + self.h / 2 - y * self.scale

    def from_top(self, x, y):  # x from the middle, y down from the top edge
        return self.x + self.w / 2 + x * self.scale, self.y + y * self.scale

    def from_bottom(self, x, y):  # x from the middle, y up from the bottom edge
        return self.x + self.w / 2 + x * self.scale, self.y + self.h - y * self.scale

    def panel(self, x, y):  # the developer panel's places: from the top left
        return self.x + x * self.scale, self.y + y * self.scale

    def rect(self, a, b):
        return (min(a[0], b[0]), min(a[1], b[1]), max(a[0], b[0]), max(a[1], b[1]))


def printed(d):
    """What the page printed on its console since the last call, line by line."""
    lines = []
    for entry in d.logs():
        text = entry.get("message", "")
        if entry.get("level") != "SEVERE" and '"' in text:
            try:
                lines.append(json.loads(text[text.index('"'):]))
            except ValueError:
                pass
    return lines


def console_errors(d):
    # The page asks for no icon: that one miss is the browser's, not the game's.
    return [e["message"] for e in d.logs() if e.get("level") == "SEVERE" and "favicon" not in e["message"]]


def wait_ready(d, seconds=30):
    end = time.time() + seconds
    while time.time() < end and not d.js("return !!window.skiffsReady;"):
        time.sleep(0.05)


# --- the phone, by touch ----------------------------------------------------------------

class Play:
    def __init__(self, d, url, out, failures):
        self.d, self.url, self.out, self.failures = d, url, out, failures

    def shot(self, name):
        return self.d.screenshot(os.path.join(self.out, name + ".png"))

    def fail(self, text):
        self.failures.append(text)

    def shows(self, name, hall, what):
        """A screen drawn over the hall: a picture of its own, neither blank nor the hall."""
        path = self.shot(name)
        c = Canvas(self.d)
        if colours(path, c.box) < 40:
            self.fail(f"{what}: the screen is blank")
        elif region_difference(hall, path, c.box) < 6:
            self.fail(f"{what}: the screen still shows the hall")
        return path


    def run(self, start_side):
        d = self.d
        t0 = time.time()
        d.go(self.url)
        wait_ready(d)
        ready = time.time() - t0
        c = Canvas(d)
        start = c.from_bottom(0, 175)
        # The hall is there once its start button is drawn (green).
        while time.time() - t0 < 30:
            _, _, rows = png_pixels(self.shot("hall"))
            r, g, b = rows[int(start[1])][int(start[0])]
            if g > r + 60 and g > b + 60:
                break
            time.sleep(0.1)
        print(f"browser: runtime ready {ready:.2f} s, the hall drawn {time.time() - t0:.2f} s after the page was asked for")
        time.sleep(1)
        hall = self.shot("hall")
        hall_to_bottom(d, hall, "phone 19.5:9", self.failures)
        self.panel(c, hall)
        hall = self.shot("hall")

        d.touch([start])
        time.sleep(3)
        match = self.shot("match-start")
        if region_difference(hall, match, c.box) < 6:
            self.fail("the tap on the start button changed nothing")
        cx, cy = c.centre(0, -320)
        d.touch([(cx, cy)] + [(cx + 8 * i, cy - 6 * i) for i in range(1, 15)] + [(cx + 112, cy - 84)] * 30, pause_ms=30)
        time.sleep(1)
        if region_difference(match, self.shot("match-later"), c.box) < 1:
            self.fail("the match did not move")
        fps = d.js("return new Promise(done => { let n = 0; const t = performance.now();"
                   "function f() { if (++n === 60) done(60000 / (performance.now() - t)); else requestAnimationFrame(f); }"
                   "requestAnimationFrame(f); });")
        print(f"browser: {fps:.1f} frames a second in the match (animation frames)")
        for e in console_errors(d):
            self.fail(f"console error: {e}")
        start_side()  # the other browsers work from here on, beside this one

        self.hidden(c)
        self.results(c, hall)
        self.lists(c)
        self.offline(c)
        for e in console_errors(d):
            self.fail(f"console error: {e}")

    def panel(self, c, hall):
        """Fingers on the developer panel: its buttons take taps as they take clicks, and a tap
        on the panel does not reach the hall's button under it."""
        d = self.d
        dev = c.from_top(290, 200)
        tabs = c.rect(c.panel(18, 18), c.panel(702, 42))
        gold = c.rect(c.from_top(-286, 46), c.from_top(-46, 101))
        d.touch([dev])
        time.sleep(1)
        opened = self.shot("panel")
        if region_difference(hall, opened, tabs) < 20:
            return self.fail("a tap on the developer button did not open the panel")
        # The developer button is under the panel now: the tap is the panel's, which stays open.
        d.touch([dev])
        time.sleep(0.7)
        if region_difference(opened, self.shot("panel-tapped"), tabs) > 8:
            self.fail("a tap on the panel reached the hall under it (the panel closed)")
        # Add gold, the full level (the skin and map lists show in the next hall), close.
        for point in (c.panel(39, 125), c.panel(92, 125), c.panel(635, 60)):
            d.touch([point])
            time.sleep(0.5)
        time.sleep(0.5)
        closed = self.shot("panel-closed")
        if region_difference(hall, closed, tabs) > 20:
            self.fail("a tap on the panel's close tab did not close it")
        elif region_difference(hall, closed, gold) < 3:
            self.fail("a tap on the panel's add-gold button added no gold")

    def hidden(self, c):
        """Hidden, the game stands still (the browser still calling frames); shown, it goes on."""
        d = self.d
        d.js(HIDE)
        time.sleep(0.4)
        a = self.shot("hidden")
        time.sleep(1)
        b = self.shot("hidden-later")
        d.js(SHOW)
        time.sleep(0.8)
        after = self.shot("shown")
        if region_difference(a, b, c.box) > 0.05:
            self.fail("the match went on while the tab was hidden")
        if region_difference(b, after, c.box) < 0.5:
            self.fail("the match did not go on once the tab was shown")

    def results(self, c, hall):
        """The rest of the match on a fast clock, the results, and the hall again."""
        d = self.d
        d.js("skiffsClock.rate(6);")
        t0 = time.time()
        continue_at = c.centre(0, -415)
        shown = None
        while time.time() - t0 < 60 and shown is None:
            time.sleep(1)
            path = self.shot("results")
            _, _, rows = png_pixels(path)
            # The results: a dark backdrop down the left edge, the light banner high in the
            # middle and the continue button low.
            bright = lambda p: sum(rows[int(p[1])][int(p[0])]) / 3
            edge = sum(bright((c.x + 2, c.y + c.h * i / 20)) for i in range(2, 19)) / 17
            if edge < 40 and bright(c.centre(-150, 470)) > 120 and bright(c.centre(-110, -415)) > 90:
                shown = path
        d.js("skiffsClock.rate(1);")
        print(f"browser: the rest of the match played in {time.time() - t0:.1f} s on the fast clock")
        if shown is None:
            return self.fail("the match did not end on the results")
        time.sleep(1.5)
        self.shows("results", hall, "the results")
        d.touch([continue_at])
        time.sleep(3)
        again = self.shot("hall-after-match")
        if region_difference(hall, again, c.rect(c.from_bottom(-200, 230), c.from_bottom(200, 120))) > 10:
            self.fail("the continue button did not lead back to the hall")

    def lists(self, c):
        """The skin and the map lists, shown since the level the panel gave."""
        d = self.d
        hall = self.shot("hall-with-lists")
        for name, at in (("skins", c.centre(-280, 120)), ("maps", c.centre(280, 120))):
            d.touch([at])
            time.sleep(1.2)
            self.shows(name, hall, f"the {name} list")
            d.touch([c.centre(282, 430)])  # its close button
            time.sleep(0.8)
            if region_difference(hall, self.shot(name + "-closed"), c.box) > 4:
                self.fail(f"the {name} list did not close")

    def offline(self, c):
        """The quit prompt opens and goes; a page hidden and closed (never quit) pays for two
        hours away when it is opened again."""
        d = self.d
        hall = self.shot("hall-before-quit")
        low_row = c.rect(c.from_bottom(-200, 230), c.from_bottom(200, 120))
        d.key("\ue00c")  # Escape, a phone's back key
        time.sleep(0.8)
        self.shows("quit-prompt", hall, "the quit prompt")
        d.touch([c.centre(-125, -90)])  # go on
        time.sleep(0.8)
        if region_difference(hall, self.shot("quit-prompt-gone"), low_row) > 10:
            self.fail("the quit prompt's go-on button did not close it")
        d.js(HIDE)
        time.sleep(1)  # the stored time away reaches the browser's storage
        d.js("sessionStorage.setItem('skiffsDateShift', String(2 * 3600 * 1000));")
        d.go(self.url)
        wait_ready(d)
        time.sleep(2.5)
        self.shows("offline-reward", hall, "the offline reward")
        d.touch([c.centre(0, -200)])  # take it
        time.sleep(1.5)
        if region_difference(hall, self.shot("offline-taken"), low_row) > 10:
            self.fail("taking the offline reward did not lead back to the hall")
        d.js("sessionStorage.removeItem('skiffsDateShift');")

def hall_to_bottom(d, path, what, failures):
    """The hall's last row, the 30-escort button, ends near the canvas's bottom edge."""
    c = Canvas(d)
    low = lowest_purple_row(path, c.box)
    gap = None if low is None else (c.y + c.h - low) / c.scale
    print(f"browser: {what}: canvas {c.w:.0f}x{c.h:.0f} at ({c.x:.0f}, {c.y:.0f}),"
          f" {'no' if gap is None else f'{gap:.0f} logical pixels'} under the hall's last row")
    if gap is None or gap > 60:
        failures.append(f"{what}: the hall's last row does not reach the bottom of the screen")


def hall_in(d, url, out, name, what, failures):
    """The hall as a fresh page opens on this browser's screen."""
    d.go(url)
    wait_ready(d)
    time.sleep(3)
    hall_to_bottom(d, d.screenshot(os.path.join(out, name + ".png")), what, failures)


# --- the HTTP interface -------------------------------------------------------------------

PROBE_PAGE = """<!doctype html><meta charset="utf-8"><title>HTTP probe</title>
<script>var Module = {arguments: [location.origin, '%d'], print: (t) => console.log(t), printErr: (t) => console.warn(t)};</script>
<script src="http-probe.js"></script>"""

# What each of the probe's requests must end with: status, body (None: any) and a piece of
# the error (empty: no error).
PROBE_EXPECTED = {
    "get": (200, "hi", ""),
    "post": (200, 'json:{"a":1}\0end', ""),
    "not_found": (404, "no such page", ""),
    "refused": (0, "", "no answer"),
    "timeout": (0, "", "timed out"),
    "too_large": (0, "", "the answer is larger than 4096 bytes"),
}


class ProbeHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}
    unused_port = 0

    def log_message(self, *args):
        pass

    def answer(self, status, body, kind="text/plain"):
        data = body if isinstance(body, bytes) else body.encode()
        try:
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the page gave up waiting (a time-out, a cancel), as it should

    def do_GET(self):
        if self.path == "/":
            self.answer(200, PROBE_PAGE % self.unused_port, "text/html")
        elif self.path == "/hello":
            self.answer(200, "hi")
        elif self.path == "/missing":
            self.answer(404, "no such page")
        elif self.path == "/slow":
            time.sleep(1)
            self.answer(200, "late")
        elif self.path.startswith("/sized?n="):
            self.answer(200, "x" * int(self.path.split("=")[1]))
        else:
            super().do_GET()

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        self.answer(200, (self.headers.get("X-Kind", "") + ":").encode() + body)


def probe(d, folder, failures):
    """The engine's HTTP interface in the page against a server here: answers, an error
    answer, failures, a size limit and a cancel that stays silent."""
    ProbeHandler.unused_port = free_port()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(ProbeHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        d.logs()
        d.go(f"http://127.0.0.1:{server.server_address[1]}/")
        got, end = {}, time.time() + 20
        while "done" not in got and time.time() < end:
            for line in printed(d):
                answer = json.loads(line) if isinstance(line, str) and line.startswith("{") else {}
                if "case" in answer:
                    got[answer["case"]] = answer
            time.sleep(0.2)
    finally:
        server.shutdown()
        server.server_close()
    for case, (status, body, error) in PROBE_EXPECTED.items():
        a = got.get(case)
        if a is None:
            failures.append(f"http: {case}: no answer")
        elif a["status"] != status or (body is not None and a["body"] != body) or \
                (error not in a["error"] if error else a["error"] != ""):
            failures.append(f"http: {case}: {a}, not status {status}, body {body!r}, error {error!r}")
    if "cancelled" in got:
        failures.append("http: a cancelled request called back")
    if got.get("done", {}).get("in_flight") != 0:
        failures.append(f"http: the probe did not finish with nothing in flight ({got.get('done')})")
    if not any(f.startswith("http:") for f in failures):
        print(f"browser: http: {len(PROBE_EXPECTED)} requests ended as they should, the cancelled one stayed silent")


# --- seeded rounds ------------------------------------------------------------------------

def desktop_lines(skiffs, seeds, scratch):
    """Each seed's round from the desktop build on a fresh store, started at once."""
    runs = {s: subprocess.Popen([skiffs, "--headless", "--matches", "1", "--seed", str(s), "--speed",
                                 "--prefs", os.path.join(scratch, f"desktop-{s}.db")],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                env={**os.environ, "SDL_AUDIODRIVER": "dummy"})
            for s in seeds}
    return {s: p.communicate()[0].strip() for s, p in runs.items()}


def round_lines(d, n, seconds=120):
    lines, end = [], time.time() + seconds
    while time.time() < end and len(lines) < n:
        lines += [l for l in printed(d) if isinstance(l, str) and l.startswith('{"match"')]
        time.sleep(0.2)
    return lines


def rounds(d, base, seeds, desktop, failures):
    """Each seed on a fresh store prints the desktop's line; a reload keeps the gold it paid."""
    t0 = time.time()
    for seed in seeds:
        # A page of the same origin that is not the game, to drop the game's stored progress.
        d.go(base + "/fresh-store")
        d.call("POST", d.s("/execute/async"), {"script": (
            "const done = arguments[0], r = indexedDB.deleteDatabase('/persist');"
            "r.onsuccess = r.onerror = r.onblocked = () => done();"), "args": []})
        d.logs()
        d.go(f"{base}/?matches=1&seed={seed}")
        lines = round_lines(d, 1)
        if not lines:
            failures.append(f"seed {seed}: the page printed no round")
        elif lines[0] != desktop[seed]:
            failures.append(f"seed {seed}: the page's round differs from the desktop's:\n  page:    {lines[0]}\n"
                            f"  desktop: {desktop[seed]}")
    print(f"browser: seeds {','.join(map(str, seeds))}: {time.time() - t0:.1f} s for the rounds in the page")
    paid = json.loads(desktop[seeds[-1]])["gold_after"] if desktop[seeds[-1]] else None
    d.logs()
    d.go(f"{base}/?matches=1&seed={seeds[-1]}")
    again = round_lines(d, 1)
    before = json.loads(again[0])["gold_before"] if again else None
    if before != paid:
        failures.append(f"after a reload the gold was {before}, not the {paid} the round paid")
    else:
        print(f"browser: the reloaded page starts with the {paid} gold the round paid")


def main():
    page, out = sys.argv[1], sys.argv[2]
    opt = lambda name, default=None: sys.argv[sys.argv.index(name) + 1] if name in sys.argv else default
    probe_folder, skiffs = opt("--probe"), opt("--desktop")
    seeds = [int(s) for s in opt("--seeds", "1,2,3,4,5").split(",")]
    if not probe_folder or not skiffs:
        sys.exit(__doc__)
    os.makedirs(out, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="skiffs-web-test-")
    web_port, driver_port = free_port(), free_port()
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts", "web-serve.py"), page, str(web_port)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    chromedriver = subprocess.Popen(["chromedriver", f"--port={driver_port}", "--allowed-ips=127.0.0.1"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    base = f"http://127.0.0.1:{web_port}"
    phone, other = Driver(driver_port), Driver(driver_port)
    failures, side_failures = [], []
    t0 = time.time()
    try:
        wait_port(web_port)
        wait_port(driver_port)
        phone.start()

        def in_other_browsers():
            try:
                beside()
            except Exception as e:  # a failure here, not a thread's trace nobody reads
                side_failures.append(f"beside the play: {e!r}")

        def beside():
            desktop = desktop_lines(skiffs, seeds, scratch)
            other.start(phone=None)
            rounds(other, base, seeds, desktop, side_failures)
            hall_in(other, base + "/", out, "hall-window", "desktop window 1280x800", side_failures)
            probe(other, os.path.abspath(probe_folder), side_failures)
            tall = Driver(driver_port)
            try:
                tall.start(phone=(360, 640))
                hall_in(tall, base + "/", out, "hall-9x16", "phone 9:16", side_failures)
            finally:
                tall.quit()
        side = threading.Thread(target=in_other_browsers)
        play = Play(phone, base + "/", out, failures)
        play.run(side.start)
        if side.ident:
            side.join()
    finally:
        phone.quit()
        other.quit()
        chromedriver.terminate()
        server.terminate()
        chromedriver.wait()
        server.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    failures += side_failures
    for f in failures:
        print("browser: FAILED:", f)
    print(f"browser: {time.time() - t0:.0f} s; {0 if failures else 1} passed, {len(failures) and 1} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
