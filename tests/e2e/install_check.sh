#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays from there, as a packager would check:
# the installed runner finds the installed pack (not the build tree's) and misses nothing, the
# installed player answers --version and, under Xvfb when it is there, runs with no error; the
# menu entry passes desktop-file-validate.
# Usage: install_check.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
files="bin/carekids-headless share/carekids/pack/en.txt share/doc/carekids/LICENSE"
if [ -x "$prefix/bin/carekids-player" ]; then
  files="$files share/applications/carekids.desktop share/icons/hicolor/256x256/apps/carekids.png"
  files="$files share/metainfo/io.carekids.CareKids.metainfo.xml"
fi
for f in $files; do
  [ -e "$prefix/$f" ] || { echo "install_check: $f was not installed" >&2; exit 1; }
done
ls "$prefix"/lib*/libgame.so.1 >/dev/null

cat >"$prefix/first.script" <<'SCRIPT'
seconds 2
expect-class MLV_StartScene
screenshot start The start scene
tap-picture ui_start_1.png
seconds 3
expect-class MLV_SelectLevelTipLayer
screenshot intro The first level's intro
SCRIPT
out="$("$prefix/bin/carekids-headless" --script "$prefix/first.script" --out "$prefix/shots" --mute)"
echo "$out" | grep -q "^resources: $prefix/share/carekids/pack" ||
  { echo "install_check: the installed runner did not use the installed pack:" >&2; echo "$out" >&2; exit 1; }
echo "$out" | grep -q "^missing resources: 0$"
[ -s "$prefix/shots/index.html" ]

if [ -x "$prefix/bin/carekids-player" ]; then
  "$prefix/bin/carekids-player" --version | grep -q "^carekids-player "
  if command -v xvfb-run >/dev/null; then
    status=0
    XDG_DATA_HOME="$prefix/data" XDG_CONFIG_HOME="$prefix/config" SDL_AUDIODRIVER=dummy \
      SDL_VIDEODRIVER=x11 timeout 120 xvfb-run -a -s "-screen 0 1366x768x24" \
      "$prefix/bin/carekids-player" --mute --quit-after=60 >"$prefix/player.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ] || grep -q "error" "$prefix/player.log"; then
      cat "$prefix/player.log" >&2
      echo "install_check: the installed player failed (status $status)" >&2
      exit 1
    fi
  fi
fi
if [ -x "$prefix/bin/carekids-player" ] && command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/carekids.desktop"
fi
echo "install_check: ok ($prefix)"
