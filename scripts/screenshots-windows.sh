#!/usr/bin/env bash
# Renders docs/main_window_windows.png and docs/about_dialog_windows.png from
# the cross-built quarvel.exe under Wine, on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-windows.sh >/dev/null
build_dir="${QUARVEL_WIN_BUILD_DIR:-build-win}"
shots="$build_dir/screenshots"
rm -rf "$shots"
scripts/wine-session.sh wine "$build_dir/bin/quarvel-screenshots.exe" examples/Duel/Duel.level "$shots"
for name in main_window_windows about_dialog_windows; do
  python3 scripts/bmp_to_png.py "$shots/$name.bmp" "docs/$name.png"
done
echo "written: docs/main_window_windows.png docs/about_dialog_windows.png"
