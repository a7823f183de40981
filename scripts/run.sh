#!/usr/bin/env bash
# Builds Tesmora and starts it; without a display it starts one of its own (Xvfb, installed by the build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a "$root/build/shell/tesmora" "$@"
fi
exec "$root/build/shell/tesmora" "$@"
