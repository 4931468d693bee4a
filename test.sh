#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test offscreen (no display needed).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup-deps.sh"
"$top/scripts/build.sh"
cd "${KVR4471_BUILD_DIR:-$top/build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
