#!/usr/bin/env bash
# Builds from nothing (or incrementally) and runs every test twice: in the Release build that
# users make (scripts/run.sh builds the same one, in the same folder, with the system compiler)
# and in a build with AddressSanitizer and UndefinedBehaviorSanitizer made with clang, so that
# both compilers' warnings and code generation are covered. Here compiler warnings are errors.
# The Release build is then installed, packaged and its dialog run under a virtual display
# (scripts/package_test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
status=0
for variant in build:Release:OFF: build-asan:RelWithDebInfo:ON:clang; do
  IFS=: read -r dir type sanitize compiler <<<"$variant"
  compilers=()
  if [ -n "$compiler" ]; then
    compilers=(-DCMAKE_C_COMPILER="$compiler" -DCMAKE_CXX_COMPILER="$compiler++")
    # A folder configured earlier with another compiler starts afresh: CMake keeps the first.
    if ! grep -qs "^CMAKE_CXX_COMPILER:.*/$compiler++\$" "$dir/CMakeCache.txt"; then
      rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
  fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DORBL_SANITIZE="$sanitize" \
    -DORBL_WERROR=ON "${compilers[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== tests ($dir, $type) =="
  ASAN_OPTIONS=detect_leaks=1 QT_QPA_PLATFORM=offscreen \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" || status=1
  # What users install: once, from the Release build.
  if [ "$type" = Release ]; then
    echo "== install and package ($dir) =="
    scripts/package_test.sh "$dir" || status=1
  fi
done
exit $status
