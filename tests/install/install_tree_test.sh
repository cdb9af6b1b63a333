#!/bin/sh
# SPDX-License-Identifier: MIT
# `cmake --install` of the build tree into a scratch prefix: every file where
# it belongs, the reader unchanged (its archive follows the program), the
# icons at their sizes, manual pages that render cleanly, a desktop entry
# that names the launcher and the icon, and --help and --version everywhere.
#   install_tree_test.sh BUILD_DIR VERSION
set -eu
build=$1
version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install_tree: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/usr" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install failed"; }
p=$tmp/usr

for f in bin/murmur-post-64 bin/mp64pack bin/mp64dcl bin/mp64play bin/mp64kit \
         share/mp64/MP#64.EXE \
         share/doc/mp64/README.md share/doc/mp64/headless.md share/doc/mp64/LICENSE \
         share/doc/mp64/issue/LICENSE \
         share/applications/murmur-post-64.desktop; do
  [ -f "$p/$f" ] || fail "$f is not installed"
done
for f in bin/murmur-post-64 bin/mp64pack bin/mp64dcl bin/mp64play bin/mp64kit share/mp64/MP#64.EXE; do
  [ -x "$p/$f" ] || fail "$f is not executable"
done
# The installed reader: the program stripped, the built reader's archive after it.
archive=$build/issues/mp64_demo/archive.bin
tail -c "$(stat -c %s "$archive")" "$p/share/mp64/MP#64.EXE" | cmp -s - "$archive" ||
  fail "the installed MP#64.EXE does not end in the demo issue's archive"
if readelf -S "$p/share/mp64/MP#64.EXE" | grep -q '\.symtab'; then fail "the installed MP#64.EXE is not stripped"; fi
[ -s "$p/share/doc/mp64/copyright" ] || fail "no copyright file"
for doc in "$(dirname "$0")"/../../docs/*.md; do
  [ -f "$p/share/doc/mp64/$(basename "$doc")" ] || fail "docs/$(basename "$doc") is not installed"
done

# Icons: PNG files whose header gives the size of their folder.
for size in 48 128 256; do
  icon=$p/share/icons/hicolor/${size}x${size}/apps/murmur-post-64.png
  [ -f "$icon" ] || fail "the ${size}x${size} icon is missing"
  got=$(od -An -tu1 -j16 -N8 "$icon" |
        awk '{ printf "%dx%d", (($1 * 256 + $2) * 256 + $3) * 256 + $4, (($5 * 256 + $6) * 256 + $7) * 256 + $8 }')
  [ "$got" = "${size}x${size}" ] || fail "$icon is not ${size}x${size} ($got)"
done

# Manual pages: one for the launcher and each tool; groff finds nothing to warn about.
for page in murmur-post-64 mp64pack mp64dcl mp64play mp64kit; do
  man=$p/share/man/man1/$page.1.gz
  [ -f "$man" ] || fail "the manual page $page.1.gz is missing"
  warnings=$(gzip -dc "$man" | groff -man -ww -z 2>&1 || true)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
  gzip -dc "$man" | grep -q "mp64 $version" || fail "$page.1 does not carry version $version"
done

# The desktop entry starts the launcher and shows the icon.
desktop=$p/share/applications/murmur-post-64.desktop
[ "$(sed -n 's/^Type=//p' "$desktop")" = Application ] || fail "the desktop entry is not an application"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$p/bin/$exec_name" ] || fail "the desktop entry starts $exec_name, which is not installed"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = murmur-post-64 ] || fail "the desktop entry names another icon"
if command -v desktop-file-validate >/dev/null 2>&1; then
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
else
  echo "install_tree: desktop-file-validate (desktop-file-utils) is missing; the entry was not validated"
fi

# --help answers with the usage, --version with the project's version.
check_version() {  # EXE EXPECTED
  out=$("$1" --version) || fail "$1 --version failed"
  [ "$out" = "$2" ] || fail "$1 --version says '$out', not '$2'"
  "$1" --help >"$tmp/help" || fail "$1 --help failed"
  grep -q '^usage' "$tmp/help" || fail "$1 --help shows no usage"
}
for tool in mp64pack mp64dcl mp64play mp64kit murmur-post-64; do
  check_version "$p/bin/$tool" "$tool $version"
done
check_version "$p/share/mp64/MP#64.EXE" "MP#64 reader $version"
echo "install_tree: ok"
