#!/usr/bin/env bash
# Fuzzes one reader of outside files with clang's libFuzzer, under
# AddressSanitizer and UndefinedBehaviorSanitizer, in a build folder of its
# own (build-fuzz, or TRV_FUZZ_BUILD_DIR):
#   bash scripts/fuzz.sh --list              names the readers
#   bash scripts/fuzz.sh READER SECONDS [libFuzzer options]
#   bash scripts/fuzz.sh --merge READER      minimises the reader's corpus
# The run starts from fuzz/corpus/READER (the kept inputs, read only) and
# keeps what it finds in build-fuzz/fuzz/corpus/READER; an input that breaks
# a rule is written to build-fuzz/fuzz/findings/READER/ and ends the run with
# a non-zero status. --merge puts the smallest set of inputs that covers the
# kept and the found ones back into fuzz/corpus/READER.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TRV_FUZZ_BUILD_DIR:-$root/build-fuzz}
readers=(ise-tcl prj xise quartus-tcl qpf qsf design archive-descriptor structure sigasi-mapping sigasi-project)

usage() {
  echo "Usage: $0 --list | READER SECONDS [libFuzzer options] | --merge READER" >&2
  exit 2
}

known() {
  local r
  for r in "${readers[@]}"; do [ "$r" = "$1" ] && return 0; done
  echo "No reader named \"$1\"; the readers are: ${readers[*]}" >&2
  exit 2
}

merge=0
case "${1:-}" in
  --list) printf '%s\n' "${readers[@]}"; exit 0 ;;
  --merge) [ $# -eq 2 ] || usage; merge=1; reader=$2 ;;
  ""|-*) usage ;;
  *) [ $# -ge 2 ] || usage; reader=$1; seconds=$2; shift 2
     [[ "$seconds" =~ ^[0-9]+$ ]] || usage ;;
esac
known "$reader"

# The compiler, its sanitizer and fuzzer runtimes, and what the build needs.
packages=(clang-14 libclang-rt-14-dev llvm-14 lld)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages need root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The rest of what a build needs comes from the ordinary set-up.
if [ ! -f "$root/build/build.ninja" ] && [ ! -f "$build/build.ninja" ]; then
  TRV_BUILD_DIR="$root/build" "$root/scripts/setup.sh" --programs
fi

if [ ! -f "$build/build.ninja" ]; then
  sanitizers="-fsanitize=address,undefined"
  cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -w" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
    -DCMAKE_MODULE_LINKER_FLAGS="$sanitizers" \
    -DTRV_BUILD_TESTS=OFF -DTRV_FUZZ=ON
fi
cmake --build "$build" --parallel "${TRV_FUZZ_JOBS:-4}" --target trv_fuzz

kept="$root/fuzz/corpus/$reader"
found="$build/fuzz/corpus/$reader"
findings="$build/fuzz/findings/$reader"
scratch="$build/fuzz/scratch/$reader.$$"
mkdir -p "$found" "$findings" "$scratch/home"
trap 'rm -rf "$scratch"' EXIT

export TRV_FUZZ_READER=$reader TRV_FUZZ_SCRATCH=$scratch HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config
export QT_QPA_PLATFORM=offscreen
# Leaks are not a reader's rule (the session keeps its objects); every other
# report ends the run.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)}
program="$build/fuzz/trv_fuzz"

if [ "$merge" = 1 ]; then
  merged="$build/fuzz/merged/$reader"
  rm -rf "$merged" && mkdir -p "$merged"
  "$program" -merge=1 -detect_leaks=0 -timeout=60 "$merged" "$kept" "$found"
  rm -f "$kept"/*
  cp "$merged"/* "$kept"/
  echo "fuzz/corpus/$reader: $(ls "$kept" | wc -l) inputs"
  exit 0
fi

# Time and memory: a hang or a growth past the bounds is a finding.
status=0
"$program" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -malloc_limit_mb=2048 \
  -max_len=65536 -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$findings/" "$@" "$found" "$kept" || status=$?
exit $status
