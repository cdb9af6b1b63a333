// SPDX-License-Identifier: MIT
#include "music/detect_env.h"

#include <vector>

namespace music {

namespace {

// An environment segment holds at most 32 KB.
constexpr size_t kEnvLimit = 0x8000;
constexpr uint16_t kPspEnvironment = 0x2C;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Reads eight bytes from `at`, so the caller must make sure they exist. The first seven letters
// match in either case; the eighth byte is compared as it stands.
bool matches(const uint8_t* at, EnvName name) {
  if (name == EnvName::Blaster) {
    static constexpr char kName[] = "BLASTER";
    for (int i = 0; i < 7; ++i)
      if (upper(char(at[i])) != kName[i]) return false;
    return at[7] == '=';
  }
  static constexpr char kName[] = "ULTRASN";
  for (int i = 0; i < 7; ++i)
    if (upper(char(at[i])) != kName[i]) return false;
  return at[7] == 'D';
}

// INT 21h AH=51h returns the PSP segment in BX. The copy is a fixed 32 KB however long the
// environment is, so the search has to find the end itself.
std::vector<uint8_t> environment_block(Program& p) {
  pc::Regs r{};
  r.ax = 0x5100;
  p.m.intr(0x21, r);
  const uint16_t env_seg = p.m.mem.r16(pc::FarPtr{r.bx, kPspEnvironment});
  std::vector<uint8_t> block(kEnvLimit);
  p.m.mem.read(pc::FarPtr{env_seg, 0}, block.data(), block.size());
  return block;
}

}  // namespace

std::string find_env_value(const uint8_t* block, size_t size, EnvName name) {
  for (size_t i = 0; i + 1 < size; ++i) {
    // Two zero bytes end the environment. This test comes before the match so that bytes after the
    // end are not searched.
    if (block[i] == 0 && block[i + 1] == 0) break;
    // The size test must come first: it keeps the eight-byte compare inside the block.
    if (i + 8 > size || !matches(block + i, name)) continue;
    size_t end = i;
    while (end < size && block[end] != 0) ++end;
    return std::string(reinterpret_cast<const char*>(block + i), end - i);
  }
  return {};
}

UltrasndSettings parse_ultrasnd_value(std::string_view value) {
  UltrasndSettings s;
  size_t i = 0;
  // The port: the first three digits in a row.
  uint16_t port = 0;
  int digits = 0;
  for (; i < value.size() && digits < 3; ++i) {
    if (is_digit(value[i])) {
      // Each digit shifts in as a hex nibble: "240" gives 2, 24h, 240h.
      port = uint16_t(port << 4 | (value[i] - '0'));
      ++digits;
    } else {
      // A break in the run starts the port over: in "22,240" the 22 is dropped and the port is
      // 240h.
      port = 0;
      digits = 0;
    }
  }
  if (digits < 3) return s;
  s.port = port;
  uint8_t* fields[] = {&s.playback_dma, &s.record_dma, &s.gus_irq, &s.midi_irq};
  size_t next = 0;
  // Goes on right after the port's third digit and skips separators. "240,1,5,7,5" gives DMA 1 and
  // 5, IRQ 7 and 5; if the text runs out, the remaining fields keep their marker.
  for (; i < value.size() && next < 4; ++i)
    if (is_digit(value[i])) *fields[next++] = uint8_t(value[i] - '0');
  return s;
}

BlasterSettings parse_blaster_value(std::string_view value) {
  BlasterSettings s;
  auto digit = [&](size_t at) { return at < value.size() && is_digit(value[at]); };
  auto number = [&](size_t at) { return uint8_t(value[at] - '0'); };
  // The text may still begin with "BLASTER=". Its A and T do no harm, as no digit follows them.
  for (size_t i = 0; i < value.size(); ++i) {
    switch (upper(value[i])) {
      case 'A':
        if (digit(i + 1) && digit(i + 2) && digit(i + 3)) {
          s.port = uint16_t(number(i + 1) << 8 | number(i + 2) << 4 | number(i + 3));
          // Stops on the last digit; the loop's own step moves past it.
          i += 3;
        }
        break;
      case 'I':
        if (digit(i + 1)) {
          s.irq = number(i + 1);
          ++i;
          if (digit(i + 1)) {
            // I10: the first digit gives 1, the second 1 * 10 + 0 = 10.
            s.irq = uint8_t(s.irq * 10 + number(i + 1));
            ++i;
          }
        }
        break;
      case 'D':
        if (digit(i + 1)) s.dma = number(++i);
        break;
      case 'T':
        if (digit(i + 1)) s.type = number(++i);
        break;
      default: break;
    }
  }
  return s;
}

UltrasndSettings parse_ultrasnd(Program& p) {
  const std::vector<uint8_t> block = environment_block(p);
  // The temporary string lives until the parser has returned, so the view stays valid. With no
  // match it is empty and every field keeps its marker.
  return parse_ultrasnd_value(find_env_value(block.data(), block.size(), EnvName::Ultrasnd));
}

BlasterSettings parse_blaster(Program& p) {
  const std::vector<uint8_t> block = environment_block(p);
  return parse_blaster_value(find_env_value(block.data(), block.size(), EnvName::Blaster));
}

}  // namespace music
