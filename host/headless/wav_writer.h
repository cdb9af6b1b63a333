// SPDX-License-Identifier: MIT
// A WAV file of what the sound card played, in the first format it produced.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "pc/host.h"

namespace host {

class WavWriter {
 public:
  ~WavWriter() { close(); }
  bool open(const std::string& path);
  // Samples in another format than the first are dropped (counted).
  void write(const pc::AudioFormat& format, const uint8_t* data, size_t bytes);
  // Fills in the header's sizes and closes the file.
  void close();
  uint64_t dropped_bytes() const { return dropped_; }

 private:
  void write_header();

  std::FILE* file_ = nullptr;
  std::optional<pc::AudioFormat> format_;
  uint32_t data_bytes_ = 0;
  uint64_t dropped_ = 0;
};

}  // namespace host
