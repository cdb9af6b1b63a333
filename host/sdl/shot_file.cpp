// SPDX-License-Identifier: MIT
#include "host/sdl/shot_file.h"

#include <zlib.h>

#include "pc/video/png_writer.h"

namespace host {

// Compresses in one call into a buffer of zlib's worst-case size, then cuts it to the length
// compress2 reports; write_shot hands this function to the PNG writer as its compressor.
std::vector<uint8_t> zlib_deflate(const std::vector<uint8_t>& raw) {
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> z(size);
  if (compress2(z.data(), &size, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};
  z.resize(size);
  return z;
}

bool write_shot(const std::string& path, const pc::video::Picture& picture) {
  return pc::video::write_png(path, picture, zlib_deflate);
}

}  // namespace host
