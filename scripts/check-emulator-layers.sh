#!/usr/bin/env bash
# Fails, naming the includes, when a folder of the Demo database's emulator includes a later (higher) one.
# The folders from the lowest layer up:
set -u
cd "$(dirname "$0")/../platform/oracle/emulator" || exit 2
set -- sql sqlite catalog database ddl statements driver plsql packages demo
found=0
while [ $# -gt 1 ]; do
  folder=$1
  shift
  grep -rnE "#include \"platform/oracle/emulator/($(echo "$@" | tr ' ' '|'))/" "$folder" && found=1
done
exit $found
