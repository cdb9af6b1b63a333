#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the reader on the demo issue: in a window when a display is there,
# otherwise headless on the tour script, printing where the screenshots went.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
EXE="$ROOT/build/bin/MP#64.EXE"
[ -x "$EXE" ] || { echo "run-demo: $EXE is missing; build it with ./build.sh build" >&2; exit 1; }

# The reader keeps its configuration and module files beside the program, as
# the original did; a run folder of its own keeps build/bin clean.
RUN_DIR="$ROOT/build/run"
mkdir -p "$RUN_DIR"
cp -f "$EXE" "$RUN_DIR/MP#64.EXE"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${MP64_HEADLESS:-0}" != 1 ]; then
  exec "$RUN_DIR/MP#64.EXE" --dos-dir "$RUN_DIR" "$@"
fi

OUT="$ROOT/build/tour"
rm -rf "$OUT"
mkdir -p "$OUT"
rm -f "$RUN_DIR/MP#64.CFG"
cp "$ROOT/issue/tour.script" "$OUT/tour.script"
echo "run-demo: no display; running the tour headless"
"$RUN_DIR/MP#64.EXE" --dos-dir "$RUN_DIR" --script "$OUT/tour.script" --out-dir "$OUT" --wav "$OUT/tour.wav" \
  --trace "$OUT/tour.trace" "$@"
echo "run-demo: screenshots and sound are in $OUT"
ls "$OUT"
