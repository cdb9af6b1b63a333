#!/bin/sh
# SPDX-License-Identifier: MIT
# The README's example command lines, run as written from the source root on
# new, empty folders (only /tmp/ is moved into a folder of the test and
# build/bin/ to this build's): each works, writes the modules and its shots
# into the DOS folder, and leaves the source tree as it was.
#   documented_examples_test.sh SOURCE_ROOT BUILD_DIR
set -eu
root=$1
build=$(cd "$2" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "documented_examples: $*" >&2; exit 1; }

cd "$root"
touch "$tmp/marker"
grep -E '^(mkdir -p /tmp/|build/bin/MP#64\.EXE )' README.md > "$tmp/lines"
[ -s "$tmp/lines" ] || fail "no example command line found in README.md"
while IFS= read -r line; do
  cmd=$(printf '%s\n' "$line" | sed -e "s|/tmp/|$tmp/|g" -e "s|^build/bin/|$build/bin/|")
  echo "documented_examples: $line"
  # The lines that write the issue out name a folder beside the caller: run
  # them from a folder of the test's, so the source tree stays as it was.
  case $line in
    *--unpack*|*--edition*) where=$tmp/work ;;
    *) where=$root ;;
  esac
  mkdir -p "$where"
  (cd "$where" && sh -c "$cmd") > "$tmp/out" 2> "$tmp/err" || { cat "$tmp/err"; fail "failed: $line"; }
done < "$tmp/lines"

dos=$tmp/mp64
for f in "MP#64_1.S3M" "MP#64_2.S3M" "MP#64.CFG"; do
  [ -s "$dos/$f" ] || fail "$f was not written into the new DOS folder"
done
shots=$(grep -c '^shot' issue/tour.script)
[ "$(ls "$dos"/*.png | wc -l)" -eq "$shots" ] || fail "the tour's $shots shots are not in $dos"
[ -s "$tmp/tour.wav" ] || fail "no sound file"
[ ! -e "$dos/MP#64.EXE" ] || fail "a program file was placed in the DOS folder"
new=$(find . -path ./build -prune -o -path './build-*' -prune -o -path ./.git -prune -o \
  -newer "$tmp/marker" -type f -print)
[ -z "$new" ] || fail "files written into the source tree: $new"

# "MP#64.EXE M" on a new, empty folder writes both modules and ends.
mkdir "$tmp/m"
"$build/bin/MP#64.EXE" --dos-dir "$tmp/m" M > "$tmp/out" 2> "$tmp/err" || fail "M ended with $?"
cmp -s "$tmp/m/MP#64_1.S3M" "$dos/MP#64_1.S3M" || fail "M did not write module 1 whole"
cmp -s "$tmp/m/MP#64_2.S3M" "$dos/MP#64_2.S3M" || fail "M did not write module 2 whole"
grep -q 'Ok\.' "$tmp/out" || fail "M did not say Ok."
[ "$(ls "$tmp/m" | wc -l)" -eq 2 ] || fail "M wrote more than the two modules"
[ -s "$tmp/work/myissue/outline.txt" ] || fail "--unpack wrote no outline"
[ -s "$tmp/work/site/index.html" ] || fail "--edition wrote no index.html"
echo "documented_examples: ok"
