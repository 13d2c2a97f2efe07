#!/usr/bin/env bash
# Sets Vorane up on Debian and runs it, its tests or its benchmark.
#
#   scripts/vorane.sh run     install what is missing, build, start the program on its menu
#   scripts/vorane.sh test    install what is missing, build, run every test headless
#   scripts/vorane.sh bench   install what is missing, build, run the benchmarks
#
# The build goes to build/ (VORANE_BUILD_DIR to change it); the data directory the
# program starts in is build/data.
set -euo pipefail

action=${1:-run}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VORANE_BUILD_DIR:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)

packages=(
    fonts-liberation2 openbox xdotool wmctrl
    cmake make g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-qpa-plugins qt6-translations-l10n
    wfrench sqlite3 fonts-dejavu-core
    xvfb xauth poppler-utils
)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

build_in() {
    local dir=$1; shift
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
}

install_missing
case "$action" in
run)
    build_in "$build"
    cd "$build/data"
    exec "$build/vorane"
    ;;
test)
    build_in "$build"
    export QT_QPA_PLATFORM=offscreen
    (cd "$build" && ctest --output-on-failure -j"$jobs")
    # The same suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
    build_in "$build-sanitize" -DVORANE_SANITIZE=ON -DVORANE_BENCHMARKS=OFF
    (cd "$build-sanitize" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure -j"$jobs" -LE nosanitize)
    ;;
bench)
    build_in "$build"
    "$build/bench/vorane-bench" "$build/data/crucidic.don"
    "$build/bench/vorane-figures" "$build/data"
    ;;
*)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
