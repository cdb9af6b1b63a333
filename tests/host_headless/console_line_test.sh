#!/bin/sh
# SPDX-License-Identifier: MIT
# The DOS output's last line ("Ok.", no line end) is ended before the host's
# messages when both go to one place; alone in a file it stays byte for byte.
#   console_line_test.sh READER
set -eu
reader=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "console_line: $*" >&2; exit 1; }
cp "$reader" "$tmp/MP#64.EXE"

"$tmp/MP#64.EXE" --headless --dos-dir "$tmp" M >"$tmp/both" 2>&1 || fail "M failed"
[ "$(tail -c 4 "$tmp/both" | od -An -c | tr -d ' ')" = 'Ok.\n' ] || { od -c "$tmp/both" | tail -3; fail "one place: no line end after Ok."; }
rm -f "$tmp"/MP#64_*.S3M
"$tmp/MP#64.EXE" --headless --dos-dir "$tmp" M >"$tmp/out" 2>"$tmp/err" || fail "M failed"
[ "$(tail -c 3 "$tmp/out")" = 'Ok.' ] || { od -c "$tmp/out" | tail -3; fail "alone: the DOS output changed"; }
echo "console_line: ok"
