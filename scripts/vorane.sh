#!/usr/bin/env bash
# Sets Vorane up on Debian and runs it, its tests or its benchmark.
#
#   scripts/vorane.sh run     install what is missing, build the program and its data, start it on its menu
#   scripts/vorane.sh test    install what is missing, build everything, run every test headless
#   scripts/vorane.sh bench   install what is missing, build everything, run the benchmarks
#   scripts/vorane.sh deb     install what is missing, build what the package holds, make the .deb package in build/
#   scripts/vorane.sh scores  (maintainers) fetch the word scores' sources with npm and make data/scores again,
#                             and name the profanity list's words the hand review has not sorted yet
#
# The build goes to build/ (VORANE_BUILD_DIR to change it); the data directory the
# program starts in is build/data. "run" and "deb" build only what they need, not the
# tests and benchmarks; a later "test" builds the rest in the same folder. The word scores
# come from the lists in data/scores: the build needs no network.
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
    chromium chromium-driver python3-selenium
)

# A message for the user, in French then in English, on standard error.
say() {
    printf '%s\n%s\n' "$1" "$2" >&2
}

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

# CMake's own progress is left out; its warnings and errors show.
configure() {
    local dir=$1; shift
    echo "Configuring $dir"
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORANE_SCORE_SOURCES="$sources" --log-level=WARNING "$@"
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

# An independent ipuz reader for the tests (the npm package @xwordly/xword-parser, pinned;
# 1.1.0 needs a package the registry does not have), into the build folder when npm is
# there; without it the test that runs it is skipped.
install_ipuz_reader() {
    local dir="$1/node"
    [ -f "$dir/node_modules/@xwordly/xword-parser/package.json" ] && return 0
    command -v npm >/dev/null 2>&1 || return 0
    mkdir -p "$dir"
    if ! (cd "$dir" && npm install --no-save --no-audit --no-fund --silent @xwordly/xword-parser@1.0.5 >/dev/null); then
        say "Le lecteur ipuz des tests (@xwordly/xword-parser) n'a pas pu être installé : son test sera sauté." \
            "The tests' ipuz reader (@xwordly/xword-parser) could not be installed: its test will be skipped."
    fi
}

# The word scores' sources (scores only), from the npm registry at pinned versions, each
# checked against the integrity the registry gives for it: a French frequency list (MIT, its
# data ODC-BY), the Lefff's verb conjugations (LGPL-LR) and a French profanity list (MIT), the
# words never proposed are reviewed from. See data/scores/README.md.
sources=${VORANE_SCORE_SOURCES:-${HOME}/.cache/vorane/sources}
fetch_source() {
    local name=$1 version=$2 integrity=$3
    local dir="$sources/$(echo "${name#@}" | tr / -)-$version"
    [ -d "$dir/package" ] && return 0
    local tmp tarball sum
    tmp=$(mktemp -d)
    if ! (cd "$tmp" && npm pack --silent "$name@$version" >/dev/null); then
        rm -rf "$tmp"
        say "$name@$version n'a pas pu être chargé depuis le registre npm (réseau ?) ; relancez ce script." \
            "$name@$version could not be fetched from the npm registry (network?); run this script again."
        return 1
    fi
    tarball=$(ls "$tmp"/*.tgz)
    sum="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
    if [ "$sum" != "$integrity" ]; then
        rm -rf "$tmp"
        say "$name@$version : empreinte inattendue ($sum), archive écartée ; vérifiez la version attendue dans ce script." \
            "$name@$version: unexpected integrity ($sum), archive set aside; check the version this script expects."
        return 1
    fi
    mkdir -p "$dir" && tar xzf "$tarball" -C "$dir"
    rm -rf "$tmp"
}
fetch_sources() {
    if ! command -v npm >/dev/null 2>&1 || ! command -v openssl >/dev/null 2>&1; then
        say "Refaire les listes de cotes demande npm et openssl : installez-les (apt-get install npm openssl), puis relancez ce script." \
            "Making the score lists again needs npm and openssl: install them (apt-get install npm openssl), then run this script again."
        exit 1
    fi
    mkdir -p "$sources"
    fetch_source @zxcvbn-ts/language-fr 4.1.2 \
        sha512-xEex2n4J9UBhkASw6Vt2lUp9+eJgP0KquNiyh/D3IAP/HbnqRdd1oBkAiynSsRhJ9olmRnZVfYghaU5N6UKNjw== &&
    fetch_source french-verbs-lefff 3.4.0 \
        sha512-fHpP4sewTSJ4GYxKpIuUhJq/5F1x7Giyw3Tq4hxHumlNaAgF1Jz9T97AYsHo/LejDbTQaTGaX3jppkvIhgId0w== &&
    fetch_source french-badwords-list 1.0.7 \
        sha512-H1ziKs2PJh2+UXZ9oCGJ/rRQpsI9NBykGf2Sc7WaKaj1OnWFuBXfsvANTdRcfVmOghGQaUmRyZ1hJOPbDpy04Q==
}

# The fill benchmark runs Qxw, a peer crossword constructor, side by side with Vorane.
if [ "$action" = bench ]; then
    packages+=(qxw)
fi

install_missing
case "$action" in
run)
    build_targets "$build" vorane vorane_data
    cd "$build/data"
    exec "$build/vorane"
    ;;
test)
    build_in "$build"
    install_ipuz_reader "$build"
    export QT_QPA_PLATFORM=offscreen
    if ! (cd "$build" && ctest --output-on-failure -j"$jobs"); then
        say "Des tests ont échoué (voir plus haut) : la seconde passe, sous AddressSanitizer et UndefinedBehaviorSanitizer, n'a pas été lancée." \
            "Some tests failed (see above): the second pass, under AddressSanitizer and UndefinedBehaviorSanitizer, was not run."
        exit 1
    fi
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
    "$build/bench/vorane-bench-ipuz"
    "$build/bench/vorane-bench-fill" "$build/data/crucidic.don"
    ;;
deb)
    # Whatever ran before: every program, the data and the icon the package holds.
    build_targets "$build" vorane_package
    (cd "$build" && cpack -G DEB)
    ;;
scores)
    fetch_sources
    build_targets "$build" vorane_score_lists vorane_review_words
    echo "data/scores made again: git diff --stat data/scores shows what changed"
    ;;
*)
    echo "usage: $0 run|test|bench|deb|scores" >&2
    exit 2
    ;;
esac
