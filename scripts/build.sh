#!/usr/bin/env bash
# Configures and builds KVR4471 into ./build (or $KVR4471_BUILD_DIR): the targets
# named (run.sh names the program's), or everything (test.sh).
#
# Compilers run side by side, one per core and no more than one per 1.5 GB of the
# memory available (a compiler of this code takes up to about that much), so a busy
# machine does not run out of memory.
#   scripts/build.sh --jobs-for CORES AVAILABLE_KB   prints the count for those figures
set -euo pipefail

# Parallel jobs for a number of cores and the memory available (kB): at least one.
jobs_for() {
  local cores=$1 available_kb=$2
  local by_memory=$(( available_kb / 1572864 ))
  if (( by_memory < 1 )); then by_memory=1; fi
  echo $(( cores < by_memory ? cores : by_memory ))
}

if [ "${1-}" = "--jobs-for" ]; then
  jobs_for "$2" "$3"
  exit 0
fi

top=$(cd "$(dirname "$0")/.." && pwd)
build=${KVR4471_BUILD_DIR:-$top/build}
cores=$(nproc)
available_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
jobs=$(jobs_for "$cores" "${available_kb:-$(( cores * 1572864 ))}")

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$build" --parallel "$jobs" --target "$@"
else
  cmake --build "$build" --parallel "$jobs"
fi
