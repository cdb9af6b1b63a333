// SPDX-License-Identifier: MIT
// The program frame: start order and shutdown, configuration and first-run
// dialog, adapter chooser, title sequence.
#pragma once
#include <cstdint>
#include <string_view>

#include "frame/program.h"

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
void wait_or_skip(Program& p, uint32_t length);

// Reads the time of day (INT 21h 2Ch) as clock value units since midnight:
// seconds x 128 + hundredths / 2, counted on across minutes and hours.
uint32_t read_clock_value(Program& p);

}  // namespace frame
