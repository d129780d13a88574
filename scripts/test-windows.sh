#!/usr/bin/env bash
# Runs every test of the Windows build (build-win/, or $QUARVEL_WIN_BUILD_DIR)
# under Wine through ctest, the window tests on a virtual display, then checks
# the zip that scripts/build-windows.sh packed (scripts/check-windows-zip.sh).
# Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${QUARVEL_WIN_BUILD_DIR:-build-win}"
# A test that fails is run once more: Wine itself now and then fails to
# start one of many programs started at once (seen once in many runs, on an
# in-memory test that cannot fail by itself). A real fault fails twice.
# One Wine session for both.
exec scripts/wine-session.sh bash -c \
  'ctest --test-dir "$1" --output-on-failure -j "$(nproc)" --repeat until-pass:2 "${@:2}" &&
    scripts/check-windows-zip.sh' \
  bash "$build_dir" "$@"
