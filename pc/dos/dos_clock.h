// SPDX-License-Identifier: MIT
// The DOS time of day (INT 21h function 2Ch), derived from the BIOS tick count
// as DOS derives it: the timer runs at 1,193,180 / 65,536 ticks a second.
#pragma once
#include <cstdint>

namespace pc {

struct DosTime {
  uint8_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  bool operator==(const DosTime&) const = default;
};

constexpr DosTime dos_time_of_day(uint32_t ticks) {
  // Hundredths since midnight, rounded down; a count past one day wraps.
  uint64_t h = uint64_t(ticks) * 65536 * 100 / 1193180 % (24ull * 3600 * 100);
  return {uint8_t(h / 360000), uint8_t(h / 6000 % 60), uint8_t(h / 100 % 60), uint8_t(h % 100)};
}

}  // namespace pc
