// SPDX-License-Identifier: MIT
// The PC's sound on the host's sound device. A card's samples, in the card's
// own rate, channels and bits, are converted and resampled (AudioConverter)
// to the device's format into a ring that the device's callback reads. The
// callback starts playing once a little is queued (the cushion for the gaps
// between the machine's safe points) and plays silence while nothing comes.
// The machine's clock (the wall clock) and the device's drift apart: the
// callback watches the queue and trims the resampling ratio so that the queue
// stays near its target instead of running dry or filling up.
#pragma once
#include <SDL2/SDL_audio.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/sdl/audio_convert.h"
#include "host/sdl/audio_ring.h"
#include "pc/host.h"

namespace host {

struct AudioTiming {
  int cushion_ms = 25;  // queued before playing starts (and again after a dry spell)
  int target_ms = 25;   // the queue the resampling steers towards
  int ceiling_ms = 45;  // queued at most: more is dropped, so latency stays bounded
  int device_frames = 512;
};

struct AudioStats {
  uint64_t underruns = 0;  // the ring ran dry while playing
  uint64_t dropped = 0;    // samples over the ceiling
  uint64_t callbacks = 0;
  uint64_t queued_sum = 0;  // samples queued at the start of each callback, summed
  uint64_t queued_max = 0;
  int speed_ppm = 0;  // the resampling's current trim
};

class SdlAudio {
 public:
  SdlAudio() = default;
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the default output device and starts it; false (with SDL's error)
  // when there is none. `start` false leaves the device paused, for tests that
  // call fill() themselves.
  bool open(const AudioTiming& timing = {}, bool start = true);
  void close();
  bool is_open() const { return device_ != 0; }

  // The machine's side: samples of a card, in its format.
  void push(const pc::AudioFormat& format, const uint8_t* data, size_t bytes);
  // The device's side: fills `bytes` of output in the device's format.
  void fill(uint8_t* out, int bytes);

  int rate() const { return have_.freq; }
  int channels() const { return have_.channels; }
  int device_frames() const { return have_.samples; }
  size_t queued_samples() const { return ring_ ? ring_->size() : 0; }
  AudioStats stats() const;

 private:
  static void callback(void* self, Uint8* out, int bytes);
  // With MP64_AUDIO_STATS set, close() writes the stats to the standard error.
  void report_stats() const;

  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec have_{};
  AudioTiming timing_;
  size_t cushion_ = 0, target_ = 0, ceiling_ = 0;  // in samples
  std::unique_ptr<AudioRing> ring_;

  // Machine side only.
  AudioConverter converter_;
  std::vector<int16_t> scratch_;

  // Device side only.
  void steer(size_t queued);
  bool playing_ = false;
  double level_ = 0;     // the queue at the callbacks, smoothed, in samples
  double integral_ = 0;  // ppm
  uint64_t played_frames_ = 0;
  std::array<double, 8> late_at_{};  // when the first late underruns came
  std::vector<int16_t> last_frame_;

  std::atomic<int> speed_ppm_{0};  // set by the device side, applied by the machine side
  std::atomic<uint64_t> playing_callbacks_{0}, playing_queued_sum_{0};
  std::atomic<uint64_t> late_underruns_{0};  // a second after the first sound and later
  std::atomic<uint64_t> underruns_{0}, dropped_{0}, callbacks_{0}, queued_sum_{0}, queued_max_{0};
};

}  // namespace host
