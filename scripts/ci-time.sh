#!/usr/bin/env bash
# Times a fresh run of the test command (bash scripts/test.sh) as a new user
# on a small machine would see it: a clean clone of this checkout's HEAD, two
# cores and no compiler cache. Prints the wall time of the set-up (packages
# and configure), the build and the tests, the number of build steps and the
# sum of their times from .ninja_log, and the machine's load during the run
# (a figure from a busy machine reads differently from one of a quiet one).
# Exits non-zero when the test command fails. Arguments go to the test command.
#
#   --against REV   also runs the test command of REV (a commit of this
#                   checkout) side by side, on two other cores at the same
#                   time, so that both figures come from the same machine
#                   under the same load.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
against=
if [ "${1:-}" = "--against" ]; then
  against=${2:?"--against needs a commit"}
  shift 2
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/trv-ci-time.XXXXXXXX")
sampler=
cleanup() {
  if [ -n "$sampler" ]; then kill "$sampler" 2>/dev/null || true; fi
  case "$tmp" in
    "${TMPDIR:-/tmp}"/trv-ci-time.*) rm -rf -- "$tmp" ;;
  esac
}
trap cleanup EXIT

now() { date +%s.%N; }
minutes() { awk -v s="$1" 'BEGIN { printf "%dm%02ds", int(s / 60), int(s) % 60 }'; }
span() { awk -v a="$1" -v b="$2" 'BEGIN { print b - a }'; }

# One run: clone REV into DIR and run the test command there on CORES;
# writes "<phase> <time>" lines to DIR/phases and the exit status to DIR/status.
run() {
  local rev=$1 dir=$2 cores=$3
  shift 3
  mkdir -p "$dir"
  git clone -q "$root" "$dir/src"
  git -C "$dir/src" checkout -q "$rev"
  : > "$dir/phases"
  echo "start $(now)" >> "$dir/phases"
  local status=0
  (
    cd "$dir/src"
    unset TRV_BUILD_DIR
    export CCACHE_DISABLE=1 TRV_PHASE_LOG="$dir/phases"
    exec taskset -c "$cores" bash scripts/test.sh "$@"
  ) > "$dir/log" 2>&1 || status=$?
  echo "end $(now)" >> "$dir/phases"
  echo "$status" > "$dir/status"
}

# The figures of one run.
report() {
  local label=$1 dir=$2 cores=$3
  local phases=$dir/phases
  phase() { awk -v p="$1" '$1 == p { print $2 }' "$phases" | tail -n 1; }
  local start setup build end
  start=$(phase start); setup=$(phase setup); build=$(phase build); end=$(phase end)
  echo "== $label ($(git -C "$dir/src" log -1 --format='%h %s' | cut -c1-72))"
  echo "cores: $(taskset -c "$cores" nproc) ($cores), compiler cache off"
  if [ -n "$setup" ]; then
    echo "set-up: $(minutes "$(span "$start" "$setup")")"
  else
    echo "set-up: failed after $(minutes "$(span "$start" "$end")")"
  fi
  if [ -n "$build" ]; then
    echo "build: $(minutes "$(span "$setup" "$build")")"
    echo "tests: $(minutes "$(span "$build" "$end")")"
  elif [ -n "$setup" ]; then
    echo "build: failed after $(minutes "$(span "$setup" "$end")")"
  fi
  echo "total: $(minutes "$(span "$start" "$end")")"
  local log=$dir/src/build/.ninja_log
  if [ -f "$log" ]; then
    # Each line of a ninja log is "start end mtime output hash" in ms; a step
    # with several outputs has a line per output and counts once.
    awk 'NR > 1 && !seen[$1 " " $2 " " $5]++ { n++; sum += $2 - $1 }
         END { printf "build steps: %d, sum of step times: %.0f s (%s per step)\n", n, sum / 1000, (n ? sprintf("%.1f s", sum / 1000 / n) : "-") }' "$log"
  fi
  grep -E "tests passed|tests failed" "$dir/log" | tail -n 1 || true
  local status
  status=$(cat "$dir/status")
  if [ "$status" -ne 0 ]; then
    echo "The test command failed (exit status $status); its output: $dir/log" >&2
  fi
}

# The machine's load, sampled every 10 s while the runs go on.
(
  while true; do
    cut -d' ' -f1 /proc/loadavg >> "$tmp/load"
    sleep 10
  done
) &
sampler=$!
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# The cores this process may run on ("0,1,4-7" lists 0 1 4 5 6 7): the first
# two take HEAD, the next two the commit compared against.
mapfile -t cores < <(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
  awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }')
need=2
if [ -n "$against" ]; then need=4; fi
if [ "${#cores[@]}" -lt "$need" ]; then
  echo "This run needs $need cores; only ${#cores[@]} are available to it." >&2
  exit 1
fi
new_cores=${cores[0]},${cores[1]}

head=$(git -C "$root" rev-parse HEAD)
run "$head" "$tmp/new" "$new_cores" "$@" &
new_job=$!
if [ -n "$against" ]; then
  old=$(git -C "$root" rev-parse "$against")
  old_cores=${cores[2]},${cores[3]}
  run "$old" "$tmp/old" "$old_cores" "$@" &
  old_job=$!
  wait "$old_job" || true
fi
wait "$new_job" || true
kill "$sampler" 2>/dev/null || true
sampler=

echo "machine: $(nproc) cores; load average before: $load_before; during the run (1-minute average, every 10 s): $(sort -n "$tmp/load" | awk '{ v[NR] = $1; s += $1 } END { printf "min %.1f, median %.1f, max %.1f, mean %.1f", v[1], v[int((NR + 1) / 2)], v[NR], s / NR }')"
report "HEAD" "$tmp/new" "$new_cores"
status=$(cat "$tmp/new/status")
if [ -n "$against" ]; then
  report "$against" "$tmp/old" "$old_cores"
fi
if [ "$status" -ne 0 ]; then
  trap - EXIT
  if [ -n "$sampler" ]; then kill "$sampler" 2>/dev/null || true; fi
  echo "Kept $tmp for the failed run." >&2
fi
exit "$status"
