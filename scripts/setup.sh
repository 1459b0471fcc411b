#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), then configures and builds
# the programs, plug-ins and tests (benchmarks: the target trv_benchmarks);
# with --programs it builds only what the two programs need to start.
# With --sanitize it builds with AddressSanitizer and UndefinedBehaviorSanitizer
# in a build folder of its own: TRV_SANITIZE_BUILD_DIR, or build-sanitize.
# Idempotent: a second run with nothing changed only checks and returns.
# When TRV_PHASE_LOG names a file, the end of the set-up and of the build are
# appended to it as "<phase> <seconds since the epoch>" lines.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TRV_BUILD_DIR:-$root/build}
targets=(all)
configure=()
for arg in "$@"; do
  case "$arg" in
    --programs) targets=(trv_programs) ;;
    --sanitize)
      build=${TRV_SANITIZE_BUILD_DIR:-$root/build-sanitize}
      configure=(-DTRV_SANITIZE=ON) ;;
    *) echo "Usage: $0 [--programs] [--sanitize]" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools
  qt6-l10n-tools qt6-webengine-dev libqt6opengl6-dev libgl-dev
  libqscintilla2-qt6-dev tcl8.6-dev libqt6svg6
  p7zip-full subversion doxygen
  libxml2-utils
  texlive-latex-base texlive-binaries ghostscript poppler-utils
  xauth xvfb x11-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages need root: run as root or install them first." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

phase() {
  if [ -n "${TRV_PHASE_LOG:-}" ]; then
    echo "$1 $(date +%s.%N)" >> "$TRV_PHASE_LOG"
  fi
}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja "${configure[@]}"
fi
phase setup
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"
phase build
