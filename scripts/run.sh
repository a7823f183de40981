#!/usr/bin/env bash
# Builds Tesmora and starts it. Without a display: xvfb-run -a scripts/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
exec "$root/build/shell/tesmora" "$@"
