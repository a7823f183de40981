#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the project needs.
# Idempotent: packages already present are skipped, so a warm machine pays only one dpkg query.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache mold pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6sql6-sqlite libqscintilla2-qt6-dev libgl-dev
  libsqlite3-dev zlib1g-dev libminizip-dev libpcre2-dev libjpeg-dev libssl-dev
  libxlsxwriter-dev mdbtools-dev nlohmann-json3-dev libshp-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev sqlite3
  xvfb xauth fonts-dejavu-core libx11-dev # libx11-dev: the start-up benchmark watches the display
  unzip python3 # python3: the source checks of ctest
  poppler-utils # pdftotext: the tests read back what a print to PDF wrote
  # Only scripts/fuzz.sh uses these; the default build does not. Debian 12's default clang (14) rejects
  # lambdas that capture structured bindings; the sanitizer and libFuzzer runtimes must match the compiler.
  clang-16 libclang-rt-16-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
