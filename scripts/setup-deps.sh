#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing KVR4471 need.
# Only missing packages are installed; running it again is cheap.
#   scripts/setup-deps.sh [--fuzz]
# --fuzz adds clang and its libFuzzer runtime, which only tools/fuzz/run_fuzz.sh needs.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-image-formats-plugins libqt6svg6 qt6-translations-l10n
  libsqlcipher-dev sqlcipher
  libbenchmark-dev
  fonts-liberation fonts-dejavu-core fonts-wine
  poppler-utils
  xvfb openbox x11-utils
)
case "${1-}" in
  "") ;;
  --fuzz) packages+=(clang libclang-rt-14-dev) ;;
  *) echo "usage: $0 [--fuzz]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Installing these packages needs root, and sudo is not installed." >&2
      echo "Run once as root:  su -c '$(cd "$(dirname "$0")" && pwd)/setup-deps.sh'" >&2
      echo "then run this command again." >&2
      exit 1
    fi
    sudo_cmd=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
