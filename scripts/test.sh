#!/usr/bin/env bash
# Sets up, checks the formatting, builds, runs clang-tidy over our own sources
# (.clang-tidy) and runs every test: a short fuzzing run
# (QUARVEL_FUZZ_SECONDS per target, 30 by default; 0 skips it and clang), the suites
# under AddressSanitizer and UndefinedBehaviorSanitizer, the suites, and the
# Windows build's suites and window tests under Wine, and the web page in a
# headless chromium (QUARVEL_WINDOWS=0 and QUARVEL_WEB=0 skip those for a
# quick local run; CI never does).
set -euo pipefail
cd "$(dirname "$0")/.."
windows=${QUARVEL_WINDOWS:-1}
web=${QUARVEL_WEB:-1}
if [[ "${CI:-}" == true ]]; then windows=1 web=1; fi
seconds=${QUARVEL_FUZZ_SECONDS:-30}
fuzz=1
if [[ "$seconds" == 0 ]]; then fuzz=0; fi
QUARVEL_SETUP_FUZZ=$fuzz QUARVEL_SETUP_WINDOWS=$windows QUARVEL_SETUP_WEB=$web scripts/setup.sh

echo "== formatting of every tracked source file" >&2
git ls-files -z '*.cc' '*.h' | xargs -0 clang-format --dry-run -Werror
scripts/build.sh

echo "== clang-tidy over our own .cc files and headers" >&2
started=$SECONDS
tidy_log=build/clang-tidy.log
# The build's flags are GCC's; clang would stop at the ones it does not know.
if ! run-clang-tidy -quiet -j "$(nproc)" -p build -extra-arg=-Wno-unknown-warning-option \
    '/(bench|cli|conversion|fuzz|platform|preview|tests|ui|web)/.*\.cc$' >"$tidy_log" 2>&1; then
  sed 's/\x1b\[[0-9;]*m//g' "$tidy_log" |
    grep -v -E '^(clang-tidy|[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed |Use -header-filter)' >&2 ||
    true
  echo "clang-tidy: findings above (the whole output: $tidy_log)" >&2
  exit 1
fi
echo "== clang-tidy took $((SECONDS - started))s" >&2

QUARVEL_BUILD_DIR=build-sanitize scripts/build.sh -DQUARVEL_SANITIZE=address,undefined \
  -DQUARVEL_BUILD_UI=OFF -DQUARVEL_BUILD_BENCH=OFF

if [[ "$seconds" != 0 ]]; then
  echo "== fuzzing, ${seconds}s per target" >&2
  fuzz/run.sh "$seconds"
fi

echo "== the tests without the window, under sanitizers" >&2
(
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
)

echo "== every test" >&2
ctest --test-dir build --output-on-failure -j "$(nproc)"

if [[ "$web" != 0 ]]; then
  echo "== the web page in chromium" >&2
  started=$SECONDS
  scripts/build-web.sh
  # Each test fails after 5 minutes, saying so, and the whole suite is
  # stopped after 20: the run always ends, on a loaded machine too.
  if ! (cd web && timeout --kill-after=30 1200 node --test --test-timeout=300000 test/page.test.mjs); then
    echo "the web page's tests failed, or did not end within 20 minutes" >&2
    exit 1
  fi
  echo "== the web part took $((SECONDS - started))s" >&2
fi

if [[ "$windows" != 0 ]]; then
  echo "== the Windows build under Wine" >&2
  started=$SECONDS
  scripts/build-windows.sh
  scripts/test-windows.sh
  echo "== the Windows part took $((SECONDS - started))s" >&2
fi
