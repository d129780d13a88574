#!/usr/bin/env bash
# Converts the example maps and the real maps into one pack for the
# Remastered edition, then checks it as its lobby reads it: the .levels file
# runs in Lua 5.1, each entry names one script under Root and each script
# one entry, MaxPlayers is the script's player count and start points, and
# each script parses and runs. Each map converted alone must also give the
# plain script with race names and derelicts added and its own background
# and music, and nothing else.
# Usage: check_pack.sh CONVERTER LUA LUAC EXAMPLES_DIR [REAL_MAPS_DIR...]
# A cross-built converter runs through QUARVEL_EMULATOR (e.g. wine); there
# only the examples and the first real folder are converted map by map.
set -euo pipefail
here="$(dirname "$0")"
source "$here/script_checks.sh"
pack=checked_pack

status=0
"${run[@]}" "$converter" --remastered --pack "$pack" --into "$out/pack" "${paths[@]}" \
  >/dev/null 2>"$out/errors" || status=$?
if [[ $status -gt 1 ]]; then cat "$out/errors" >&2; exit 1; fi

maps="$out/pack/LevelData/Multiplayer"
"$lua" "$here/read_levels.lua" "$maps/$pack.levels" "$pack" >"$out/entries"
(cd "$maps/$pack" && find . -name '*.level' | sed 's|^\./||; s|\.level$||' | sort) >"$out/files"
cut -f1 "$out/entries" | sort >"$out/names"
if [[ -n "$(uniq -d "$out/names")" ]]; then
  echo "entries named twice: $(uniq -d "$out/names")" >&2
  exit 1
fi
if ! diff "$out/names" "$out/files" >&2; then
  echo "the entries and the scripts under Root differ (< entries, > scripts)" >&2
  exit 1
fi

many=0
while IFS=$'\t' read -r name players _; do
  script="$maps/$pack/$name.level"
  declared=$(grep -a -c "^maxPlayers = $players"$'\r'"\$" "$script" || true)
  points=$(grep -a -c '^  addPoint("StartPos' "$script" || true)
  races=$(grep -a -c '^  raceName = "Hiigaran",'$'\r'"\$" "$script" || true)
  if [[ $declared -ne 1 || $points -ne $players || $races -ne $players ]]; then
    echo "$name: MaxPlayers $players, but maxPlayers lines: $declared," \
      "addPoint lines: $points, raceName lines: $races" >&2
    exit 1
  fi
  "$luac" -p "$script"
  "$lua" "$here/level_harness.lua" "$script" >/dev/null
  if [[ $players -gt 6 ]]; then many=$((many + 1)); fi
done <"$out/entries"
entries=$(wc -l <"$out/entries")
if [[ $entries -eq 0 ]]; then
  echo "the pack lists no map" >&2
  exit 1
fi

# Map by map: the plain script and the pack's, each from a fresh run.
alone=("$examples")
if [[ ${#paths[@]} -gt 1 ]]; then
  if [[ ${#run[@]} -gt 0 ]]; then alone+=("${paths[1]}"); else alone+=("${paths[@]:1}"); fi
fi
compared=0
while IFS= read -r -d '' level; do
  rm -rf "$out/one"
  plain=0 remastered=0
  "${run[@]}" "$converter" "$level" "$out/plain.level" >/dev/null 2>"$out/plain.err" || plain=$?
  "${run[@]}" "$converter" --remastered "$level" "$out/one" >/dev/null 2>"$out/one.err" ||
    remastered=$?
  if [[ $plain -gt 1 || $remastered -gt 1 ]]; then cat "$out/plain.err" "$out/one.err" >&2; exit 1; fi
  if [[ $plain -eq 0 && $remastered -ne 0 ]]; then
    echo "$level: converts plain but not as a pack:" >&2
    cat "$out/one.err" >&2
    exit 1
  fi
  if [[ $remastered -ne 0 ]]; then continue; fi
  found=("$out/one/LevelData/Multiplayer/quarvel_converted/"*.level)
  if [[ ${#found[@]} -ne 1 ]]; then
    echo "$level: the pack of one map holds ${#found[@]} scripts" >&2
    exit 1
  fi
  if [[ $plain -eq 0 ]]; then
    # The scene's lines and the split into parts, which derelict lines move,
    # are left out of both.
    kept='^  (loadBackground |setDefaultMusic\(|do local function part\(\)|end part\(\) end)'
    if ! grep -a -v -E "$kept"'|^  raceName = "Hiigaran",'$'\r''$|^  addSquadron\("Derelict_' "${found[0]}" |
      cmp -s - <(grep -a -v -E "$kept" "$out/plain.level"); then
      echo "$level: the pack's script differs from the plain one by more than its race names," \
        "derelicts and scene" >&2
      exit 1
    fi
    scene=$(grep -a -c -E '^  loadBackground \(' "${found[0]}" || true)
    if [[ $scene -ne 1 ]]; then
      echo "$level: the pack's script has $scene loadBackground lines" >&2
      exit 1
    fi
  elif ! grep -q "more than six mothership spheres (--remastered takes up to eight)" \
    "$out/plain.err"; then
    echo "$level: converts only as a pack, but the plain run does not say why:" >&2
    cat "$out/plain.err" >&2
    exit 1
  fi
  compared=$((compared + 1))
done < <(find "${alone[@]}" -iname '*.level' -print0 | sort -z)

echo "$entries maps in the pack ($many of seven or eight players) check;" \
  "$compared converted alone compare"
