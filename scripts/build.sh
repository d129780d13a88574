#!/usr/bin/env bash
# Configures and builds into build/ (or $QUARVEL_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${QUARVEL_BUILD_DIR:-build}"
werror=OFF
if [[ "${CI:-}" == true ]]; then werror=ON; fi
cmake -S . -B "$build_dir" -DQUARVEL_WERROR="$werror" "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
