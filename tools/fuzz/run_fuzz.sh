#!/usr/bin/env bash
# Builds the dataset loader fuzzer with clang (ASan, UBSan, libFuzzer) in its own build
# folder and runs it for a fixed number of inputs, starting from valid seed files and
# the kept corpus (tools/fuzz/corpus).
#   tools/fuzz/run_fuzz.sh [runs]          (default 1000000)
# clang and its libFuzzer runtime are installed first when missing (scripts/setup-deps.sh
# --fuzz). Environment: KVR4471_FUZZ_BUILD (build folder, default build-fuzz in the
# project), KVR4471_FUZZ_JOBS (build jobs, default 4).
# Ends with 0 and the number of inputs run when nothing crashed, hung or leaked; a
# fault leaves its input as crash-*, timeout-* or leak-* in the build folder.
set -euo pipefail
runs=${1:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${KVR4471_FUZZ_BUILD:-$root/build-fuzz}

"$root/scripts/setup-deps.sh" --fuzz

# A folder configured from another source folder (the fuzz folder alone, as this
# script once did) cannot be reused.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$build/CMakeCache.txt"; then
  echo "$build was configured from another source folder: remove it, or set KVR4471_FUZZ_BUILD to another folder." >&2
  exit 1
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVR4471_FUZZ=ON \
    -DKVR4471_BUILD_TESTS=OFF -DKVR4471_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"${KVR4471_FUZZ_JOBS:-4}" --target fuzz_dataset fuzz_seeds

bin=$build/tools/fuzz
rm -rf "$build/seeds"
mkdir -p "$build/corpus"
"$bin/fuzz_seeds" "$build/seeds"

# New inputs go into the first folder; the seeds and the kept corpus are only read.
log=$build/fuzz.log
set +e
"$bin/fuzz_dataset" -runs="$runs" -max_len=16384 -timeout=5 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/" "$build/corpus" "$build/seeds" "$here/corpus" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  echo "fuzz_dataset: a fault, exit $status (input in $build, log in $log)" >&2
  exit "$status"
fi
grep -E '^Done [0-9]+ runs in' "$log" | sed 's/^Done/fuzz_dataset: done,/; s/$/; no crash, hang or leak/'
