// SPDX-License-Identifier: MIT
#include "music/card_output.h"

#include "base/program.h"
#include "music/timer_irq.h"

namespace music {

namespace {
// Unlike kNoCardOutput, even shutdown is null here, so the timer stays untouched.
const CardOutput kNoneChosenYet{};
}  // namespace

const CardOutput kNoCardOutput{.shutdown = timer_restore};

const CardOutput& card_output(const Program& p) {
  // A null output still gives a valid reference, though its hooks are null.
  return p.music.output ? *p.music.output : kNoneChosenYet;
}

}  // namespace music
