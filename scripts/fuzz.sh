#!/usr/bin/env bash
# Runs one fuzz target of tests/fuzz as a libFuzzer fuzzer for some minutes:
#   scripts/fuzz.sh <target> [minutes]      e.g. scripts/fuzz.sh ini 10
# Targets: ini memtable_xml connections_xml tnsnames command_line script_splitter sql_lexer descriptor json
# error_text restore_file plsql_parser sql_rewriter emulator test_script test_project unit_file dbf_reader
# text_import log_search.
# Builds with clang 16 into build-fuzz/, starts from
# the checked-in corpus and keeps the inputs it finds in build-fuzz/corpus/<target>. A crash or a broken
# invariant leaves its input in build-fuzz/crashes/: once the fault is mended, add that input to
# tests/fuzz/corpus/<target> so that ctest replays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: scripts/fuzz.sh <target> [minutes]}
minutes=${2:-10}
"$root/scripts/install-deps.sh"

. "$root/scripts/ccache-env.sh"
cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 -DTESMORA_FUZZERS=ON >/dev/null
cmake --build "$root/build-fuzz" --target "fuzz_$target" -- -l "$(( $(nproc) + 2 ))"

found="$root/build-fuzz/corpus/$target"
crashes="$root/build-fuzz/crashes/$target/"
mkdir -p "$found" "$crashes"
# Qt keeps process-wide objects until exit: leak reports would only show those.
ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen \
  "$root/build-fuzz/tests/fuzz/fuzz_$target" -max_total_time=$(( minutes * 60 )) -artifact_prefix="$crashes" \
  "$found" "$root/tests/fuzz/corpus/$target"
