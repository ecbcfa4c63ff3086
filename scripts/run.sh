#!/usr/bin/env bash
# Builds the tool when needed (the Release build, which scripts/test.sh also tests) and runs it:
# no arguments opens the dialog, arguments go to the command line. Build output goes to stderr
# so that --json output stays clean.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBL_SANITIZE=OFF >&2
cmake --build "$root/build" --target orbl2pdf -j "$(nproc)" >&2
exec "$root/build/app/orbl2pdf" "$@"
