#!/usr/bin/env python3
"""Plays the browser build in headless Chromium through chromedriver (W3C WebDriver over
HTTP on 127.0.0.1, no client library): the hall shows, fingers work the developer panel (and
do not reach the hall under it), a tap on the start button under touch emulation starts a
match, a finger drags the joystick, and the frames change as it plays.
Screenshots go to OUT. Usage: browser.py PAGE_FOLDER OUT_FOLDER [--matches N --seed S]."""
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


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

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(req, timeout=120) as r:
            return json.loads(r.read() or b"{}").get("value")

    def start(self, profile):
        args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--autoplay-policy=no-user-gesture-required", f"--user-data-dir={profile}"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        caps = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:loggingPrefs": {"browser": "ALL"},
            "goog:chromeOptions": {
                "binary": "/usr/bin/chromium", "args": args,
                # A phone held upright: its screen, its pixel ratio and touch.
                "mobileEmulation": {"deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 1, "touch": True}},
            }}}}
        self.session = self.call("POST", "/session", caps)["sessionId"]

    def s(self, path):
        return f"/session/{self.session}{path}"

    def go(self, url):
        self.call("POST", self.s("/url"), {"url": url})

    def js(self, script, *args):
        return self.call("POST", self.s("/execute/sync"), {"script": script, "args": list(args)})

    def logs(self):
        return self.call("POST", self.s("/se/log"), {"type": "browser"}) or []

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.call("GET", self.s("/screenshot"))))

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

    def quit(self):
        if self.session:
            try:
                self.call("DELETE", self.s(""))
            except Exception:
                pass


def canvas_point(d, fx, fy):
    r = d.js("const r = document.getElementById('canvas').getBoundingClientRect();"
             "return [r.left, r.top, r.width, r.height];")
    return r[0] + r[2] * fx, r[1] + r[3] * fy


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


def rounds(d, n, seconds=600):
    """The JSON lines of the next n finished rounds, from the page's console."""
    lines = []
    end = time.time() + seconds
    while time.time() < end and len(lines) < n:
        for entry in d.logs():
            text = entry.get("message", "")
            if '{\\"match\\"' in text:
                lines.append(json.loads(json.loads(text[text.index('"'):])))
        time.sleep(0.5)
    return lines


def main():
    page, out = sys.argv[1], sys.argv[2]
    query = ""
    if "--matches" in sys.argv:
        n = sys.argv[sys.argv.index("--matches") + 1]
        seed = sys.argv[sys.argv.index("--seed") + 1]
        query = f"?matches={int(n)}&seed={int(seed)}"
    os.makedirs(out, exist_ok=True)
    web_port, driver_port = free_port(), free_port()
    profile = tempfile.mkdtemp(prefix="skiffs-chromium-")
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts", "web-serve.py"), page, str(web_port)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    driver_proc = subprocess.Popen(["chromedriver", f"--port={driver_port}", "--allowed-ips=127.0.0.1"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    d = Driver(driver_port)
    failures = []
    try:
        wait_port(web_port)
        wait_port(driver_port)
        d.start(profile)
        t0 = time.time()
        d.go(f"http://127.0.0.1:{web_port}/{query}")
        # The hall is up once the game has drawn frames after its start.
        end = time.time() + 30
        while time.time() < end and not d.js("return !!window.skiffsReady;"):
            time.sleep(0.1)
        ready = time.time() - t0
        print(f"browser: runtime ready {ready:.2f} s after the page was asked for")
        if query:
            lines = rounds(d, int(n))
            for line in lines:
                print(json.dumps(line, separators=(",", ":")))
            if len(lines) < int(n):
                failures.append(f"{len(lines)} of {n} rounds reported")
            elif "--reload" in sys.argv:
                # The gold the rounds paid is still there after a reload of the page.
                time.sleep(1)
                d.go(f"http://127.0.0.1:{web_port}/{query}")
                again = rounds(d, 1)
                paid = lines[-1]["gold_after"]
                if not again or again[0]["gold_before"] != paid:
                    failures.append(f"after a reload the gold was {again[0]['gold_before'] if again else '?'}, not {paid}")
                else:
                    print(f"browser: the reloaded page starts with the {paid} gold the rounds paid")
        else:
            play(d, out, failures)
    finally:
        d.quit()
        driver_proc.terminate()
        server.terminate()
        driver_proc.wait()
        server.wait()
        shutil.rmtree(profile, ignore_errors=True)
    for f in failures:
        print("browser: FAILED:", f)
    print(f"browser: {0 if failures else 1} passed, {len(failures) and 1} failed")
    sys.exit(1 if failures else 0)


def logical_point(d, x, y):
    """A page point from the game's logical pixels (720 wide, as tall as the canvas's shape
    makes them), origin at the centre, y up."""
    w, h = d.js("const r = document.getElementById('canvas').getBoundingClientRect(); return [r.width, r.height];")
    return canvas_point(d, 0.5 + x / 720, 0.5 - y / (720 * h / w))


def top_point(d, x, y):
    """A page point from logical pixels counted from the canvas's top left (the panel's places)."""
    w, h = d.js("const r = document.getElementById('canvas').getBoundingClientRect(); return [r.width, r.height];")
    return canvas_point(d, x / 720, y / (720 * h / w))


def panel(d, out, failures):
    """Fingers on the developer panel: its buttons take taps as they take clicks, and a tap on
    the panel does not reach the hall's button under it."""
    shot = lambda name: os.path.join(out, name)
    d.touch([logical_point(d, 290, 440)])  # the hall's developer button
    time.sleep(1.5)
    d.screenshot(shot("panel.png"))
    # The panel's tab row, and the hall's gold counter (under the panel while it is open).
    tabs = (*top_point(d, 18, 18), *top_point(d, 702, 42))
    gold = (*logical_point(d, -286, 594), *logical_point(d, -46, 539))
    if region_difference(shot("hall.png"), shot("panel.png"), tabs) < 20:
        failures.append("a tap on the developer button did not open the panel")
        return
    # The developer button is under the panel now: the tap is the panel's, which stays open.
    d.touch([logical_point(d, 290, 440)])
    time.sleep(1)
    d.screenshot(shot("panel-tapped.png"))
    if region_difference(shot("panel.png"), shot("panel-tapped.png"), tabs) > 8:
        failures.append("a tap on the panel reached the hall under it (the panel closed)")
    # Its add-gold button, then its close tab: the hall shows the gold the tap added.
    d.touch([top_point(d, 39, 125)])
    time.sleep(0.5)
    d.touch([top_point(d, 635, 60)])
    time.sleep(1.5)
    d.screenshot(shot("panel-closed.png"))
    if region_difference(shot("hall.png"), shot("panel-closed.png"), tabs) > 20:
        failures.append("a tap on the panel's close tab did not close it")
    elif region_difference(shot("hall.png"), shot("panel-closed.png"), gold) < 3:
        failures.append("a tap on the panel's add-gold button added no gold")


def play(d, out, failures):
    """The hall, the developer panel by touch, a tap on the start button, a finger on the joystick."""
    time.sleep(2)
    d.screenshot(os.path.join(out, "hall.png"))
    panel(d, out, failures)
    time.sleep(0.5)
    d.screenshot(os.path.join(out, "hall.png"))
    # The start button is the large green one low on the hall.
    d.touch([logical_point(d, 0, -467)])
    time.sleep(3)
    d.screenshot(os.path.join(out, "match-start.png"))
    cx, cy = logical_point(d, 0, -320)
    d.touch([(cx, cy)] + [(cx + 8 * i, cy - 6 * i) for i in range(1, 15)] + [(cx + 112, cy - 84)] * 30, pause_ms=30)
    time.sleep(1)
    d.screenshot(os.path.join(out, "match-later.png"))
    fps = d.js("return new Promise(done => { let n = 0; const t = performance.now();"
               "function f() { if (++n === 60) done(60000 / (performance.now() - t)); else requestAnimationFrame(f); }"
               "requestAnimationFrame(f); });")
    print(f"browser: {fps:.1f} frames a second in the match (animation frames)")
    hall, start, later = (open(os.path.join(out, f), "rb").read() for f in ("hall.png", "match-start.png", "match-later.png"))
    if hall == start:
        failures.append("the tap on the start button changed nothing")
    if start == later:
        failures.append("the match did not move")
    # The page asks for no icon: that one miss is the browser's, not the game's.
    errors = [e["message"] for e in d.logs() if e.get("level") == "SEVERE" and "favicon" not in e["message"]]
    for e in errors:
        print("browser console error:", e)
    if errors:
        failures.append(f"{len(errors)} errors on the console")


if __name__ == "__main__":
    main()
