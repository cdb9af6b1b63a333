#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the reader with the issue of folder DIR inside: OUTDIR/MP#64.EXE.
#   tools/build-issue.sh DIR OUTDIR
# DIR holds the manifest issue.txt (docs/issue-format.md) or is a kit folder
# with outline.txt (docs/authoring.md), which mp64kit converts first. Uses the
# release build tree build/ and its target mp64_extra_issue.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 2 ]; then
  echo "usage: tools/build-issue.sh DIR OUTDIR" >&2
  exit 2
fi
dir=$(realpath "$1")
out=$(realpath -m "$2")
if [ ! -f "$dir/issue.txt" ] && [ ! -f "$dir/outline.txt" ]; then
  echo "build-issue: $dir: neither an issue manifest (issue.txt) nor a kit outline (outline.txt) there" >&2
  exit 2
fi
cd "$ROOT"
if [ ! -f "$dir/issue.txt" ]; then
  # A kit folder: its payloads and manifest go to the build tree first.
  cmake --build build --target mp64kit
  kit_out="$ROOT/build/issues/extra_sources"
  rm -rf "$kit_out"
  build/bin/mp64kit build "$dir" "$kit_out"
  cp "$kit_out/manifest.txt" "$kit_out/issue.txt"
  dir=$kit_out
fi
cmake --preset release -DMP64_EXTRA_ISSUE_DIR="$dir" -DMP64_EXTRA_ISSUE_OUT="$out" >/dev/null
cmake --build build --target mp64pack
build/bin/mp64pack check "$dir/issue.txt"
if ! cmake --build build --target help | grep -q '^mp64_extra_issue:'; then
  echo "build-issue: the reader's main (host/main.cpp) is not there yet: only checked the issue" >&2
  exit 1
fi
cmake --build build --target mp64_extra_issue
echo "build-issue: $out/MP#64.EXE"
