#!/usr/bin/env bash
# Configures and builds the project into build/ (installing what it needs first).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

. "$root/scripts/ccache-env.sh"

# Line tables only: the program keeps its optimisation and readable back traces, and the build compiles
# and links much less than with full debug information.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESMORA_DEBUG_INFO=lines >/dev/null
# The load limit keeps several builds on one machine from starving each other. The load average counts
# the whole machine, so it is weighed against all of its processors, not only those this build may use
# (on two of eight, a limit of 4 ran one job at a time whenever anything else ran). TESMORA_LOAD_LIMIT
# replaces it; 0 switches it off, for a build whose processors are its own.
load_limit=${TESMORA_LOAD_LIMIT:-$(( $(nproc --all) + 2 ))}
cmake --build "$root/build" --parallel "$(nproc)" -- -l "$load_limit"
