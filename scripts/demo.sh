#!/usr/bin/env bash
# Sets up, builds and converts the example map Duel into out/Duel.level.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh >/dev/null
mkdir -p out
build/bin/quarvel-convert --background planet --music battle_01 \
  examples/Duel/Duel.level out/Duel.level
echo "Homeworld 2 map written to $PWD/out/Duel.level"
