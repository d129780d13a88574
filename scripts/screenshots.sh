#!/usr/bin/env bash
# Renders docs/main_window.png, docs/preview_window.png and
# docs/about_dialog.png from the built
# window, offscreen: no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh >/dev/null
build/bin/quarvel-screenshots examples/Duel/Duel.level docs
echo "written: docs/main_window.png docs/preview_window.png docs/about_dialog.png"
