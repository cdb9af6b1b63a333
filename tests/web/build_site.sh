#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the web page for the native build tree NATIVE (its generated sources
# and its MP#64.EXE) in the tree NATIVE-web, into NATIVE/web.
#   build_site.sh ROOT NATIVE
set -euo pipefail
ROOT=$1
NATIVE=$2
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$ROOT/host/web" -B "$NATIVE-web" -G Ninja -DMP64_NATIVE_BUILD="$NATIVE" \
  -DMP64_WEB_SITE="$NATIVE/web" >/dev/null
cmake --build "$NATIVE-web" -j 2
# The static edition beside the page: the text view and the search read it.
rm -rf "$NATIVE/web/edition"
"$NATIVE/bin/MP#64.EXE" --edition "$NATIVE/web/edition" >/dev/null
