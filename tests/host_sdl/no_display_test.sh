#!/bin/sh
# SPDX-License-Identifier: MIT
# Without a display the reader says so in one line on standard error and runs
# as --headless does with no script: an interactive start ends by its time
# limit, the M switch writes the modules. Never an unseen window.
#   no_display_test.sh READER
set -eu
reader=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "no_display: $*" >&2; exit 1; }

# run NAME DRIVER ARGS...: the reader in a fresh DOS folder, DISPLAY unset,
# SDL_VIDEODRIVER as given (empty: SDL's own choice), at most 5 s.
run() {
  name=$1 driver=$2
  shift 2
  dir=$tmp/$name
  mkdir -p "$dir"
  cp "$reader" "$dir/MP#64.EXE"
  rc=0
  if [ -n "$driver" ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER="$driver" HOME="$tmp" XDG_CONFIG_HOME="$tmp/cfg" \
      timeout 5 "$dir/MP#64.EXE" --dos-dir "$dir" "$@" >"$dir.out" 2>"$dir.err" || rc=$?
  else
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$tmp" XDG_CONFIG_HOME="$tmp/cfg" \
      timeout 5 "$dir/MP#64.EXE" --dos-dir "$dir" "$@" >"$dir.out" 2>"$dir.err" || rc=$?
  fi
  [ "$rc" -ne 124 ] || { cat "$dir.err"; fail "$name: still running after 5 s"; }
  [ "$(grep -c '^mp64: no display' "$dir.err")" = 1 ] ||
    { cat "$dir.err"; fail "$name: the no-display line is not there once"; }
  grep -q 'running headless' "$dir.err" || { cat "$dir.err"; fail "$name: the line does not say what happens"; }
  echo "$rc" >"$dir.rc"
}

run plain ""
[ "$(cat "$tmp/plain.rc")" = 3 ] || { cat "$tmp/plain.err"; fail "plain: exit $(cat "$tmp/plain.rc"), not the time limit's 3"; }
# Without XDG_RUNTIME_DIR no Wayland server is looked for (libwayland would
# print a line of its own): the no-display line and the time limit's, no more.
dir=$tmp/bare
mkdir -p "$dir"
cp "$reader" "$dir/MP#64.EXE"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR HOME="$tmp" \
  timeout 5 "$dir/MP#64.EXE" --dos-dir "$dir" >/dev/null 2>"$dir.err" || true
[ "$(grep -vc '^mp64: ' "$dir.err")" = 0 ] || { cat "$dir.err"; fail "bare: lines besides the reader's own"; }
for driver in offscreen dummy; do
  run "$driver" "$driver"
  [ "$(cat "$tmp/$driver.rc")" = 3 ] || fail "$driver: exit $(cat "$tmp/$driver.rc")"
done
run modules "" M
[ "$(cat "$tmp/modules.rc")" = 0 ] || { cat "$tmp/modules.err"; fail "M: exit $(cat "$tmp/modules.rc")"; }
[ -s "$tmp/modules/MP#64_1.S3M" ] && [ -s "$tmp/modules/MP#64_2.S3M" ] || fail "M wrote no modules"
# Asked for by name, headless says nothing about displays.
dir=$tmp/asked
mkdir -p "$dir"
cp "$reader" "$dir/MP#64.EXE"
env -u DISPLAY -u WAYLAND_DISPLAY timeout 5 "$dir/MP#64.EXE" --headless --dos-dir "$dir" >/dev/null 2>"$dir.err" || true
grep -q 'no display' "$dir.err" && fail "--headless still talks about the display"
echo "no_display: ok"
