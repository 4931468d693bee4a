#!/usr/bin/env bash
# Builds the dataset loader fuzzer with clang (ASan, UBSan, libFuzzer) in its own build
# folder and runs it for a fixed number of inputs, starting from valid seed files.
#   tools/fuzz/run_fuzz.sh [runs]          (default 1000000)
# Environment: KVR4471_FUZZ_BUILD (build folder, default build-fuzz in the project),
# KVR4471_FUZZ_JOBS (build jobs, default 4).
set -euo pipefail
runs=${1:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${KVR4471_FUZZ_BUILD:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVR4471_FUZZ=ON >/dev/null
cmake --build "$build" -j"${KVR4471_FUZZ_JOBS:-4}"

rm -rf "$build/seeds"
mkdir -p "$build/corpus"
"$build/fuzz_seeds" "$build/seeds"

start=$(date +%s.%N)
"$build/fuzz_dataset" -runs="$runs" -max_len=16384 -timeout=5 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/" "$build/corpus" "$build/seeds"
end=$(date +%s.%N)
awk -v r="$runs" -v s="$start" -v e="$end" 'BEGIN { printf "fuzz_dataset: %s inputs, no crash, hang or leak, %.1f s\n", r, e - s }'
