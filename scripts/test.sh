#!/usr/bin/env bash
# Builds from nothing (or incrementally) and runs every test twice: in the Release build that
# users make (scripts/run.sh builds the same one, in the same folder) and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer. Here compiler warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
status=0
for variant in build:Release:OFF build-asan:RelWithDebInfo:ON; do
  IFS=: read -r dir type sanitize <<<"$variant"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DORBL_SANITIZE="$sanitize" \
    -DORBL_WERROR=ON >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== tests ($dir, $type) =="
  ASAN_OPTIONS=detect_leaks=1 QT_QPA_PLATFORM=offscreen \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" || status=1
done
exit $status
