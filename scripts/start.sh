#!/usr/bin/env bash
# Sets up, builds the programs (no tests, no benchmarks) and starts the
# workbench; without a display it starts the Tcl shell instead.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TRV_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh" --programs
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): starting the Tcl shell trvtclsh instead of the workbench."
  exec "$build/bin/trvtclsh" "$@"
fi
exec "$build/bin/TervalonWorkspace" "$@"
