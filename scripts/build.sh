#!/usr/bin/env bash
# Configures and builds the project into build/ (installing what it needs first).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

. "$root/scripts/ccache-env.sh"

# Line tables only: the program keeps its optimisation and readable back traces, and the build compiles
# and links much less than with full debug information.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESMORA_DEBUG_INFO=lines >/dev/null
# The load limit keeps several builds on one machine from starving each other.
cmake --build "$root/build" --parallel "$(nproc)" -- -l "$(( $(nproc) + 2 ))"
