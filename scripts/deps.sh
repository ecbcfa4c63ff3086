#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; quick when all are present.
# `deps.sh build` installs only what building and running the program needs.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config zlib1g-dev libssl-dev qt6-base-dev)
if [ "${1:-}" != build ]; then
  packages+=(clang libgtest-dev libgmock-dev libbenchmark-dev qpdf poppler-utils python3-pikepdf
             dpkg-dev lintian desktop-file-utils man-db xvfb xauth librsvg2-bin)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}" >&2
$sudo apt-get update -qq >&2
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >&2
