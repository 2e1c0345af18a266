#!/usr/bin/env python3
"""Plays the tour on the headless runner and checks what a newcomer would look at: the runner
ends with status 0 (every step reached its screen, no resource missing), index.html lists one
captioned picture per screenshot in order, each picture the game saved to the album follows
the screenshot after its save, and no picture is blank.
Usage: tour_check.py RUNNER TOUR OUT_DIR"""
import os, re, shutil, struct, subprocess, sys, zlib

runner, tour, out = sys.argv[1:4]
shutil.rmtree(out, ignore_errors=True)
run = subprocess.run([runner, "--script", tour, "--out", out, "--mute"],
                     capture_output=True, text=True)
if run.returncode != 0:
    sys.exit(f"tour: the runner ended with {run.returncode}\n{run.stderr[-3000:]}")

expected = re.findall(r"^screenshot\s+(\S+)", open(tour).read(), re.M)
page = open(os.path.join(out, "index.html"), encoding="utf-8").read()
listed = re.findall(r'<img src="([^"]+)"', page)
shots = [name for name in listed if not name.startswith("album-")]
album = [name for name in listed if name.startswith("album-")]
if shots != [name + ".png" for name in expected]:
    sys.exit(f"tour: index.html lists {shots}, the tour takes {expected}")
if len(re.findall(r"<figcaption>", page)) != len(listed):
    sys.exit("tour: a picture has no caption")
# Each save the tour expects is read back into the sheet right after the next screenshot.
script = open(tour).read()
after_save = [m.group(1) + ".png" for m in re.finditer(
    r"^expect-host-call\s+saveToAlbumWithFile.*?^screenshot\s+(\S+)", script, re.M | re.S)]
if len(album) != len(after_save):
    sys.exit(f"tour: the tour saves {len(after_save)} picture(s) to the album, "
             f"the sheet shows {album}")
for shot, picture in zip(after_save, album):
    if listed.index(picture) != listed.index(shot) + 1:
        sys.exit(f"tour: {picture} is not beside {shot}, the screen after its save")

def colours(path):
    data = open(path, "rb").read()
    w, h, depth, ctype = struct.unpack(">IIBB", data[16:26])
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    raw = zlib.decompress(idat)
    # Distinct bytes over a few scanlines: a flat fill (a black screen) has a handful.
    stride = w * (4 if ctype == 6 else 3) + 1
    return len({raw[y * stride + 1:(y + 1) * stride][i:i + 3]
                for y in range(0, h, h // 16) for i in range(0, stride - 4, 12)})

for name in listed:
    n = colours(os.path.join(out, name))
    if n < 20:
        sys.exit(f"tour: {name} looks blank ({n} colours)")
print(f"tour: {len(expected)} screens and {len(album)} album picture(s), "
      f"contact sheet {os.path.join(out, 'index.html')}")
