#!/usr/bin/env bash
# Builds from nothing (or incrementally) and runs every test twice: a normal build and a build
# with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
status=0
for variant in build:OFF build-asan:ON; do
  dir=${variant%%:*}
  sanitize=${variant##*:}
  cmake -S . -B "$dir" -G Ninja -DORBL_SANITIZE="$sanitize" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== tests ($dir) =="
  ASAN_OPTIONS=detect_leaks=1 QT_QPA_PLATFORM=offscreen \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" || status=1
done
exit $status
