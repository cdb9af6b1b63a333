#!/bin/sh
# SPDX-License-Identifier: MIT
# The Debian package: built by CPack from the build tree, its dependencies
# the run-time libraries only, unpacked into a scratch root with dpkg -x, and
# the installed launcher run headless on a script. The screenshot appears, and
# the setup file, the modules and the export land in the per-user folder
# ($XDG_DATA_HOME/mp64), the export named on standard error.
#   install_deb_test.sh BUILD_DIR VERSION SCRIPT
set -eu
build=$1
version=$2
script=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install_deb: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack failed"; }
deb=$(ls "$tmp"/pkg/*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = mp64 ] || fail "the package is not named mp64"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends" | grep -q 'libsdl2-2\.0-0' || fail "Depends lacks libsdl2-2.0-0: $depends"
echo "$depends" | grep -q -- '-dev' && fail "Depends names a build package: $depends"
echo "$depends" | grep -q 'libc6' || fail "Depends lacks libc6: $depends"
twice=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort | uniq -d)
[ -z "$twice" ] || fail "Depends names $twice twice: $depends"

# lintian: no errors; what it still says (warnings, notes) is printed.
if command -v lintian >/dev/null 2>&1; then
  lintian --tag-display-limit 0 "$deb" >"$tmp/lintian" 2>&1 || true
  if grep -q '^E:' "$tmp/lintian"; then
    grep '^E:' "$tmp/lintian" >&2
    fail "lintian reports errors"
  fi
  grep -E '^[WI]:' "$tmp/lintian" | sed 's/^/install_deb: lintian says /' || true
else
  echo "install_deb: lintian is missing; the package was not checked"
fi

root=$tmp/root
dpkg -x "$deb" "$root"
launcher=$root/usr/bin/murmur-post-64
reader=$root/usr/share/mp64/MP#64.EXE
[ -x "$launcher" ] || fail "no launcher in the package"
[ -x "$reader" ] || fail "no reader in the package"
[ -f "$root/usr/share/applications/murmur-post-64.desktop" ] || fail "no desktop entry"
[ -f "$root/usr/share/icons/hicolor/48x48/apps/murmur-post-64.png" ] || fail "no icon"
[ -f "$root/usr/share/man/man1/murmur-post-64.1.gz" ] || fail "no manual page"
[ -s "$root/usr/share/doc/mp64/copyright" ] || fail "no copyright file"
for exe in "$reader" "$root"/usr/bin/mp64*; do
  if readelf -S "$exe" | grep -q '\.symtab'; then fail "$exe is not stripped"; fi
done
[ "$("$launcher" --version)" = "murmur-post-64 $version" ] || fail "the launcher's --version"

mkdir -p "$tmp/run" "$tmp/home"
cp "$script" "$tmp/run/run.script"
XDG_DATA_HOME=$tmp/data HOME=$tmp/home "$launcher" --script "$tmp/run/run.script" --out-dir "$tmp/run" --headless \
  >"$tmp/out" 2>"$tmp/err" || { cat "$tmp/err"; fail "the launcher's run failed"; }

user=$tmp/data/mp64
head -c 8 "$tmp/run/title.png" | od -An -tx1 | grep -q '89 50 4e 47' || fail "no screenshot title.png"
[ -s "$user/MP#64.CFG" ] || fail "MP#64.CFG is not in the per-user folder"
[ -s "$user/MP#64_1.S3M" ] || fail "the modules are not in the per-user folder"
[ -s "$user/MP64CIKK.024" ] || fail "the export is not in the per-user folder"
[ ! -e "$user/MP#64.EXE" ] || fail "a program file was placed in the per-user folder: the reader reads its own file"
# The held click writes the file on several passes of the chooser's loop; one line names it.
if [ "$(grep -c '^mp64: exported' "$tmp/err")" != 1 ] ||
   ! grep -qx "mp64: exported $user/MP64CIKK.024" "$tmp/err"; then
  cat "$tmp/err"
  fail "the export was not named once on standard error"
fi
[ "$(ls "$root/usr/share/mp64")" = "MP#64.EXE" ] || fail "the reader wrote beside its installed file"
[ ! -e "$tmp/home/.local/share/mp64" ] || fail "XDG_DATA_HOME was not followed"
echo "install_deb: ok ($(basename "$deb"): Depends: $depends)"
