#!/usr/bin/env bash
# Makes the README guide's pictures (docs/*.png) from the program itself, on a virtual
# X display: the windows as an author meets them, and the pages of an exported PDF.
#
#   scripts/screenshots.sh        (after scripts/vorane.sh has installed the packages)
#
# Rerun it whenever the windows change; it overwrites docs/*.png. Uses build/ (or
# VORANE_BUILD_DIR), xvfb-run and pdftoppm.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VORANE_BUILD_DIR:-$root/build}
docs=$root/docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target vorane_data vorane-screenshots

mkdir -p "$docs"
(cd "$build/data" && QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/vorane-screenshots" "$docs" "$work")

# The two pages of the exported PDF, small: the blank grid with its definitions, the solution.
pdftoppm -png -r 50 -f 1 -l 1 -singlefile "$work/ma-grille.pdf" "$docs/export-page1"
pdftoppm -png -r 50 -f 2 -l 2 -singlefile "$work/ma-grille.pdf" "$docs/export-page2"
ls -l "$docs"/*.png
