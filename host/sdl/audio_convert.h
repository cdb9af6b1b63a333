// SPDX-License-Identifier: MIT
// A card's samples to the sound device's: 8-bit unsigned or 16-bit signed,
// mono or stereo, at the card's rate, to 16-bit stereo at the device's rate.
// The resampler interpolates linearly and carries its position and last frame
// from one call to the next, so a stream cut into pieces at the machine's
// safe points converts as one: no packets held back (SDL_AudioStream keeps up
// to 4 KB of input before it resamples, which would delay an 11 kHz card by
// almost 100 ms), no seams.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/host.h"

namespace host {

class AudioConverter {
 public:
  explicit AudioConverter(int device_rate = 48000) : device_rate_(device_rate) {}
  // Appends the stereo output frames (left, right) of `bytes` of input in
  // `format` to `out`. A partial frame at the end waits for the next call.
  // A change of format starts afresh from the last frame played.
  void convert(const pc::AudioFormat& format, const uint8_t* data, size_t bytes,
               std::vector<int16_t>& out);
  // Plays the input faster (positive) or slower by this many parts per
  // million, so the output follows a device whose clock drifts from the card's.
  void set_speed_ppm(int ppm) { ppm_ = ppm; }
  int speed_ppm() const { return ppm_; }

 private:
  int device_rate_;
  pc::AudioFormat format_{};
  bool started_ = false;
  std::vector<uint8_t> carry_;
  std::vector<int16_t> frames_;  // this call's input as 16-bit stereo
  int64_t pos_ = 0;  // next output position after prev_, in 1/(device_rate x 10^6) frames
  int ppm_ = 0;
  int16_t prev_[2] = {0, 0};  // the input frame before this call's first
};

}  // namespace host
