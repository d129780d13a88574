#!/usr/bin/env bash
# Converts every example map and every real map, then checks that each
# script parses (luac5.1 -p) and runs under the level harness.
# Usage: check_scripts.sh CONVERTER LUA LUAC EXAMPLES_DIR [REAL_MAPS_DIR...]
# A cross-built converter runs through QUARVEL_EMULATOR (e.g. wine).
set -euo pipefail
source "$(dirname "$0")/script_checks.sh"
harness="$(dirname "$0")/level_harness.lua"

checked=0
for path in "${paths[@]}"; do
  dest="$out/$(basename "$path")"
  for music in amb_01 battle_01 bentus_arrival; do
    # A map the converter refuses (one with more than six players) is
    # reported there; only what it wrote is checked here.
    status=0
    "${run[@]}" "$converter" --background planet --music "$music" --into "$dest/$music" "$path" \
      >/dev/null 2>"$out/errors" || status=$?
    if [[ $status -gt 1 ]]; then cat "$out/errors" >&2; exit 1; fi
  done
done
while IFS= read -r -d '' script; do
  "$luac" -p "$script"
  "$lua" "$harness" "$script" >/dev/null
  checked=$((checked + 1))
done < <(find "$out" -name '*.level' -print0)

if [[ $checked -eq 0 ]]; then
  echo "no scripts were checked" >&2
  exit 1
fi
echo "$checked scripts parse and run"
