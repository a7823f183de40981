#!/usr/bin/env bash
# Measures what a fresh clone costs to build and test, on the processors this script may use
# (e.g. `taskset -c 0,1 scripts/build-times.sh` for two cores):
#   1. the test command (scripts/test.sh: build and every test) in a fresh clone with an empty compiler cache;
#   2. a rebuild in a second fresh clone from the cache the first one filled;
#   3. one file: a compile without the cache against a cache hit of the same file.
# Commits only: uncommitted changes are not measured. Packages are installed first, so apt is not counted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/tesmora-build-times.XXXXXX")
trap 'rm -rf "$work"' EXIT
export CCACHE_DIR="$work/ccache"
# The processors this script runs on are taken as its own: the rest of the machine's load must not
# throttle the build measured.
export TESMORA_LOAD_LIMIT=0
sample=core/files/FileAccess.cpp

timed() { # label command...: runs the command, prints wall and CPU time of it and its children
  local label=$1
  shift
  if /usr/bin/time -f "$label: %e s wall, %U s user + %S s system = CPU %P" "$@" >"$work/$label.log" 2>&1; then
    tail -n 1 "$work/$label.log"
  else # still a measurement: say what failed and go on
    grep -E '^\s+[0-9]+ - |FAILED|error:' "$work/$label.log" | head -n 20 || true
    tail -n 1 "$work/$label.log"
    echo "  ($label failed)"
  fi
}

echo "Commit $(git -C "$root" rev-parse --short HEAD), $(nproc) processors"
git clone -q "$root" "$work/first"
git clone -q "$root" "$work/second"

timed test-command-empty-cache "$work/first/scripts/test.sh"
ccache --zero-stats >/dev/null
timed rebuild-warm-cache-second-folder "$work/second/scripts/build.sh"
ccache --print-stats | grep -E '^(direct_cache_hit|preprocessed_cache_hit|cache_miss)\s' | tr '\t' ' ' | sed 's/^/  /'

# One file of the batch that holds the sample, compiled alone by the command ninja would run.
build="$work/second/build"
object=$(ninja -C "$build" -t targets all | grep -o '^[^:]*tesmora_core\.dir/[^:]*\.o' |
  while read -r o; do
    grep -q "$sample" "$build/${o%.o}" 2>/dev/null && { echo "$o"; break; }
    [ "${o##*/}" = "${sample##*/}.o" ] && { echo "$o"; break; }
  done)
command=$(ninja -C "$build" -t commands "$object" | tail -n 1)
root="$work/second"
. "$root/scripts/ccache-env.sh"
cd "$build"
rm -f "$object"
CCACHE_DISABLE=1 timed compile-without-cache bash -c "$command"
rm -f "$object"
timed cache-hit bash -c "$command"
echo "  (one compile: $object)"
