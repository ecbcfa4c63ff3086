#!/usr/bin/env bash
# Checks what a user installs, from the Release build given (default build/): the files that
# `cmake --install` puts in place, the desktop entry, the man page, the Debian package (lintian,
# then the program run from the unpacked package), the program of a build without the dialog,
# and one session of the dialog under a virtual display, whose screen is kept as
# <build>/dialog-session.png (and dialog-session-2x.png at twice the scale).
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build}" && pwd)"
work="$build/package-test"
rm -rf "$work" "$build"/orbl2pdf_*.deb
mkdir -p "$work"
fail() {
  echo "package test: $*" >&2
  exit 1
}

stage="$work/stage"
cmake --install "$build" --prefix "$stage" >/dev/null
sizes=(16 22 24 32 48 64 128 256)
expected=(bin/orbl2pdf share/man/man1/orbl2pdf.1.gz share/applications/orbl2pdf.desktop
          share/bash-completion/completions/orbl2pdf share/doc/orbl2pdf/LICENSE
          share/doc/orbl2pdf/copyright share/doc/orbl2pdf/changelog.gz
          share/icons/hicolor/scalable/apps/orbl2pdf.svg)
for size in "${sizes[@]}"; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/orbl2pdf.png")
done
for file in "${expected[@]}"; do
  [ -s "$stage/$file" ] || fail "cmake --install did not install $file"
done
[ -x "$stage/bin/orbl2pdf" ] || fail "bin/orbl2pdf is not executable"
# The dialog is a private module in the program's own library folder, the only file there.
modules=$(cd "$stage" && find . -path ./share -prune -o -type f ! -path ./bin/orbl2pdf -print)
[[ "$modules" =~ ^\./lib(/[a-z0-9_-]+)?/orbl2pdf/orbl2pdf-dialog\.so$ ]] ||
  fail "cmake --install put the dialog's module elsewhere than lib/orbl2pdf/: $modules"
[ ! -x "$stage/$modules" ] || fail "the dialog's module is executable"
# Run from its installed place, the program finds the module there: without a display it is the
# module that says so.
said=$(DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM= "$stage/bin/orbl2pdf" 2>&1) && exited=0 || exited=$?
[ "$exited" -eq 2 ] && grep -q "no display" <<<"$said" ||
  fail "the installed program did not open the installed dialog ($exited): $said"
for size in "${sizes[@]}"; do
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  icon="$stage/share/icons/hicolor/${size}x${size}/apps/orbl2pdf.png"
  read -r width height < <(od -An -j16 -N8 -tu1 "$icon" |
    awk '{print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8}')
  [ "$width $height" = "$size $size" ] || fail "the ${size}x${size} icon is ${width}x${height}"
done
bash -n "$stage/share/bash-completion/completions/orbl2pdf" || fail "bash completion does not parse"

desktop="$stage/share/applications/orbl2pdf.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
grep -qx 'Exec=orbl2pdf %f' "$desktop" || fail "the desktop entry does not pass the file"
grep -qx 'MimeType=application/pdf;' "$desktop" || fail "the desktop entry is not offered for PDF"

page="$stage/share/man/man1/orbl2pdf.1.gz"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man reports: $warnings"
rendered=$(LC_ALL=C MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)
# Every option the program knows is described.
options=$("$stage/bin/orbl2pdf" --help | grep -oE '(^|[ [|])--?[a-z][a-z-]*' | tr -d ' [|' |
  sort -u)
for option in $options; do
  grep -qe "$option" <<<"$rendered" || fail "the man page does not describe $option"
done
for section in SYNOPSIS OPTIONS "JSON OUTPUT" "EXIT STATUS" EXAMPLES; do
  grep -q "^$section" <<<"$rendered" || fail "the man page has no $section section"
done
grep -q '"schema":1' <<<"$rendered" || fail "the man page does not give the JSON schema"

(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$build"/orbl2pdf_*.deb)
echo "lintian $(basename "$deb"):"
lintian --display-info --fail-on error "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "${status:-0}" -eq 0 ] || fail "lintian reports errors"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 libssl3 zlib1g; do
  grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done

root="$work/root"
dpkg -x "$deb" "$root"
program="$root/usr/bin/orbl2pdf"
module="$root/usr/${modules#./}"
version=$("$program" --version) || fail "the packaged program's --version"
[ "$version" = "orbl2pdf $(dpkg-deb -f "$deb" Version)" ] ||
  fail "the packaged program is $version, the package $(dpkg-deb -f "$deb" Version)"
zcat "$root/usr/share/doc/orbl2pdf/changelog.gz" | head -1 | grep -qF "(${version#orbl2pdf })" ||
  fail "the changelog's last entry is not $version"
zcat "$root/usr/share/man/man1/orbl2pdf.1.gz" | head -1 | grep -qF "\"$version\"" ||
  fail "the man page is not that of $version"
source="$(cd .. && pwd)/shared/corpus/cases/pixel--full.pdf"
if [ -f "$source" ]; then
  "$program" --yes "$source" "$work/converted.pdf" >/dev/null ||
    fail "the packaged program did not convert $source"
  "$program" --check --json "$work/converted.pdf" 2>/dev/null | grep -q '"orbilink":false' ||
    fail "the packaged program's output still carries the identity"
else
  echo "package test: no corpus at $source, the packaged program converts nothing" >&2
fi

# The program itself needs no Qt: only the dialog's module does, loaded when the dialog shows.
for built in "$build/app/orbl2pdf" "$program"; do
  if readelf -d "$built" | grep NEEDED | grep -qi qt; then
    fail "$built links Qt"
  fi
done
readelf -d "$module" | grep NEEDED | grep -q libQt6Widgets ||
  fail "the packaged dialog module does not link Qt Widgets"

# The packaged program's dialog under a virtual display: still up after a while, from the
# packaged module with Qt mapped.
xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb sh -c '
  "$1" & pid=$!
  sleep 3
  cp "/proc/$pid/maps" "$2" 2>/dev/null
  kill "$pid" 2>/dev/null' sh "$program" "$work/dialog.maps" >"$work/dialog.log" 2>&1 || true
[ -s "$work/dialog.maps" ] ||
  { cat "$work/dialog.log" >&2; fail "the packaged program's dialog did not stay open"; }
grep -qF "$module" "$work/dialog.maps" && grep -q libQt6Widgets "$work/dialog.maps" ||
  fail "the packaged program's dialog does not run from the packaged module"

# At the usual scale and at twice it, where the icons must stay sharp.
for scale in 1 2; do
  shot="$build/dialog-session.png"
  [ "$scale" = 1 ] || shot="$build/dialog-session-${scale}x.png"
  rm -f "$shot"
  xvfb-run -a -s "-screen 0 1280x800x24" \
    env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" ORBL_SCREENSHOT="$shot" \
    "$build/tests/app/qt/test_app_qt" --gtest_filter='DialogSessionTest.*' \
    >"$work/session.log" 2>&1 ||
    { cat "$work/session.log" >&2; fail "the dialog session under Xvfb (scale $scale) failed"; }
  [ -s "$shot" ] || fail "no screenshot of the dialog session at scale $scale"
done
echo "package test: installed files, desktop entry, man page, $(basename "$deb")" \
  "and the dialog under Xvfb ($build/dialog-session*.png) checked"
