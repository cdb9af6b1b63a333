// SPDX-License-Identifier: MIT
// The reader's own texts and small tables, as code page 437 bytes.
#pragma once
#include <array>
#include <cstdint>

namespace reader::texts {

inline constexpr char kContentsTitle[] = "Murmur Post #64       page";

// 0xAB "Minek válogatsz, ha nem kértél zenét ?!" 0xAC NUL
inline constexpr char kMusicOffNotice[] =
    "\xAB"
    "Minek v\xA0logatsz, ha nem k\x82rt\x82l zen\x82t ?!\xAC";

// ListRowFlags: the rows of the music chooser's text that can carry the bar.
inline constexpr std::array<uint8_t, 20> kListRowFlags = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1,
                                                          1, 1, 0, 0, 0, 0, 0, 0, 0, 0};

inline constexpr char kModule1[] = "MP#64_1.S3M";
inline constexpr char kModule2[] = "MP#64_2.S3M";

}  // namespace reader::texts
