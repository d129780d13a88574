#!/usr/bin/env bash
# Checks the Windows zip as a new user meets it: unzipped into a scratch
# folder it holds the programs, README.txt and the example map Duel as in
# examples/, and the command line that README.txt gives for Duel converts it
# in cmd.exe, run from the unzipped folder. Needs Wine ready, as
# scripts/wine-session.sh makes it (scripts/test-windows.sh runs it there).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${QUARVEL_WIN_BUILD_DIR:-build-win}"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
name="quarvel-$version-windows-x86_64"
zip_file="dist/$name.zip"
fail() {
  echo "check-windows-zip.sh: $zip_file: $*" >&2
  exit 1
}
[[ -f "$zip_file" ]] || fail "not found; scripts/build-windows.sh writes it"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unzip -q "$zip_file" -d "$scratch"
folder="$scratch/$name"
for file in quarvel.exe quarvel-convert.exe README.txt; do
  [[ -f "$folder/$file" ]] || fail "holds no $name/$file"
done
for file in examples/Duel/*; do
  cmp -s "$file" "$folder/Duel/${file##*/}" || fail "its $name/Duel/${file##*/} is not $file"
done

line=$(grep -m1 '^ *quarvel-convert\.exe .*Duel\\Duel\.level' "$folder/README.txt" | tr -d '\r') ||
  fail "its README.txt gives no command line for Duel\\Duel.level"
line=${line#"${line%%[! ]*}"}
echo "== in the unzipped folder, cmd.exe: $line" >&2
(cd "$folder" && wine cmd /c "$line") || fail "README.txt's command line failed: $line"
grep -q 'function DetermChunk' "$folder/Duel.level" ||
  fail "README.txt's command line wrote no Homeworld 2 map into Duel.level"
echo "$zip_file: holds Duel, and README.txt's command line converts it" >&2
