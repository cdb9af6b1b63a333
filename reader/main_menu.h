// SPDX-License-Identifier: MIT
// The main menu loop: the contents page and its click dispatch. Never returns.
#pragma once
#include "base/program.h"
#include "display/buttons.h"

namespace reader {

[[noreturn]] void main_menu_loop(Program& p);
// The press animation of a button: pressed look until release, then raised.
void press_animation(Program& p, display::ButtonId button);

}  // namespace reader
