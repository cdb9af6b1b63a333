#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the reader with the issue of folder DIR inside: OUTDIR/MP#64.EXE.
#   tools/build-issue.sh DIR OUTDIR
# DIR holds the manifest issue.txt (docs/issue-format.md). Uses the release
# build tree build/ and its target mp64_extra_issue.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 2 ]; then
  echo "usage: tools/build-issue.sh DIR OUTDIR" >&2
  exit 2
fi
dir=$(realpath "$1")
out=$(realpath -m "$2")
if [ ! -f "$dir/issue.txt" ]; then
  echo "build-issue: $dir/issue.txt: no issue manifest there" >&2
  exit 2
fi
cd "$ROOT"
cmake --preset release -DMP64_EXTRA_ISSUE_DIR="$dir" -DMP64_EXTRA_ISSUE_OUT="$out" >/dev/null
cmake --build build --target mp64pack
build/bin/mp64pack check "$dir/issue.txt"
if ! cmake --build build --target help | grep -q '^mp64_extra_issue:'; then
  echo "build-issue: the reader's main (host/main.cpp) is not there yet: only checked the issue" >&2
  exit 1
fi
cmake --build build --target mp64_extra_issue
echo "build-issue: $out/MP#64.EXE"
