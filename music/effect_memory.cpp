// SPDX-License-Identifier: MIT
// The effect memory rule: an info of 0 repeats the effect's last parameter.
#include "music/effects.h"

namespace music {

namespace {

enum class Memory : uint8_t { kNone, kWhole, kSplit };

// By effect number 1-26 (index 0 unused).
constexpr Memory kMemoryKind[27] = {
    Memory::kNone,                                   // -
    Memory::kNone,  Memory::kNone,  Memory::kNone,   // A B C
    Memory::kWhole, Memory::kWhole, Memory::kWhole,  // D E F
    Memory::kWhole, Memory::kSplit, Memory::kWhole,  // G H I
    Memory::kWhole, Memory::kWhole, Memory::kWhole,  // J K L
    Memory::kNone,  Memory::kNone,  Memory::kNone,   // M N O
    Memory::kNone,  Memory::kWhole, Memory::kSplit,  // P Q R
    Memory::kNone,  Memory::kNone,  Memory::kSplit,  // S T U
    Memory::kNone,  Memory::kNone,  Memory::kNone,   // V W X
    Memory::kNone,  Memory::kNone,                   // Y Z
};

}  // namespace

uint8_t apply_effect_memory(VoiceState& v, uint8_t effect, uint8_t info) {
  if (effect < 1 || effect > 26) return info;
  uint8_t slot = effect == fx::kF ? fx::kE - 1 : effect - 1;  // F remembers in E's slot
  uint8_t remembered = v.memory[slot];
  switch (kMemoryKind[effect]) {
    case Memory::kWhole:
      if (info == 0) info = remembered;
      break;
    case Memory::kSplit:  // speed (high nibble) and depth remembered apart
      if (info == 0) {
        info = remembered;
      } else if ((info >> 4) == 0) {
        info = uint8_t((remembered & 0xF0) | (info & 0x0F));
      }
      break;
    case Memory::kNone: break;
  }
  v.info = info;
  v.memory[slot] = info;
  return info;
}

}  // namespace music
