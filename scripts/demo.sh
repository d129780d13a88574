#!/usr/bin/env bash
# Sets up, builds and converts the example map Duel into out/Duel.level, and
# again with every object of its resource volumes into out/Duel_filled.level.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
echo "Building into build/ (the first time, a minute or more)" >&2
if [[ -t 1 ]]; then
  # The build's progress as one line that keeps being rewritten.
  width=$(($(tput cols 2>/dev/null || echo 80) - 1))
  scripts/build.sh | while IFS= read -r line; do printf '\r\033[K%s' "${line:0:width}"; done
  printf '\r\033[K'
else
  scripts/build.sh
fi
mkdir -p out
build/bin/quarvel-convert --background planet --music battle_01 \
  examples/Duel/Duel.level out/Duel.level
echo "Homeworld 2 map written to $PWD/out/Duel.level"
build/bin/quarvel-convert --fill --background planet --music battle_01 \
  --preview out/Duel_filled.svg examples/Duel/Duel.level out/Duel_filled.level
echo "The same map with every object of its resource volumes, as the game places them:"
echo "  $PWD/out/Duel_filled.level, and its picture $PWD/out/Duel_filled.svg"
