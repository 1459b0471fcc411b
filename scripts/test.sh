#!/usr/bin/env bash
# Sets up, builds and runs every test headless. With --sanitize as the first
# argument the tests run built with AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of their own
# (TRV_SANITIZE_BUILD_DIR, or build-sanitize); any report ends the program
# that made it with an error, so that its test fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TRV_BUILD_DIR:-$root/build}
setup=()
if [ "${1:-}" = "--sanitize" ]; then
  shift
  setup=(--sanitize)
  build=${TRV_SANITIZE_BUILD_DIR:-$root/build-sanitize}
  # A report aborts the program, so that no exit status a test expects (a
  # shell's 1) can hide it. Leaks are not looked for: the plug-ins' objects
  # and the services of the object pool live as long as the program and are
  # never freed, by design.
  export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0:suppressions=$root/scripts/sanitize.supp"
  export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
  # Instrumented programs run several times slower: the tests' own bounds on
  # how long something takes stretch as ctest's timeouts do.
  export TRV_TEST_SLOWDOWN=4
fi
"$root/scripts/setup.sh" "${setup[@]}"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
