#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang into build-fuzz/ and runs each for a bounded
# time, starting from its seed corpus (fuzz/corpus/<target>, made from the tests' cases).
#
#   scripts/fuzz.sh [seconds per target, default 60] [target...]
#
# Prints the executions of every target. A crash, a hang, a sanitizer finding or a broken
# property leaves the input in build-fuzz/findings/<target>/ and fails the run; make it a case of
# the ordinary tests before fixing it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
b2b_install_packages "${b2b_packages[@]}" clang libclang-rt-14-dev

seconds=${1:-60}
shift || true
b2b_configure fuzz >/dev/null
cmake --build --preset fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
# The INI target writes its file on every run: keep it in memory where the machine allows.
[ -d /dev/shm ] && export TMPDIR=/dev/shm
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=()
printf '%-24s %12s %8s  %s\n' target executions corpus result
for target in "${targets[@]}"; do
  # The run grows a working corpus in the build folder; the seeds in the tree stay as written.
  work=build-fuzz/corpus/$target
  findings=build-fuzz/findings/$target
  log=build-fuzz/logs/$target.log
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096
           -print_final_stats=1 -artifact_prefix="$findings/")
  [ -f "fuzz/dict/$target.dict" ] && options+=(-dict="fuzz/dict/$target.dict")
  result=clean
  build-fuzz/fuzz/"$target" "${options[@]}" "$work" "fuzz/corpus/$target" >"$log" 2>&1 || result=FINDING
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  size=$(find "$work" -type f | wc -l)
  printf '%-24s %12s %8s  %s\n' "$target" "${executions:-?}" "$size" "$result"
  if [ "$result" != clean ]; then
    failed+=("$target")
    grep -m1 -E '^==[0-9]+==ERROR|runtime error|deadly signal|timeout|out-of-memory' "$log" || true
    echo "  input and log: $findings/ $log"
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "findings in: ${failed[*]}"; exit 1; }
