#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG (rsvg-convert, Debian package
# librsvg2-bin). The PNGs are kept in the tree so that building needs no SVG renderer; run this
# after changing the SVG and commit the result.
set -euo pipefail
icons="$(cd "$(dirname "$0")/.." && pwd)/app/qt/icons"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --output "$icons/orbl2pdf-$size.png" \
    "$icons/orbl2pdf.svg"
done
