/* SPDX-License-Identifier: MIT */
/* The libxmp peer: renders SECONDS of a module at RATE Hz, 16-bit mono or stereo, with
   its nearest-neighbour renderer, and throws the samples away.
   Usage: xmp_render FILE mono|stereo RATE SECONDS */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <xmp.h>

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: xmp_render FILE mono|stereo RATE SECONDS\n");
    return 2;
  }
  xmp_context ctx = xmp_create_context();
  if (xmp_load_module(ctx, argv[1]) != 0) return 1;
  const int stereo = argv[2][0] == 's';
  const int rate = atoi(argv[3]);
  const uint64_t want = (uint64_t)(atof(argv[4]) * rate);
  if (xmp_start_player(ctx, rate, stereo ? 0 : XMP_FORMAT_MONO) != 0) return 1;
  xmp_set_player(ctx, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
  const size_t frame_bytes = stereo ? 4 : 2;
  static uint8_t buffer[4096 * 4];
  uint64_t frames = 0, sum = 0;
  while (frames < want) {
    uint64_t n = want - frames < 4096 ? want - frames : 4096;
    /* loop = 0: the module repeats for as long as it is asked to play */
    if (xmp_play_buffer(ctx, buffer, (int)(n * frame_bytes), 0) != 0) break;
    frames += n;
    sum += buffer[0];
  }
  xmp_end_player(ctx);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
  printf("%llu frames (%llu)\n", (unsigned long long)frames, (unsigned long long)sum);
  return 0;
}
