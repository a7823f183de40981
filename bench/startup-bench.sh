#!/usr/bin/env bash
# Times the program's start-up against DB Browser for SQLite on a virtual display of its own:
# installs the peer (Debian's sqlitebrowser) and Xvfb when missing, builds, and runs bench_StartupBench.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
need=()
command -v sqlitebrowser >/dev/null || need+=(sqlitebrowser)
command -v Xvfb >/dev/null || need+=(xvfb)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q && $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${need[@]}"
fi
"$root/scripts/build.sh"
cmake --build "$root/build" --target bench_StartupBench >/dev/null
display=:$((300 + RANDOM % 400))
Xvfb "$display" -screen 0 1440x900x24 >/dev/null 2>&1 & xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
DISPLAY=$display "$root/build/bench/bench_StartupBench" "$@"
