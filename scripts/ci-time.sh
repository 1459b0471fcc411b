#!/usr/bin/env bash
# Times a fresh run of the test command (bash scripts/test.sh) as a new user
# on a small machine would see it: a clean clone of this checkout's HEAD, two
# cores and no compiler cache. Prints the wall time of the set-up (packages
# and configure), the build and the tests, each on its own line, and exits
# non-zero when the test command fails. Arguments go to the test command.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cores=0,1

tmp=$(mktemp -d "${TMPDIR:-/tmp}/trv-ci-time.XXXXXXXX")
cleanup() {
  case "$tmp" in
    "${TMPDIR:-/tmp}"/trv-ci-time.*) rm -rf -- "$tmp" ;;
  esac
}
trap cleanup EXIT

git clone -q "$root" "$tmp/src"
phases=$tmp/phases
: > "$phases"

now() { date +%s.%N; }
phase_time() { awk -v p="$1" '$1 == p { print $2 }' "$phases" | tail -n 1; }
minutes() { awk -v s="$1" 'BEGIN { printf "%dm%02ds", int(s / 60), int(s) % 60 }'; }
span() { awk -v a="$1" -v b="$2" 'BEGIN { print b - a }'; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
start=$(now)
status=0
(
  cd "$tmp/src"
  unset TRV_BUILD_DIR
  export CCACHE_DISABLE=1 TRV_PHASE_LOG="$phases"
  exec taskset -c "$cores" bash scripts/test.sh "$@"
) || status=$?
end=$(now)

setup_end=$(phase_time setup)
build_end=$(phase_time build)
echo "cores: $(taskset -c "$cores" nproc), compiler cache off, load average before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -n "$setup_end" ]; then
  echo "set-up: $(minutes "$(span "$start" "$setup_end")")"
else
  echo "set-up: failed after $(minutes "$(span "$start" "$end")")"
fi
if [ -n "$build_end" ]; then
  echo "build: $(minutes "$(span "$setup_end" "$build_end")")"
  echo "tests: $(minutes "$(span "$build_end" "$end")")"
elif [ -n "$setup_end" ]; then
  echo "build: failed after $(minutes "$(span "$setup_end" "$end")")"
fi
echo "total: $(minutes "$(span "$start" "$end")")"
if [ "$status" -ne 0 ]; then
  echo "The test command failed (exit status $status)." >&2
fi
exit "$status"
