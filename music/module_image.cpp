// SPDX-License-Identifier: MIT
#include "music/module_image.h"

#include <cstring>

#include "music/card_output.h"

namespace music {

namespace {

// Gives the player checked access to the loaded S3M file, which lies in the program's memory at
// the module's base. Positions are file offsets, and accesses go through image_has, so a damaged
// or missing module yields zeros or a default instead of a read outside the image. The order,
// instrument and pattern lookups build on these reads. load_module_bytes replaces the image and
// then lets the output card prepare its samples, which may change the bytes in place.
const ModuleImage& image(const Program& p) {
  return p.music.player.module;
}

}  // namespace

bool image_has(const Program& p, uint32_t pos, uint32_t n) {
  const ModuleImage& im = image(p);
  if (!im.present) return false;
  // Compares with the room left rather than adding pos + n, which could wrap around. With size 12
  // and pos 10, n = 2 fits and n = 3 does not.
  return pos <= im.size && n <= im.size - pos;
}

uint8_t image_u8(const Program& p, uint32_t pos) {
  if (!image_has(p, pos, 1)) return 0;
  return p.m.mem.ram()[image(p).base + pos];
}

// Low byte first, each checked alone: a word that starts on the last byte keeps its low half and
// gets 0 above.
uint16_t image_u16(const Program& p, uint32_t pos) {
  return uint16_t(image_u8(p, pos) | (image_u8(p, pos + 1) << 8));
}

uint32_t image_u32(const Program& p, uint32_t pos) {
  return uint32_t(image_u16(p, pos)) | (uint32_t(image_u16(p, pos + 2)) << 16);
}

void image_put_u8(Program& p, uint32_t pos, uint8_t value) {
  if (image_has(p, pos, 1)) p.m.mem.ram()[image(p).base + pos] = value;
}

void image_put_u32(Program& p, uint32_t pos, uint32_t value) {
  for (uint32_t i = 0; i < 4; ++i) image_put_u8(p, pos + i, uint8_t(value >> (8 * i)));
}

uint16_t order_count(const Program& p) {
  return image_u16(p, s3m_header::kOrderCount);
}
uint16_t instrument_count(const Program& p) {
  return image_u16(p, s3m_header::kInstrumentCount);
}
uint16_t pattern_count(const Program& p) {
  return image_u16(p, s3m_header::kPatternCount);
}

uint8_t channel_setting(const Program& p, uint32_t channel) {
  uint32_t pos = s3m_header::kChannelSettings + channel;
  if (channel >= kChannels || !image_has(p, pos, 1)) return kSettingUnused;
  return image_u8(p, pos);
}

uint8_t order_entry(const Program& p, uint32_t index) {
  uint32_t pos = s3m_header::kOrderList + index;
  // Past the end it answers 255, S3M's end-of-song mark.
  if (!image_has(p, pos, 1)) return 255;
  return image_u8(p, pos);
}

uint32_t instrument_header(const Program& p, uint32_t number) {
  if (number == 0 || number > instrument_count(p)) return 0;
  // The pointer table follows the order list, and instruments count from 1: with 4 orders,
  // instrument 3 is at kOrderList + 4 + 4.
  uint32_t pointer_pos = s3m_header::kOrderList + order_count(p) + 2 * (number - 1);
  if (!image_has(p, pointer_pos, 2)) return 0;
  // Pointers count 16-byte paragraphs: 0123h means offset 1230h.
  uint32_t at = uint32_t(image_u16(p, pointer_pos)) << 4;
  if (at == 0 || !image_has(p, at, 1)) return 0;
  return at;
}

// Patterns count from 0, and their pointers follow the instruments': with 4 orders and 2
// instruments, pattern 1 is at kOrderList + 4 + 4 + 2. A result of 0 means there is none.
uint32_t pattern_data(const Program& p, uint32_t number) {
  if (number >= pattern_count(p)) return 0;
  uint32_t pointer_pos =
      s3m_header::kOrderList + order_count(p) + 2 * uint32_t(instrument_count(p)) + 2 * number;
  if (!image_has(p, pointer_pos, 2)) return 0;
  uint32_t at = uint32_t(image_u16(p, pointer_pos)) << 4;
  if (at == 0 || !image_has(p, at, 1)) return 0;
  return at;
}

void load_module_bytes(Program& p, const uint8_t* bytes, size_t size) {
  ModuleImage& im = p.music.player.module;
  // Cleared first, so a refused load leaves no module present.
  im = ModuleImage{};
  im.base = kModuleBase;
  im.capacity = kModuleCapacity;
  if (size > im.capacity) return;  // too large for the player's memory: no music
  if (size > 0) std::memcpy(p.m.mem.ram() + im.base, bytes, size);
  im.size = uint32_t(size);
  // Must be set before the card's hook runs, since the image reads return nothing until then.
  im.present = true;
  const CardOutput& out = card_output(p);
  if (out.prepare_samples) out.prepare_samples(p);
}

}  // namespace music
