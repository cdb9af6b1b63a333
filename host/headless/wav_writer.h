// SPDX-License-Identifier: MIT
// A WAV file of what the sound card played, in the first format it produced,
// over the machine's virtual time: where the card played nothing (before its
// start, between blocks, after its stop) the file holds that silence. It is
// written to a temporary beside it and takes its name when closed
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
  // Samples whose last one ended at virtual time `end`: a gap of more than
  // kGapTolerance since the last ones is filled with silence first.
  void write_at(const pc::AudioFormat& format, const uint8_t* data, size_t bytes, pc::Nanos end);
  // Silence up to virtual time `t` (the end of a run); with no format yet, in
  // the format of the first samples, or the default one at close.
  void pad_to(pc::Nanos t);
  // Fills in the header's sizes, closes the file and gives it its name; false
  // (the file taken away) when any write or the close failed.
  bool close();
  // Closes and removes the file: the run did not end.
  void discard();
  bool is_open() const { return file_ != nullptr; }
  const std::string& error() const { return error_; }
  uint64_t dropped_bytes() const { return dropped_; }

 private:
  static constexpr pc::Nanos kGapTolerance = 1 * pc::kMilli;

  void write_header();
  void write_silence(uint64_t frames);
  uint64_t frames_written() const;
  pc::Nanos time_of(uint64_t frames) const;

  void fail(const char* what);

  std::FILE* file_ = nullptr;
  std::string path_, temp_;  // temp_ empty: written in place
  std::string error_;
  std::optional<pc::AudioFormat> format_;
  uint32_t data_bytes_ = 0;
  uint64_t dropped_ = 0;
  pc::Nanos silence_until_ = 0;  // asked for before the format was known
};

}  // namespace host
