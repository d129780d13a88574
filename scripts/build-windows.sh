#!/usr/bin/env bash
# Cross-builds the Windows programs into build-win/ (or $QUARVEL_WIN_BUILD_DIR)
# with MinGW-w64, tests included, and packs quarvel.exe, quarvel-convert.exe,
# README.txt and the example map Duel into dist/quarvel-VERSION-windows-x86_64.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
QUARVEL_SETUP_WINDOWS=1 scripts/setup.sh
build_dir="${QUARVEL_WIN_BUILD_DIR:-build-win}"
werror=OFF
if [[ "${CI:-}" == true ]]; then werror=ON; fi
jobs=$(nproc)
if [[ $jobs -gt 8 ]]; then jobs=8; fi

# The toolchain counts only when the folder is configured for the first time;
# given again, CMake warns on every rebuild that it was not used.
toolchain=()
if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
  toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
fi
cmake -S . -B "$build_dir" "${toolchain[@]}" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CROSSCOMPILING_EMULATOR=wine \
  -DQUARVEL_WERROR="$werror" -DQUARVEL_BUILD_UI=OFF -DQUARVEL_BUILD_BENCH=OFF "$@" >/dev/null
cmake --build "$build_dir" -j "$jobs"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
stage="$build_dir/dist/quarvel-$version-windows-x86_64"
rm -rf "$stage"
mkdir -p "$stage" dist
cmake --install "$build_dir" --prefix "$stage" --strip >/dev/null
mv "$stage"/bin/*.exe "$stage"/
rm -rf "$stage/bin" "$stage/share"
# A map to try at once, as it comes: the README says how to convert it.
cp -r examples/Duel "$stage/Duel"
sed "s/@VERSION@/$version/" packaging/windows/README.txt | sed 's/$/\r/' >"$stage/README.txt"
zip_file="$PWD/dist/quarvel-$version-windows-x86_64.zip"
rm -f "$zip_file"
(cd "$build_dir/dist" && zip -q -r -X "$zip_file" "quarvel-$version-windows-x86_64")
echo "written: dist/quarvel-$version-windows-x86_64.zip" >&2
