// SPDX-License-Identifier: MIT
// The program frame: start order and shutdown, configuration and first-run
// dialog, adapter chooser, title sequence.
#pragma once
#include <cstdint>
#include <string_view>

#include "base/program.h"
#include "base/timed_wait.h"

namespace frame {

// The one shutdown sequence: every quit action ends here.
[[noreturn]] void shut_down(Program& p);

// Configuration and first-run setup; ends by entering the 640 x 480 x 256 mode.
void run_setup(Program& p);
void show_setup_backdrop(Program& p);
// INT 10h AX=1301h: text at (row, column) of the mode 12h screen in colour.
void write_text_at(Program& p, uint8_t row, uint8_t column, uint8_t colour, std::string_view text);

bool probe_gus(Program& p);
bool probe_sound_blaster(Program& p);

void choose_adapter(Program& p);
void detect_adapter(Program& p);

void play_title(Program& p);

// The start order's step that keeps the interface screen: the screen store's
// block, the interface picture decoded into the frame, then stored.
void store_interface_screen(Program& p);

}  // namespace frame
