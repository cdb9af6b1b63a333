// SPDX-License-Identifier: MIT
#include "host/sdl/sdl_audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

constexpr int kWantedRate = 48000;
constexpr int kFadeFrames = 64;  // a dry spell fades out instead of stepping to zero
// The steering: a queue off its target by the whole target plays 0.5 %
// faster or slower at once, and the lasting part of the drift (crystals differ
// by up to a few hundred ppm) is learnt within seconds. A trim of at most
// 0.5 % is below what an ear hears as a change of pitch.
constexpr double kProportionalPpm = 5000;
constexpr double kIntegralPpm = 10;  // per callback, at an error of the whole target
constexpr double kMaxPpm = 5000;
constexpr double kLevelSmoothing = 1.0 / 32;  // per callback: about a third of a second

bool usable(const pc::AudioFormat& f) {
  return (f.bits == 8 || f.bits == 16) && (f.channels == 1 || f.channels == 2) && f.rate >= 1000 &&
         f.rate <= 200000;
}

}  // namespace

SdlAudio::~SdlAudio() {
  close();
}

bool SdlAudio::open(const AudioTiming& timing, bool start) {
  close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = kWantedRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = Uint16(std::clamp(timing.device_frames, 64, 8192));
  want.callback = &SdlAudio::callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have_,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  if (have_.channels != 2 || have_.format != AUDIO_S16SYS) {  // SDL converts when asked no changes
    close();
    return false;
  }
  timing_ = timing;
  converter_ = AudioConverter(have_.freq);
  const size_t per_ms = size_t(have_.freq) * size_t(have_.channels) / 1000;
  cushion_ = per_ms * size_t(std::max(timing.cushion_ms, 1));
  target_ = per_ms * size_t(std::max(timing.target_ms, 1));
  ceiling_ = std::max(cushion_ + per_ms, per_ms * size_t(std::max(timing.ceiling_ms, 1)));
  // Room for a long stall's burst; the ceiling, not the ring, bounds what plays.
  ring_ = std::make_unique<AudioRing>(per_ms * 250);
  last_frame_.assign(size_t(have_.channels), 0);
  playing_ = false;
  level_ = double(target_);
  played_frames_ = 0;
  late_underruns_ = 0;
  integral_ = 0;
  speed_ppm_ = 0;
  if (start) SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // waits for a running callback
  if (std::getenv("MP64_AUDIO_STATS")) report_stats();
  device_ = 0;
  ring_.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::push(const pc::AudioFormat& f, const uint8_t* data, size_t bytes) {
  if (!device_ || !data || bytes == 0 || !usable(f)) return;
  scratch_.clear();
  converter_.set_speed_ppm(speed_ppm_.load(std::memory_order_relaxed));
  converter_.convert(f, data, bytes, scratch_);
  // Up to the ceiling, in whole frames; the rest is dropped so the delay stays bounded.
  const size_t queued = ring_->size();
  size_t room = queued < ceiling_ ? ceiling_ - queued : 0;
  room -= room % 2;
  const size_t written = ring_->write(scratch_.data(), std::min(scratch_.size(), room));
  if (written < scratch_.size()) dropped_ += scratch_.size() - written;
}

void SdlAudio::fill(uint8_t* out, int bytes) {
  auto* s = reinterpret_cast<int16_t*>(out);
  const size_t want = size_t(std::max(bytes, 0)) / 2;
  const size_t ch = size_t(std::max<int>(have_.channels, 1));
  callbacks_++;
  const size_t queued = ring_ ? ring_->size() : 0;
  queued_sum_ += queued;
  if (queued > queued_max_) queued_max_ = queued;
  if (!ring_) {
    std::memset(out, 0, size_t(std::max(bytes, 0)));
    return;
  }
  if (!playing_ && queued >= cushion_) playing_ = true;
  if (playing_) {
    steer(queued);
    playing_callbacks_++;
    playing_queued_sum_ += queued;
  }
  size_t got = playing_ ? ring_->read(s, want - want % ch) : 0;
  if (playing_ || played_frames_ > 0) played_frames_ += want / ch;  // from the first sound on
  if (got >= ch) std::copy(s + got - ch, s + got, last_frame_.begin());
  if (got < want) {
    if (playing_) {
      ++underruns_;
      if (played_frames_ >= uint64_t(have_.freq)) {
        const uint64_t n = late_underruns_++;
        if (n < late_at_.size()) late_at_[n] = double(played_frames_) / have_.freq;
      }
      playing_ = false;
    }
    // From the last sample down to zero, so a dry spell makes no click.
    for (size_t i = got, k = 0; i < want; ++i) {
      const size_t frame = (i - got) / ch;
      const int f = frame < size_t(kFadeFrames) ? kFadeFrames - int(frame) - 1 : 0;
      s[i] = int16_t(last_frame_[k] * f / kFadeFrames);
      k = (k + 1) % ch;
    }
    std::fill(last_frame_.begin(), last_frame_.end(), int16_t(0));
  }
}

// A queue above its target plays faster (the input is used up sooner), one
// below it slower.
void SdlAudio::steer(size_t queued) {
  level_ += (double(queued) - level_) * kLevelSmoothing;
  const double error = (level_ - double(target_)) / double(std::max<size_t>(target_, 1));
  integral_ = std::clamp(integral_ + kIntegralPpm * error, -kMaxPpm, kMaxPpm);
  const double ppm = std::clamp(kProportionalPpm * error + integral_, -kMaxPpm, kMaxPpm);
  speed_ppm_.store(int(ppm), std::memory_order_relaxed);
}

// For long listening checks: what the device saw over the whole run.
void SdlAudio::report_stats() const {
  const AudioStats st = stats();
  const double per_ms = double(have_.freq) * have_.channels / 1000.0;
  const uint64_t playing = playing_callbacks_.load();
  const double mean = playing ? double(playing_queued_sum_.load()) / double(playing) / per_ms : 0;
  std::fprintf(
      stderr,
      "mp64: sound: %llu callbacks of %d frames at %d Hz, %llu underruns (%llu after "
      "the first second), %llu samples dropped, queue while playing mean %.1f ms max %.1f ms, "
      "trim %d ppm\n",
      static_cast<unsigned long long>(st.callbacks), int(have_.samples), have_.freq,
      static_cast<unsigned long long>(st.underruns),
      static_cast<unsigned long long>(late_underruns_.load()),
      static_cast<unsigned long long>(st.dropped), mean, double(st.queued_max) / per_ms,
      st.speed_ppm);
  const uint64_t late = std::min<uint64_t>(late_underruns_.load(), late_at_.size());
  for (uint64_t i = 0; i < late; ++i)
    std::fprintf(stderr, "mp64: sound: dry at %.2f s after the first sound\n", late_at_[i]);
}

void SdlAudio::callback(void* self, Uint8* out, int bytes) {
  static_cast<SdlAudio*>(self)->fill(out, bytes);
}

AudioStats SdlAudio::stats() const {
  return {underruns_.load(),  dropped_.load(),    callbacks_.load(),
          queued_sum_.load(), queued_max_.load(), speed_ppm_.load()};
}

}  // namespace host
