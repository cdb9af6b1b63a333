// SPDX-License-Identifier: MIT
// Which button of the bar a click hits.
#pragma once
#include <cstdint>
#include <optional>

#include "display/buttons.h"

namespace reader {

// The x ranges (inclusive) a click in the button bar (426 <= y <= 468) must hit.
inline std::optional<display::ButtonId> button_at(uint16_t x, uint16_t y) {
  if (y < 426 || y > 468) return std::nullopt;
  struct Range {
    uint16_t from, to;
    display::ButtonId button;
  };
  static constexpr Range kRanges[] = {
      {56, 114, display::kColorButton},  {133, 170, display::kPrevButton},
      {210, 244, display::kNextButton},  {273, 314, display::kBackButton},
      {343, 377, display::kMusicButton}, {401, 453, display::kSaveButton},
      {474, 522, display::kDosButton},
  };
  for (const Range& r : kRanges)
    if (x >= r.from && x <= r.to) return r.button;
  return std::nullopt;
}

}  // namespace reader
