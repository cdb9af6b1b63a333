#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the reader with the issue of folder DIR inside: OUTDIR/MP#64.EXE.
#   tools/build-issue.sh DIR OUTDIR
# DIR is a kit folder (outline.txt, docs/authoring.md): mp64kit turns it into
# payloads and a manifest in OUTDIR/kit first; or a folder with a manifest
# issue.txt (docs/issue-format.md). Uses the release build tree build/ (or
# $MP64_BUILD_DIR) and its target mp64_extra_issue.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${MP64_BUILD_DIR:-$ROOT/build}
if [ $# -ne 2 ]; then
  echo "usage: tools/build-issue.sh DIR OUTDIR" >&2
  exit 2
fi
[ -d "$1" ] || { echo "build-issue: $1: no such folder" >&2; exit 2; }
dir=$(realpath "$1")
out=$(realpath -m "$2")
cd "$ROOT"
if [ -f "$dir/outline.txt" ]; then
  # A copied demo issue names the demo's modules, which the build makes into
  # build/issue-music: they are looked for there after the folder itself.
  cmake --build "$BUILD" --target mp64kit
  mkdir -p "$out"
  "$BUILD/bin/mp64kit" build "$dir" "$out/kit" --sources "$BUILD/issue-music"
  manifest=$out/kit/manifest.txt
elif [ -f "$dir/issue.txt" ]; then
  manifest=$dir/issue.txt
else
  echo "build-issue: $dir has neither outline.txt (a kit folder) nor issue.txt (a manifest)" >&2
  exit 2
fi
cmake -S "$ROOT" -B "$BUILD" -DMP64_EXTRA_ISSUE_DIR="$dir" -DMP64_EXTRA_ISSUE_OUT="$out" \
  -DMP64_EXTRA_ISSUE_MANIFEST="$manifest" >/dev/null
cmake --build "$BUILD" --target mp64pack
"$BUILD/bin/mp64pack" check "$manifest"
if ! cmake --build "$BUILD" --target help | grep -q '^mp64_extra_issue:'; then
  echo "build-issue: the reader's main (host/main.cpp) is not there yet: only checked the issue" >&2
  exit 1
fi
cmake --build "$BUILD" --target mp64_extra_issue
echo "build-issue: $out/MP#64.EXE"
