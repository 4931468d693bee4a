#!/usr/bin/env bash
# Installs what is missing, builds, and starts KVR4471 in its data folder
# ($KVR4471_DATA, by default ~/KVR4471). The data folder is the current
# directory of the program: the data files and the database live there.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup-deps.sh"
# The program only (and its sounds): the tests and benchmarks are test.sh's.
"$top/scripts/build.sh" kvr4471 kvr4471_sounds
data=${KVR4471_DATA:-$HOME/KVR4471}
mkdir -p "$data"
cd "$data"
build=${KVR4471_BUILD_DIR:-$top/build}
# The program's sounds, unless the data folder has its own.
for sound in beep.wav sompedra.wav fimjogo.wav; do
  if [ ! -e "$sound" ] && [ -e "$build/sounds/$sound" ]; then cp "$build/sounds/$sound" .; fi
done
exec "$build/src/kvr4471"
