#!/usr/bin/env bash
# Builds the tool when needed (the Release build, which scripts/test.sh also tests) and runs it:
# no arguments opens the dialog, arguments go to the command line. Everything this script says
# itself (packages, configuration, build) goes to standard error, so that the program's output,
# such as --json lines, is the whole of standard output.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" build >&2
# Once configured, the build itself reruns CMake when a CMakeLists.txt changes.
if [ ! -f "$root/build/build.ninja" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
fi
cmake --build "$root/build" --target orbl2pdf -j "$(nproc)" >&2
exec "$root/build/app/orbl2pdf" "$@"
