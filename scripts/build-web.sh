#!/usr/bin/env bash
# Builds the web page: the conversion compiled to WebAssembly with
# emscripten into build-web/ (or $QUARVEL_WEB_BUILD_DIR), then one
# self-contained file, dist/quarvel-VERSION-web/quarvel.html.
set -euo pipefail
cd "$(dirname "$0")/.."
QUARVEL_SETUP_WEB=1 scripts/setup.sh
build_dir="${QUARVEL_WEB_BUILD_DIR:-build-web}"
werror=OFF
if [[ "${CI:-}" == true ]]; then werror=ON; fi
# Debian's emscripten finds its acorn there when node is not Debian's own.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# The pinned npm packages, again only when the lock file changed.
if ! cmp -s web/package-lock.json web/node_modules/.quarvel-lock.json 2>/dev/null; then
  (cd web && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  cp web/package-lock.json web/node_modules/.quarvel-lock.json
fi

emcmake cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQUARVEL_WERROR="$werror" \
  "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
page="dist/quarvel-$version-web/quarvel.html"
node web/assemble.mjs "$build_dir/bin/quarvel_web.js" "$version" "$page"
echo "written: $page ($(($(stat -c %s "$page") / 1024)) KiB)" >&2
