// SPDX-License-Identifier: MIT
#include "music/card_output.h"

#include "base/program.h"

namespace music {

const CardOutput kNoCardOutput{};

const CardOutput& card_output(const Program& p) {
  return p.music.output ? *p.music.output : kNoCardOutput;
}

}  // namespace music
