#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One entry point for setting up, building, testing and running the reader.
#   ./build.sh build          install what is missing, build release into build/
#   ./build.sh test           build, then run every test
#   ./build.sh run [ARGS]     build, then start the reader on the demo issue
#   ./build.sh issue DIR OUT  build the issue folder DIR (a kit folder with outline.txt,
#                             or a manifest folder) into OUT/MP#64.EXE
#   ./build.sh asan           build and test with AddressSanitizer and UBSan
#   ./build.sh package        build the Debian package into build/
#   ./build.sh web            build the reader as a web page into build/web/
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)

# What building and running need; the tests, the web page and the sanitizer
# build add theirs (./build.sh test installs all of them, as CI needs).
RUN_PACKAGES=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev zlib1g-dev console-setup-linux)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libopenmpt-dev libstorm-dev libxmp-dev time sox xvfb
               python3 emscripten chromium clang-14 dpkg-dev desktop-file-utils lintian)
WEB_PACKAGES=(python3 emscripten)
PACKAGE_PACKAGES=(dpkg-dev)
PACKAGES=("${RUN_PACKAGES[@]}")

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

install_missing() {
  local missing
  mapfile -t missing < <(missing_of "${PACKAGES[@]}")
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "build.sh: installing missing Debian packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
      echo "build.sh: these packages are missing and I am neither root nor able to use sudo:" >&2
      echo "  apt-get install ${missing[*]}" >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" ||
    { "${sudo[@]}" apt-get update && "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; } || {
      echo "build.sh: could not install: ${missing[*]}" >&2
      exit 1
    }
}

# Tests and benchmarks are built when their packages are there (always after
# ./build.sh test); a build for running alone leaves them out.
test_switches() {
  if [ -z "$(missing_of "${TEST_PACKAGES[@]}")" ]; then
    echo "-DMP64_TESTS=ON -DMP64_BENCH=ON"
  else
    echo "-DMP64_TESTS=OFF -DMP64_BENCH=OFF"
  fi
}

build_preset() {
  local preset=$1
  install_missing
  # shellcheck disable=SC2046
  cmake --preset "$preset" $(test_switches) >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
}

cmd=${1:-build}
shift || true
case "$cmd" in
  build) build_preset release ;;
  test)
    PACKAGES+=("${TEST_PACKAGES[@]}")
    build_preset release
    ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
    ;;
  asan)
    PACKAGES+=("${TEST_PACKAGES[@]}")
    build_preset asan
    ctest --test-dir build-asan --output-on-failure -j "$(nproc)" "$@"
    ;;
  run)
    build_preset release
    exec "$ROOT/tools/run-demo.sh" "$@"
    ;;
  issue)
    [ $# -eq 2 ] || { echo "usage: ./build.sh issue DIR OUTDIR" >&2; exit 2; }
    build_preset release
    "$ROOT/tools/build-issue.sh" "$1" "$2"
    ;;
  web)
    # The reader in a web page, built with emscripten into build/web/ from
    # the native tree's generated sources (tests/web/build_site.sh).
    PACKAGES+=("${WEB_PACKAGES[@]}")
    build_preset release
    "$ROOT/tests/web/build_site.sh" "$ROOT" "$ROOT/build"
    echo "build.sh: the page is in build/web; try it with"
    echo "  python3 -m http.server 8000 --bind 127.0.0.1 --directory build/web"
    echo "and open http://127.0.0.1:8000/ in a browser"
    ;;
  package)
    PACKAGES+=("${PACKAGE_PACKAGES[@]}")
    install_missing
    # shellcheck disable=SC2046
    cmake --preset release $(test_switches) >/dev/null
    cmake --build --preset release -j "$(nproc)" --target mp64_installables
    cpack --config build/CPackConfig.cmake -B build
    ;;
  *) echo "usage: ./build.sh build|test|run|issue DIR OUTDIR|asan|package|web" >&2; exit 2 ;;
esac
