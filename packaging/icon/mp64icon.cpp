// SPDX-License-Identifier: MIT
// mp64icon: makes the desktop icon of the issue from one of its PCX pictures
// (the title picture, as mp64kit converts it for the archive).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "packaging/icon/square_icon.h"
#include "tools/kit/pcx.h"
#include "tools/kit/png_io.h"
#include "tools/kit/utf8_text.h"

namespace {

// Turns one PCX file into a square PNG icon: the arguments are checked first, then the file is
// read, decoded, cropped and scaled by square_icon, and written. Wrong arguments end with status 2
// before the picture is read. A picture that fails to load, is too small or cannot be written ends
// with status 1.
constexpr char kUsage[] =
    "usage: mp64icon IN.pcx SIZE OUT.png\n"
    "       mp64icon --help | --version\n"
    "Writes the centre square of the PCX picture IN, scaled to SIZE x SIZE pixels\n"
    "(1 up to the picture's height), as an RGBA PNG.\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 1 && a[0] == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (a.size() == 1 && a[0] == "--version") {
    std::printf("mp64icon %s\n", MP64_VERSION);
    return 0;
  }
  if (a.size() != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  char* end = nullptr;
  const long size = std::strtol(a[1].c_str(), &end, 10);
  // "64px" stops at the p and is refused; an empty string also leaves end at a terminator, so it
  // needs its own test. The 4096 limit keeps the later cast to int exact.
  if (a[1].empty() || *end != '\0' || size < 1 || size > 4096) {
    std::fprintf(stderr, "mp64icon: SIZE is a number of pixels, not %s\n", a[1].c_str());
    return 2;
  }
  try {
    const std::string text = kit::read_file(a[0]);
    const kit::RgbaImage picture =
        kit::to_rgba(kit::decode_pcx(std::vector<uint8_t>(text.begin(), text.end()), a[0]));
    const kit::RgbaImage icon = packaging::square_icon(picture, int(size));
    // Width 0 is how square_icon refuses, as for a 320x200 picture and SIZE 256.
    if (icon.width == 0) {
      std::fprintf(stderr, "mp64icon: %s is %dx%d, too small for a %ld-pixel icon\n", a[0].c_str(),
                   picture.width, picture.height, size);
      return 1;
    }
    kit::write_png(a[2], icon);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mp64icon: %s\n", e.what());
    return 1;
  }
  return 0;
}
