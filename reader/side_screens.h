// SPDX-License-Identifier: MIT
// The music chooser, the export chooser and the boss screen.
#pragma once
#include "base/program.h"

namespace reader {

void music_chooser(Program& p);
void export_chooser(Program& p);
void boss_screen(Program& p);

}  // namespace reader
