#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window's sound over a long run, on a real sound server's clock: the
# reader in a window under Xvfb, its sound into a PulseAudio null sink (which
# consumes at its own pace, like a sound card), module 1 for SECONDS per card.
# Prints the audio host's own count of dry spells (each a gap of at least a
# few milliseconds) after the first second of sound, its mean queue and the
# resampling trim it settled on. Not part of the test suite: it runs in real
# time.
#   tests/sound/long_check.sh [SECONDS] [CARDS...]   (default 600 s; sb sbpro sb16 gus)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE="$ROOT/build/bin/MP#64.EXE"
SECONDS_PER_CARD=${1:-600}
shift || true
CARDS=("$@")
[ ${#CARDS[@]} -gt 0 ] || CARDS=(sb sbpro sb16 gus)
[ -x "$EXE" ] || { echo "long_check: build $EXE first" >&2; exit 1; }
for tool in Xvfb pulseaudio pactl; do
  command -v "$tool" >/dev/null || { echo "long_check: $tool is missing" >&2; exit 1; }
done

WORK=$(mktemp -d)
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$XDG_RUNTIME_DIR"
export HOME="$WORK"
cleanup() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  pulseaudio --kill 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

DISPLAY_NUMBER=$((90 + RANDOM % 100))
Xvfb ":$DISPLAY_NUMBER" -screen 0 1024x768x24 >/dev/null 2>&1 &
XVFB_PID=$!
export DISPLAY=":$DISPLAY_NUMBER"
pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
  --load="module-null-sink sink_name=check" --load="module-native-protocol-unix" >/dev/null 2>&1
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink check
export SDL_AUDIODRIVER=pulseaudio MP64_AUDIO_STATS=1

for card in "${CARDS[@]}"; do
  dir="$WORK/$card"
  mkdir -p "$dir"
  cp "$EXE" "$dir/"
  printf '\x01\x01\x02\x4f\x00' >"$dir/MP#64.CFG"  # VESA, music on: no first-run dialog
  "$dir/MP#64.EXE" --dos-dir "$dir" --card "$card" >/dev/null 2>"$dir/err.txt" &
  pid=$!
  sleep "$SECONDS_PER_CARD"
  kill -TERM "$pid"
  wait "$pid" || true
  line=$(grep "mp64: sound:" "$dir/err.txt" || echo "no sound report")
  echo "long_check: $card, $SECONDS_PER_CARD s: $line"
done
