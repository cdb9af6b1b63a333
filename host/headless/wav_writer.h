// SPDX-License-Identifier: MIT
// A WAV file of what the sound card played, in the first format it produced.
// It is written to a temporary beside it and takes its name when closed
// whole: a failed write or close, or a run dropped midway, leaves no file
// (a device or pipe given as the path is written as it is).
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "pc/host.h"

namespace host {

class WavWriter {
 public:
  ~WavWriter() { discard(); }
  // False with a message in error() when the file cannot be made.
  bool open(const std::string& path);
  // Samples in another format than the first are dropped (counted).
  void write(const pc::AudioFormat& format, const uint8_t* data, size_t bytes);
  // Fills in the header's sizes, closes the file and gives it its name; false
  // (the file taken away) when any write or the close failed.
  bool close();
  // Closes and removes the file: the run did not end.
  void discard();
  bool is_open() const { return file_ != nullptr; }
  const std::string& error() const { return error_; }
  uint64_t dropped_bytes() const { return dropped_; }

 private:
  void write_header();

  void fail(const char* what);

  std::FILE* file_ = nullptr;
  std::string path_, temp_;  // temp_ empty: written in place
  std::string error_;
  std::optional<pc::AudioFormat> format_;
  uint32_t data_bytes_ = 0;
  uint64_t dropped_ = 0;
};

}  // namespace host
