// SPDX-License-Identifier: MIT
// A headless host that keeps every byte a sound card hands it, with the format
// and the machine time of each hand-over.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/host.h"
#include "pc/machine.h"

namespace pc_sound_test {

struct CaptureHost : pc::Host {
  struct Chunk {
    pc::AudioFormat format;
    pc::Nanos at;
    size_t bytes;
  };
  pc::Machine* m = nullptr;
  std::vector<uint8_t> bytes;
  std::vector<Chunk> chunks;

  bool realtime() const override { return false; }
  void attach(pc::Machine& machine) override { m = &machine; }
  void audio(const pc::AudioFormat& format, const uint8_t* data, size_t n) override {
    chunks.push_back({format, m ? m->now() : 0, n});
    bytes.insert(bytes.end(), data, data + n);
  }

  // 16-bit stereo output as signed samples of one channel (0 left, 1 right).
  std::vector<int16_t> channel16(int c) const {
    std::vector<int16_t> out;
    for (size_t i = size_t(c) * 2; i + 1 < bytes.size(); i += 4)
      out.push_back(int16_t(uint16_t(bytes[i] | bytes[i + 1] << 8)));
    return out;
  }
};

}  // namespace pc_sound_test
