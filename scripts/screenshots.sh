#!/usr/bin/env bash
# Renders docs/main_window.png and docs/about_dialog.png from the built
# window, offscreen (no display is needed), and docs/duel_preview.svg, the
# preview picture of the example Duel, from the command line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh >/dev/null
build/bin/quarvel-screenshots examples/Duel/Duel.level docs
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build/bin/quarvel-convert --preview docs/duel_preview.svg examples/Duel/Duel.level \
  "$scratch/Duel.level" >/dev/null
echo "written: docs/main_window.png docs/about_dialog.png docs/duel_preview.svg"
