# Sourced by the script checks: reads their common arguments
#   CONVERTER LUA LUAC EXAMPLES_DIR [REAL_MAPS_DIR...]
# into converter, lua, luac and examples; sets run to the emulator that
# runs a cross-built converter (QUARVEL_EMULATOR, e.g. wine), out to a
# scratch folder removed on exit, and paths to the examples and every real
# maps folder that is there.
converter=$1 lua=$2 luac=$3 examples=$4
realmaps=("${@:5}")
run=()
if [[ -n "${QUARVEL_EMULATOR:-}" ]]; then read -r -a run <<<"$QUARVEL_EMULATOR"; fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

paths=("$examples")
for folder in "${realmaps[@]}"; do
  if [[ -d "$folder" ]]; then
    paths+=("$folder")
  else
    echo "real maps not found at $folder: not checked" >&2
  fi
done
