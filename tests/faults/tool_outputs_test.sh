#!/bin/sh
# SPDX-License-Identifier: MIT
# Every authoring tool fails loudly when it cannot write its output: exit
# code not 0, a message on stderr naming the file, and no file (whole, cut or
# temporary) left behind; the user's previous file stays. mp64dcl explodes
# the valid empty stream into an empty file.
#   tool_outputs_test.sh BIN_DIR SOURCE_ROOT
set -u
bin=$1
root=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "tool_outputs: $*" >&2; failures=$((failures + 1)); }

printf 'abc' > "$tmp/in.bin"
"$bin/mp64dcl" implode "$tmp/in.bin" "$tmp/in.dcl" || fail "mp64dcl implode failed"
"$bin/mp64kit" generate plasma 320x200 1 "$tmp/in.png" || fail "mp64kit generate failed"
"$bin/mp64kit" png2pcx "$tmp/in.png" "$tmp/in.pcx" || fail "mp64kit png2pcx failed"
cp "$root/issue/music/module1.mus" "$tmp/song.mus"
# A full disk is /dev/full, where it is the device (never a file to replace).
full=
[ -c /dev/full ] && full=/dev/full

# name | command with OUT for the output path
cat > "$tmp/cases" <<'CASES'
mp64dcl implode|"$bin/mp64dcl" implode "$tmp/in.bin" OUT
mp64dcl explode|"$bin/mp64dcl" explode "$tmp/in.dcl" OUT
mp64kit generate|"$bin/mp64kit" generate plasma 64x48 1 OUT
mp64kit pcx2png|"$bin/mp64kit" pcx2png "$tmp/in.pcx" OUT
mp64compose|"$bin/mp64compose" "$tmp/song.mus" -o OUT --quiet
mp64pack append|"$bin/mp64pack" append "$tmp/in.bin" "$tmp/in.bin" OUT
mp64play wav|"$bin/mp64play" "$tmp/mod.s3m" --card sb --seconds 1 --wav OUT
CASES
"$bin/mp64compose" "$tmp/song.mus" -o "$tmp/mod.s3m" --quiet || fail "mp64compose failed"

before=$(ls -A "$tmp" | sort)
while IFS='|' read -r name cmd; do
  for out in "$tmp/none/out.file" $full; do
    sh -c "bin='$bin' tmp='$tmp'; $(printf '%s' "$cmd" | sed "s|OUT|$out|")" \
      > /dev/null 2> "$tmp.err"
    rc=$?
    [ "$rc" -ne 0 ] || fail "$name to $out: exit 0"
    grep -q "$out" "$tmp.err" || fail "$name to $out: the message does not name it: $(cat "$tmp.err")"
  done
done < "$tmp/cases"
[ "$(ls -A "$tmp" | sort)" = "$before" ] || fail "files were left: $(ls -A "$tmp")"

# The valid empty stream: an empty file, exit 0.
printf '\000\006\001\377\000' > "$tmp/empty.dcl"
"$bin/mp64dcl" explode "$tmp/empty.dcl" "$tmp/empty.out" || fail "mp64dcl explode of the empty stream failed"
[ -f "$tmp/empty.out" ] && [ ! -s "$tmp/empty.out" ] || fail "mp64dcl: the empty stream gives no empty file"

[ "$failures" -eq 0 ] || exit 1
echo "tool_outputs: ok"
