// SPDX-License-Identifier: MIT
// An output file that appears whole or not at all: the bytes go to a
// temporary beside it, which takes the name only when every write, the sync
// and the close succeeded; on any failure the temporary is removed and the
// previous file, if any, stays. A device or pipe given as the path is
// written as it is.
#pragma once
#include <cstddef>
#include <string>

namespace tools {

// False with "cannot write PATH: reason" in `error`.
bool write_whole_file(const std::string& path, const void* data, size_t size, std::string& error);

inline bool write_whole_file(const std::string& path, const std::string& bytes,
                             std::string& error) {
  return write_whole_file(path, bytes.data(), bytes.size(), error);
}

}  // namespace tools
