#!/usr/bin/env bash
# Smoke test of the desktop player under Xvfb (X11 video driver, GL ES on Mesa):
#  1. the game: 120 frames with a screenshot at frame 60: exit code 0, a 480 x 800 PNG of many
#     colours; then fullscreen on a 1920 x 1080 screen: the game pillarboxed between black bars;
#     then --reset-progress on a store with progress: it clears the game's progress keys only;
#  2. the engine demo, through XTest: a mouse press drops a star and a drag carries it away, F12 saves the frame,
#     Escape ends the demo: exit code 0 and a star's colour where the drag ended (skipped
#     without libXtst).
# Usage: desktop_smoke.sh [path/to/carekids-player]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
player="${1:-$root/build/hosts/desktop/carekids-player}"
if [ ! -x "$player" ]; then
  echo "desktop_smoke: no player at $player" >&2
  exit 1
fi
if ! command -v xvfb-run >/dev/null; then
  echo "desktop_smoke: xvfb-run is missing (apt-get install xvfb xauth)" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
xvfb=(xvfb-run -a -s "-screen 0 800x1000x24")

status=0
timeout 120 "${xvfb[@]}" "$player" --quit-after=120 --screenshot-after=60 \
  --screenshot-file="$work/frame60.png" >"$work/run1.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  cat "$work/run1.log" >&2
  echo "desktop_smoke: the player exited with $status" >&2
  exit 1
fi

cat >"$work/png.py" <<'PY'
# Reads an 8-bit RGB or RGBA PNG with the standard library; checks one of two things:
#   colours FILE       - 480 x 800 and many colours, not one flat fill
#   star-at FILE X Y   - the pixel at X, Y is one of the demo's dropped-star tints, shaded
import struct, sys, zlib

def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("desktop_smoke: not a PNG: " + path)
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or ctype not in (2, 6):
        sys.exit("desktop_smoke: unexpected PNG format")
    bpp = 3 if ctype == 2 else 4
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], (prev[x - bpp] if x >= bpp else 0)
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows

mode, path = sys.argv[1], sys.argv[2]
w, h, bpp, rows = read_png(path)
if mode == "pillarbox":
    # 16:9 fullscreen: the phone-shaped game in the middle, black bars beside it.
    if (w, h) != (1920, 1080):
        sys.exit(f"desktop_smoke: the fullscreen frame is {w} x {h}, not 1920 x 1080")
    def px(x, y):
        return tuple(rows[y][x * bpp:x * bpp + 3])
    for x in (10, 600, 1330, 1900):
        if px(x, 540) != (0, 0, 0):
            sys.exit(f"desktop_smoke: no black bar at {x}, 540: {px(x, 540)}")
    inside = {px(x, y) for x in range(660, 1260, 40) for y in range(40, 1040, 40)}
    if len(inside) < 10:
        sys.exit("desktop_smoke: the pillarboxed game looks blank")
    print("desktop_smoke: fullscreen 1920 x 1080 shows the game pillarboxed")
    sys.exit(0)
if (w, h) != (480, 800):
    sys.exit(f"desktop_smoke: {path} is {w} x {h}, not 480 x 800")
if mode == "colours":
    colours = {bytes(r[x:x + 3]) for r in rows[::8] for x in range(0, w * bpp, 8 * bpp)}
    if len(colours) < 50:
        sys.exit(f"desktop_smoke: the screenshot has only {len(colours)} colours")
    print(f"desktop_smoke: frame 60 has {len(colours)} colours sampled")
else:
    x, y = int(sys.argv[3]), int(sys.argv[4])
    pixel = tuple(rows[y][x * bpp:x * bpp + 3])
    # The tints a dropped star may have; its faces shade them by 0.66 to 1.
    tints = [(255, 214, 90), (255, 140, 200), (140, 220, 255), (170, 255, 150), (255, 170, 110)]
    def shaded(tint):
        k = [p / t for p, t in zip(pixel, tint)]
        return 0.6 <= min(k) and max(k) <= 1.05 and max(k) - min(k) < 0.08
    if not any(shaded(t) for t in tints):
        sys.exit(f"desktop_smoke: no dropped star at {x}, {y}: the pixel is {pixel}")
    print(f"desktop_smoke: a dropped star {pixel} lies at {x}, {y}")
PY
python3 "$work/png.py" colours "$work/frame60.png"

# Fullscreen on a 16:9 screen keeps the game's shape: bars left and right.
status=0
timeout 120 xvfb-run -a -s "-screen 0 1920x1080x24" "$player" --fullscreen --mute \
  --quit-after=90 --screenshot-after=80 --screenshot-file="$work/fullscreen.png" \
  >"$work/run3.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  cat "$work/run3.log" >&2
  echo "desktop_smoke: the fullscreen player exited with $status" >&2
  exit 1
fi
python3 "$work/png.py" pillarbox "$work/fullscreen.png"

# Starting over for a new child: progress written into the store file goes, the picture counter
# and keys that are not the game's stay, and the player says what it cleared.
store="$XDG_DATA_HOME/carekids/UserDefault.sqlite"
timeout 120 "${xvfb[@]}" "$player" --mute --quit-after=2 --reset-progress \
  >"$work/reset1.log" 2>&1 || { cat "$work/reset1.log" >&2; exit 1; }
python3 - "$store" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executemany("INSERT OR REPLACE INTO data(key, kind, value) VALUES(?, ?, ?)",
               [("LEVEL_1_PASSED", 0, 1), ("LEVEL_1_MINI", 0, 1), ("LevelIndexCarIn", 1, 11),
                ("F_GAME_COIN", 1, 30), ("GAME_SORT_HIGHSCORE", 1, 80), ("CAKE_PICTURE", 1, 2),
                ("not.the.game", 4, "kept")])
db.commit()
PY
timeout 120 "${xvfb[@]}" "$player" --mute --quit-after=2 --reset-progress \
  >"$work/reset2.log" 2>&1 || { cat "$work/reset2.log" >&2; exit 1; }
said="cleared LEVEL_1_PASSED, LEVEL_1_MINI, LevelIndexCarIn, F_GAME_COIN, GAME_SORT_HIGHSCORE"
if ! grep -q "$said" "$work/reset2.log"; then
  cat "$work/reset2.log" >&2
  echo "desktop_smoke: --reset-progress did not say what it cleared" >&2
  exit 1
fi
python3 - "$store" <<'PY'
import sqlite3, sys
left = sorted(k for (k,) in sqlite3.connect(sys.argv[1]).execute("SELECT key FROM data"))
if left != ["CAKE_PICTURE", "not.the.game"]:
    sys.exit("desktop_smoke: after --reset-progress the store holds %s" % left)
PY

# The second check: a real press and drag through the X server.
if ! python3 -c "import ctypes.util, sys; sys.exit(0 if ctypes.util.find_library('Xtst') else 1)"; then
  echo "desktop_smoke: no libXtst, click test skipped"
  exit 0
fi
cat >"$work/click.py" <<'PY'
import ctypes, ctypes.util, os, subprocess, sys, time
player, shot = sys.argv[1], sys.argv[2]
x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("desktop_smoke: cannot open the X display")

log_path = shot + ".log"
log = open(log_path, "w")
proc = subprocess.Popen([player, "--app=demo", "--quit-after=3600", "--screenshot-file=" + shot],
                        stdout=log, stderr=subprocess.STDOUT)
# The window is centred on the 800 x 1000 screen: its pixel (x, y) is the screen's
# (x + 160, y + 100). The drag runs from (400, 480) to (120, 520), both empty sky in the demo.
def screen(x, y):
    return (800 - 480) // 2 + x, (1000 - 800) // 2 + y
def key(sym):
    code = x11.XKeysymToKeycode(display, sym)
    xtst.XTestFakeKeyEvent(display, code, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 0, 0)
    x11.XFlush(display)
def wait_for(cond, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if cond():
            return True
        time.sleep(0.05)
    return False

def window_open():
    if proc.poll() is not None:
        sys.exit("desktop_smoke: the player ended early:\n" + open(log_path).read())
    return "window:" in open(log_path).read()
if not wait_for(window_open, 30):
    proc.kill()
    sys.exit("desktop_smoke: the player opened no window")
time.sleep(0.5)  # the first frames run
xtst.XTestFakeMotionEvent(display, 0, *screen(400, 480), 0)
xtst.XTestFakeButtonEvent(display, 1, 1, 0)
x11.XFlush(display)
time.sleep(0.3)  # the star grows in
for i in range(1, 21):
    xtst.XTestFakeMotionEvent(display, 0, *screen(400 - 14 * i, 480 + 2 * i), 0)
    x11.XFlush(display)
    time.sleep(0.02)
xtst.XTestFakeButtonEvent(display, 1, 0, 0)
x11.XFlush(display)
time.sleep(0.5)
key(0xFFC9)  # F12: screenshot
if not wait_for(lambda: os.path.exists(shot), 10):
    proc.kill()
    sys.exit("desktop_smoke: F12 wrote no screenshot")
time.sleep(0.2)
key(0xFF1B)  # Escape: the demo ends
try:
    code = proc.wait(timeout=20)
except subprocess.TimeoutExpired:
    proc.kill()
    sys.exit("desktop_smoke: Escape did not end the player")
if code != 0:
    sys.exit(f"desktop_smoke: the player exited with {code} after Escape:\n" + open(log_path).read())
PY
status=0
timeout 120 "${xvfb[@]}" python3 "$work/click.py" "$player" "$work/click.png" \
  >"$work/run2.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  cat "$work/run2.log" >&2
  exit 1
fi
python3 "$work/png.py" star-at "$work/click.png" 120 520

# The exit question answers the keyboard: Escape asks, Escape again says no, Enter without a
# question does nothing, and Escape then Enter says yes and ends the player (status 0).
cat >"$work/dialog.py" <<'PY'
import ctypes, ctypes.util, subprocess, sys, time
x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
def key(sym):
    code = x11.XKeysymToKeycode(display, sym)
    xtst.XTestFakeKeyEvent(display, code, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 0, 0)
    x11.XFlush(display)
    time.sleep(0.5)
log = open(sys.argv[2], "w")
proc = subprocess.Popen([sys.argv[1], "--mute", "--language=ja", "--quit-after=36000"],
                        stdout=log, stderr=subprocess.STDOUT)
time.sleep(4)
for sym in (0xFF1B, 0xFF1B, 0xFF0D):  # ask, no, Enter with no question
    key(sym)
if proc.poll() is not None:
    sys.exit("desktop_smoke: the player ended before the question was answered yes")
key(0xFF1B)
key(0xFF0D)
try:
    code = proc.wait(timeout=20)
except subprocess.TimeoutExpired:
    proc.kill()
    sys.exit("desktop_smoke: Enter did not answer the exit question")
if code != 0:
    sys.exit(f"desktop_smoke: the player ended with {code} after the exit question")
print("desktop_smoke: the exit question answers Escape and Enter")
PY
status=0
timeout 120 "${xvfb[@]}" python3 "$work/dialog.py" "$player" "$work/dialog.log" \
  >"$work/run4.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  cat "$work/run4.log" "$work/dialog.log" >&2
  exit 1
fi
cat "$work/run4.log"
echo "desktop_smoke: ok"
