#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer, under the sanitizers of
# ./test (AddressSanitizer with leak checks, UndefinedBehaviorSanitizer), in
# build-fuzz/, and runs each for a given time from its committed corpus.
#
#   fuzz/run.sh [-t seconds] [-j parallel] [-m malloc-limit-MB] [target ...]
#
# Defaults: 60 seconds a target, one at a time, a 2048 MB allocation limit,
# every target of fuzz/. Findings go to build-fuzz/findings/<target>/, each
# run's log to build-fuzz/logs/<target>.log; new inputs grow
# build-fuzz/corpus/<target>/, never the committed corpus. The exit status is
# 0 only when every target ran clean.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=60
parallel=1
malloc_mb=2048
while getopts "t:j:m:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) parallel=$OPTARG ;;
    m) malloc_mb=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$root"/fuzz/*.cpp; do
    name=$(basename "$src" .cpp)
    [ "$name" = replay_main ] || targets+=("$name")
  done
fi

"$root/scripts/deps.sh"
"$root/scripts/deps.sh" "$root/fuzz/packages.txt"
build="$root/build-fuzz"
# Configured on every run, so that a build folder made with other flags takes
# these. -O2 vectorises the pixel loops, which the sanitizers then check a
# vector at a time.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="-O2 -g" -DOSKAVIND_FUZZ=ON -DOSKAVIND_BENCH=OFF >/dev/null
cmake --build "$build" -j "${BUILD_JOBS:-3}" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build/logs"
run_one() {
  local name=$1
  mkdir -p "$build/corpus/$name" "$build/findings/$name"
  if "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -malloc_limit_mb="$malloc_mb" \
    -rss_limit_mb=$((malloc_mb + 512)) -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name/" "$build/corpus/$name" "$root/fuzz/corpus/$name" \
    >"$build/logs/$name.log" 2>&1; then
    echo "$name: clean ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$name.log" | grep -o '[0-9]*$') runs in ${seconds} s)"
  else
    echo "$name: FINDING, see $build/logs/$name.log and $build/findings/$name/"
    return 1
  fi
}
export -f run_one
export build root seconds malloc_mb
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}'
