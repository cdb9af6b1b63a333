/* SPDX-License-Identifier: MIT */
/* The codec peer: StormLib's explode (Debian libstorm) as a small tool that streams from IN to
   OUT through 64 KB stdio buffers. Usage: storm_explode IN OUT */
#include <stdio.h>
#include <stdlib.h>

/* libstorm exports the DCL routines; its installed header does not declare them. */
unsigned int explode(unsigned int (*read)(char*, unsigned int*, void*),
                     void (*write)(char*, unsigned int*, void*), char* work, void* param);

struct Files {
  FILE* in;
  FILE* out;
};

static unsigned int read_in(char* buf, unsigned int* size, void* param) {
  return (unsigned int)fread(buf, 1, *size, ((struct Files*)param)->in);
}

static void write_out(char* buf, unsigned int* size, void* param) {
  fwrite(buf, 1, *size, ((struct Files*)param)->out);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: storm_explode IN OUT\n");
    return 2;
  }
  struct Files files = {fopen(argv[1], "rb"), fopen(argv[2], "wb")};
  if (!files.in || !files.out) return 1;
  static char in_buffer[1 << 16], out_buffer[1 << 16], work[1 << 16];
  setvbuf(files.in, in_buffer, _IOFBF, sizeof in_buffer);
  setvbuf(files.out, out_buffer, _IOFBF, sizeof out_buffer);
  const unsigned int result = explode(read_in, write_out, work, &files);
  fclose(files.in);
  if (fclose(files.out) != 0) return 1;
  if (result != 0) fprintf(stderr, "storm_explode: result %u\n", result);
  return result == 0 ? 0 : 1;
}
