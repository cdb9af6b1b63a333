// SPDX-License-Identifier: MIT
#include "tests/compose/openmpt_course.h"

#include <libopenmpt/libopenmpt.h>

#include <fstream>
#include <memory>

namespace compose::testing {

namespace {

// Plays S3M bytes through libopenmpt in small reads, either to note when the order and row change
// or to collect the sound, and writes such sound as a WAV file. The module handle belongs to a
// unique_ptr with this deleter, so it is released on each way out; a module that does not load is
// a null pointer, which both players test first.
struct ModuleCloser {
  void operator()(openmpt_module* m) const { openmpt_module_destroy(m); }
};
using ModulePtr = std::unique_ptr<openmpt_module, ModuleCloser>;

ModulePtr load(const std::vector<uint8_t>& s3m) {
  return ModulePtr(openmpt_module_create_from_memory2(s3m.data(), s3m.size(), nullptr, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace

std::optional<Course> openmpt_course(const std::vector<uint8_t>& s3m) {
  ModulePtr m = load(s3m);
  if (!m) return std::nullopt;
  Course c;
  c.duration = openmpt_module_get_duration_seconds(m.get());
  openmpt_module_set_repeat_count(m.get(), 0);
  // The position is read once per chunk, so 16 frames, 0.7 ms, limit how late a new row is
  // noticed.
  constexpr int kRate = 22050, kChunk = 16;
  int16_t buffer[2 * kChunk];
  uint64_t frames = 0;
  int order = -1, row = -1;
  bool left_order_0 = false;
  for (;;) {
    const size_t got = openmpt_module_read_interleaved_stereo(m.get(), kRate, kChunk, buffer);
    if (got == 0) break;
    const int o = openmpt_module_get_current_order(m.get());
    const int r = openmpt_module_get_current_row(m.get());
    // At the song's end libopenmpt already shows the restart position: not a row of the first pass.
    if (o > 0) left_order_0 = true;
    if (left_order_0 && o == 0) break;
    // A row held over many chunks is recorded once, and so is one that follows itself directly.
    if (o != order || r != row) {
      // The row began somewhere within this chunk, so its middle is taken.
      c.rows.push_back({o, r, (double(frames) + kChunk / 2.0) / kRate});
      order = o;
      row = r;
    }
    frames += got;
  }
  return c;
}

bool openmpt_render(const std::vector<uint8_t>& s3m, int rate, std::vector<int16_t>& stereo) {
  ModulePtr m = load(s3m);
  if (!m) return false;
  openmpt_module_set_repeat_count(m.get(), 0);
  std::vector<int16_t> chunk(2 * 4096);
  for (;;) {
    const size_t got = openmpt_module_read_interleaved_stereo(m.get(), rate, 4096, chunk.data());
    if (got == 0) break;
    // A frame is two values, and the last chunk may be short.
    stereo.insert(stereo.end(), chunk.begin(), chunk.begin() + long(2 * got));
  }
  return true;
}

bool write_wav(const std::string& path, const std::vector<int16_t>& stereo, int rate) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(char(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.put(char(v));
    out.put(char(v >> 8));
  };
  const uint32_t bytes = uint32_t(stereo.size() * 2);
  out.write("RIFF", 4);
  // 36 is what follows this field before the data: 4 for "WAVE", 24 for the format chunk, 8 for
  // the data chunk's head.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(2);
  u32(uint32_t(rate));
  u32(uint32_t(rate) * 4);
  u16(4);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (int16_t s : stereo) u16(uint16_t(s));
  // A failed open or write leaves its mark on the stream, so this one test covers them.
  return bool(out.flush());
}

}  // namespace compose::testing
