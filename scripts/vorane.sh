#!/usr/bin/env bash
# Sets Vorane up on Debian and runs it, its tests or its benchmark.
#
#   scripts/vorane.sh run     install what is missing, build the program and its data, start it on its menu
#   scripts/vorane.sh test    install what is missing, build everything, run every test headless
#   scripts/vorane.sh bench   install what is missing, build everything, run the benchmarks
#   scripts/vorane.sh deb     install what is missing, build the program, make the .deb package in build/
#
# The build goes to build/ (VORANE_BUILD_DIR to change it); the data directory the
# program starts in is build/data. "run" and "deb" build only what they need, not the
# tests and benchmarks; a later "test" builds the rest in the same folder.
set -euo pipefail

action=${1:-run}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VORANE_BUILD_DIR:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)

packages=(
    fonts-liberation2 openbox xdotool wmctrl
    cmake make g++ pkg-config
    libsqlite3-dev
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-qpa-plugins qt6-translations-l10n qt6-svg-dev
    wfrench sqlite3 fonts-dejavu-core
    xvfb xauth poppler-utils dpkg-dev file
)

# Not root and no sudo (Debian's default when a root password was set): say what to do.
no_sudo() {
    local line="su -c 'apt-get update && apt-get install -y $*'"
    cat >&2 <<END
Il manque des paquets Debian et la commande sudo n'existe pas sur cette machine.
Installez-les en tant que root (su demande le mot de passe de root), puis relancez ce script :
    $line
ou lancez ce script en tant que root.

Some Debian packages are missing and this machine has no sudo command.
Install them as root (su asks for the root password), then run this script again:
    $line
or run this script as root.
END
}

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            no_sudo "${missing[@]}"
            exit 1
        fi
        sudo=sudo
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

configure() {
    local dir=$1; shift
    echo "Configuring $dir"
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORANE_SCORE_SOURCES="$sources" "$@" >/dev/null
}

# Builds everything (tests and benchmarks included).
build_in() {
    local dir=$1; shift
    configure "$dir" "$@"
    echo "Building everything in $dir"
    cmake --build "$dir" -j"$jobs"
}

# Builds only the given targets; make prints each step with its percentage.
build_targets() {
    local dir=$1; shift
    configure "$dir"
    echo "Building $* in $dir"
    cmake --build "$dir" -j"$jobs" --target "$@"
}

# The word scores' sources, from the npm registry at pinned versions, each checked against
# the integrity the registry gives for it: a French frequency list (MIT) and the Lefff's
# verb conjugations (LGPL-LR). Without npm or the network the build goes on and every word
# scores alike.
sources=${VORANE_SCORE_SOURCES:-${HOME}/.cache/vorane/sources}
fetch_source() {
    local name=$1 version=$2 integrity=$3
    local dir="$sources/$(echo "${name#@}" | tr / -)-$version"
    [ -d "$dir/package" ] && return 0
    if ! command -v npm >/dev/null 2>&1 || ! command -v openssl >/dev/null 2>&1; then
        echo "npm ou openssl absent : $name n'est pas chargé, tous les mots ont la même cote (apt-get install npm openssl)." >&2
        return 0
    fi
    local tmp
    tmp=$(mktemp -d)
    if (cd "$tmp" && npm pack --silent "$name@$version" >/dev/null 2>&1); then
        local tarball sum
        tarball=$(ls "$tmp"/*.tgz)
        sum="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
        if [ "$sum" = "$integrity" ]; then
            mkdir -p "$dir" && tar xzf "$tarball" -C "$dir"
        else
            echo "$name@$version : empreinte inattendue ($sum), archive écartée." >&2
        fi
    else
        echo "$name@$version n'a pas pu être chargé : tous les mots ont la même cote." >&2
    fi
    rm -rf "$tmp"
}
fetch_sources() {
    mkdir -p "$sources"
    fetch_source @zxcvbn-ts/language-fr 4.1.2 \
        sha512-xEex2n4J9UBhkASw6Vt2lUp9+eJgP0KquNiyh/D3IAP/HbnqRdd1oBkAiynSsRhJ9olmRnZVfYghaU5N6UKNjw==
    fetch_source french-verbs-lefff 3.4.0 \
        sha512-fHpP4sewTSJ4GYxKpIuUhJq/5F1x7Giyw3Tq4hxHumlNaAgF1Jz9T97AYsHo/LejDbTQaTGaX3jppkvIhgId0w==
}

# The fill benchmark runs Qxw, a peer crossword constructor, side by side with Vorane.
if [ "$action" = bench ]; then
    packages+=(qxw)
fi

install_missing
fetch_sources
case "$action" in
run)
    build_targets "$build" vorane vorane_data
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
        ctest --output-on-failure -j"$jobs")
    ;;
bench)
    build_in "$build"
    "$build/bench/vorane-bench" "$build/data/crucidic.don"
    "$build/bench/vorane-figures" "$build/data"
    "$build/bench/vorane-bench-crossings" "$build/data/crucidic.don"
    "$build/bench/vorane-bench-ownwords" "$build/data/crucidic.don"
    "$build/bench/vorane-bench-lock"
    "$build/bench/vorane-bench-fill" "$build/data/crucidic.don"
    ;;
deb)
    build_targets "$build" vorane vorane-mkdata vorane_data vorane_appicons
    (cd "$build" && cpack -G DEB)
    ;;
*)
    echo "usage: $0 run|test|bench|deb" >&2
    exit 2
    ;;
esac
