#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compares the kit's 256-colour quantiser with ImageMagick's `-colors 256`
# (Debian package imagemagick) by PSNR on the same pictures.
#   tools/kit/compare_quantiser.sh [MP64KIT] [WORKDIR]
set -euo pipefail
KIT=${1:-build/bin/mp64kit}
WORK=${2:-$(mktemp -d)}
IM=/usr/bin/convert
[ -x "$IM" ] || IM=$(command -v convert) || { echo "needs ImageMagick (apt-get install imagemagick)" >&2; exit 1; }
mkdir -p "$WORK"
printf '%-22s %10s %10s %10s %10s\n' picture kit-FS kit-plain IM-default IM-nodither
for spec in "plasma 640x480 7" "mandelbrot 640x480 2" "julia 640x480 4" "rings 640x480 8" \
            "sunset 320x200 6" "title 640x480 3" "face 320x200 5"; do
  set -- $spec
  name="$1-$2"
  src="$WORK/$name.png"
  "$KIT" generate "$1" "$2" "$3" "$src" "Murmur Post|#64"
  "$KIT" png2pcx "$src" "$WORK/$name.pcx" && "$KIT" pcx2png "$WORK/$name.pcx" "$WORK/$name.kit.png"
  "$KIT" png2pcx "$src" "$WORK/$name.plain.pcx" --no-dither &&
    "$KIT" pcx2png "$WORK/$name.plain.pcx" "$WORK/$name.kitplain.png"
  # The same opaque picture for both tools (generators may leave transparency).
  "$IM" "$src" -background black -alpha remove -alpha off "$WORK/$name.flat.png"
  "$IM" "$WORK/$name.flat.png" -colors 256 "PNG32:$WORK/$name.im.png"
  "$IM" "$WORK/$name.flat.png" +dither -colors 256 "PNG32:$WORK/$name.implain.png"
  printf '%-22s %10s %10s %10s %10s\n' "$name" \
    "$("$KIT" psnr "$WORK/$name.flat.png" "$WORK/$name.kit.png")" \
    "$("$KIT" psnr "$WORK/$name.flat.png" "$WORK/$name.kitplain.png")" \
    "$("$KIT" psnr "$WORK/$name.flat.png" "$WORK/$name.im.png")" \
    "$("$KIT" psnr "$WORK/$name.flat.png" "$WORK/$name.implain.png")"
done
echo "(PSNR in dB over RGB; higher is closer to the source. Files in $WORK)"
