#!/usr/bin/env bash
# Generates a map whose resource file has LINES lines (default 300,000), in a
# scratch folder, converts it and checks that the script parses
# (luac5.1 -p) and runs under the level harness with every resource called.
# Every number in the resource file is distinct and negative, so each line
# adds as many constants to the script as a line can.
# Usage: large_map_check.sh CONVERTER LUA LUAC [LINES]
# A cross-built converter runs through QUARVEL_EMULATOR (e.g. wine).
set -euo pipefail
converter=$1 lua=$2 luac=$3 lines=${4:-300000}
run=()
if [[ -n "${QUARVEL_EMULATOR:-}" ]]; then read -r -a run <<<"$QUARVEL_EMULATOR"; fi
harness="$(dirname "$0")/level_harness.lua"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%s\r\n' \
  '; Info: Large map' \
  'MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?' \
  'MissionSphere    0,R1,Mothership,1000,0,0,30000,0,m.missphere,0' \
  'MissionSphere    1,R1,Mothership,-1000,0,0,30000,0,m.missphere,0' \
  'smUniverseSizeX    250000' 'smUniverseSizeY    250000' 'smUniverseSizeZ    250000' \
  >"$work/big.level"
printf '%s\r\n' 'Ships     ,-64319.0,0.0,0.0,0.0,R1,Mothership,1,NULL_FORMATION|?|?,0,?' \
  >"$work/m.missphere"
# Asteroids, with every tenth line a dust cloud and every hundredth a nebula.
# A cloud's count is a whole number, as the game reads it; it is not written
# into the script, as an asteroid's is.
awk -v n="$lines" 'BEGIN {
  for (i = 1; i <= n; i++) {
    kind = (i % 100 == 0) ? "Nebula" : (i % 10 == 0) ? "DustCloud" : "Asteroid"
    count = (kind == "Asteroid") ? sprintf("-%d.4", i) : sprintf("%d", i)
    printf "Resources    %s,-%d.1,-%d.2,-%d.3,Cylinder,AsteroidDust.dist,%s,-%d.5,-%d.6,0,?\r\n",
      kind, i, i, i, count, i, i
  }
}' >"$work/res.missphere"

"${run[@]}" "$converter" "$work/big.level" "$work/big_hw2.level" >"$work/summary"
"$luac" -p "$work/big_hw2.level"
"$lua" "$harness" "$work/big_hw2.level" >"$work/calls"

nebulae=$((lines / 100))
dust=$((lines / 10 - nebulae))
asteroids=$((lines - dust - nebulae))
expected="addPoint=2 addAsteroid=$asteroids addDustCloud=$dust addNebula=$nebulae"
if ! grep -qx ".*: ok $expected" "$work/calls"; then
  echo "expected $expected, the harness saw: $(cat "$work/calls")" >&2
  exit 1
fi
if ! grep -qx "$asteroids Asteroids found" "$work/summary"; then
  echo "expected $asteroids Asteroids found in: $(cat "$work/summary")" >&2
  exit 1
fi
echo "$lines resource lines: the script parses and runs ($expected)"
