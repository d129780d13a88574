#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, seeds them from examples/ and the test
# fixtures, and runs each for SECONDS (default 30). Any crash, hang, leak or
# sanitizer report fails the run; the input that caused it is kept in
# build-fuzz/findings/ for a regression fixture.
# Usage: fuzz/run.sh [SECONDS] [WORKERS]; QUARVEL_FUZZ_TARGETS picks targets.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
workers=${2:-1}
build=build-fuzz

if ! command -v clang++ >/dev/null; then
  echo "fuzz/run.sh: clang++ is not installed (Debian: clang libclang-rt-14-dev)" >&2
  exit 1
fi
# Every file is instrumented for coverage, so the fuzzer sees into the library.
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DQUARVEL_SANITIZE=address,undefined -DQUARVEL_BUILD_UI=OFF -DQUARVEL_BUILD_TESTS=OFF \
  -DQUARVEL_BUILD_BENCH=OFF >/dev/null
all_targets=(split_fields_fuzzer numbers_fuzzer conversion_fuzzer)
read -r -a targets <<<"${QUARVEL_FUZZ_TARGETS:-${all_targets[*]}}"
cmake --build "$build" -j "$(nproc)" --target "${all_targets[@]}" make_seeds >/dev/null

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/conversion_fuzzer" "$seeds/numbers_fuzzer" "$seeds/split_fields_fuzzer"
levels=()
for level in examples/*/*.level tests/fixtures/*/*.level; do levels+=("$level"); done
"$build/bin/make_seeds" "$seeds/conversion_fuzzer" "${levels[@]}"
for target in "${targets[@]}"; do
  cp tests/fuzz_regressions/"${target%_fuzzer}"/* "$seeds/$target/" 2>/dev/null || true
done
printf '%s' "12.5" > "$seeds/numbers_fuzzer/a"
printf '%s' " -0.25 " > "$seeds/numbers_fuzzer/b"
printf '%s' "2147483647.5" > "$seeds/numbers_fuzzer/c"
printf '\xff\x01,MissionSphere    0,R1,Mothership,1,2,3' > "$seeds/split_fields_fuzzer/a"
printf '\x02\x02,,a,,,b' > "$seeds/split_fields_fuzzer/b"

# The whole pass writes a small map for every input: memory is faster than disk.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
findings="$build/findings"
mkdir -p "$findings"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
parallel=()
if [[ "$workers" -gt 1 ]]; then parallel=(-workers="$workers" -jobs="$workers"); fi
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target for ${seconds}s" >&2
  log="$build/$target.log"
  # The whole pass runs the Lua check, whose heap grows and shrinks between
  # inputs; libFuzzer would then look for leaks after nearly every input and
  # spend most of its time there. Its leaks are looked for where its kept
  # inputs are replayed under LeakSanitizer, in the sanitizer test run.
  leaks=1
  if [[ $target == conversion_fuzzer ]]; then leaks=0; fi
  if ! "$build/bin/$target" "$corpus" "$seeds/$target" -max_total_time="$seconds" -timeout=10 \
      -detect_leaks="$leaks" \
      -rss_limit_mb=2048 -max_len=8192 -artifact_prefix="$findings/$target-" \
      -print_final_stats=1 "${parallel[@]}" >"$log" 2>&1; then
    echo "$target: FAILED, see $log and $findings" >&2
    tail -n 30 "$log" >&2
    status=1
  fi
  # With several workers each writes its own fuzz-N.log; gather the counts.
  logs=("$log")
  if [[ "$workers" -gt 1 ]]; then logs=(fuzz-*.log); fi
  runs=$(cat "${logs[@]}" 2>/dev/null | grep -o 'stat::number_of_executed_units: [0-9]*' |
         awk '{ total += $2 } END { print total + 0 }')
  if [[ "$workers" -gt 1 ]]; then mv fuzz-*.log "$build/" 2>/dev/null || true; fi
  echo "$target: $runs executions" >&2
done
exit $status
