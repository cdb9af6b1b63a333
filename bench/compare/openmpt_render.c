/* SPDX-License-Identifier: MIT */
/* The libopenmpt peer: renders SECONDS of a module at RATE Hz, mono or stereo, with
   nearest-neighbour interpolation, and throws the samples away (as mp64play does without
   --wav). Usage: openmpt_render FILE mono|stereo RATE SECONDS */
#include <libopenmpt/libopenmpt.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: openmpt_render FILE mono|stereo RATE SECONDS\n");
    return 2;
  }
  FILE* f = fopen(argv[1], "rb");
  if (!f) return 1;
  static uint8_t file[1 << 22];
  const size_t size = fread(file, 1, sizeof file, f);
  fclose(f);
  openmpt_module* mod =
      openmpt_module_create_from_memory2(file, size, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
  if (!mod) return 1;
  openmpt_module_set_repeat_count(mod, -1);
  openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 1);
  const int stereo = argv[2][0] == 's';
  const int rate = atoi(argv[3]);
  const uint64_t want = (uint64_t)(atof(argv[4]) * rate);
  static int16_t left[4096], right[4096];
  uint64_t frames = 0, sum = 0;
  while (frames < want) {
    size_t n = want - frames < 4096 ? (size_t)(want - frames) : 4096;
    n = stereo ? openmpt_module_read_stereo(mod, rate, n, left, right)
               : openmpt_module_read_mono(mod, rate, n, left);
    if (n == 0) break;
    frames += n;
    sum += (uint16_t)left[0];
  }
  openmpt_module_destroy(mod);
  printf("%llu frames (%llu)\n", (unsigned long long)frames, (unsigned long long)sum);
  return 0;
}
