#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The reader's --unpack and --edition from the command line: a new folder is
# filled; a non-empty, an uncreatable folder and a damaged archive are refused
# with exit status 2 and a message, and nothing is left behind.
#   cli_test.sh READER ARCHIVE_BIN
set -uo pipefail
reader=$1
archive=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# expect_refusal STATUS_WANTED MESSAGE_PART COMMAND...
expect_refusal() {
  local want=$1 part=$2
  shift 2
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$want" ] || fail "$*: exit $got, wanted $want"
  grep -q -- "$part" "$work/err" || fail "$*: no \"$part\" in: $(cat "$work/err")"
}

for option in --unpack --edition; do
  dir="$work/out${option}"
  "$reader" "$option" "$dir" >/dev/null || fail "$option into a new folder"
  [ -s "$dir/outline.txt" ] || [ -s "$dir/index.html" ] || fail "$option wrote nothing"
  before=$(cd "$dir" && find . -type f -exec md5sum {} + | sort)
  expect_refusal 2 "not empty" "$reader" "$option" "$dir"
  after=$(cd "$dir" && find . -type f -exec md5sum {} + | sort)
  [ "$before" = "$after" ] || fail "$option changed a folder it refused"

  expect_refusal 2 "cannot be created" "$reader" "$option" /proc/mp64-cannot-be-here
  expect_refusal 2 "not there" "$reader" "$option" "$work/no/such/parent"
done

# A damaged archive: the dictionary byte of the first article's stream.
mkdir -p "$work/dos"
cp "$reader" "$work/dos/MP#64.EXE"
size=$(stat -c %s "$work/dos/MP#64.EXE")
length=$(stat -c %s "$archive")
printf '\x09' | dd of="$work/dos/MP#64.EXE" bs=1 seek=$((size - length + 3)) conv=notrunc status=none
for option in --unpack --edition; do
  expect_refusal 2 "damaged archive" "$reader" --dos-dir "$work/dos" "$option" "$work/damaged$option"
  [ ! -e "$work/damaged$option" ] || fail "$option left a folder for a damaged archive"
done

[ "$failures" -eq 0 ] && echo "cli_test: all passed"
exit $((failures > 0))
