// SPDX-License-Identifier: MIT
// One pattern cell as written between the bars of a row line, for example
// "C#4 03 v48 H24": a note (C-4, C#4, ^^^ or off for a note off), a two-digit
// instrument number, a volume v00-v64 and an effect letter with two hex
// digits. Each is optional, in any order; "---", ".", "..", "..." fill space.
#pragma once
#include <string>

#include "tools/compose/compose_error.h"
#include "tools/compose/song.h"

namespace compose {

// `at` is the position of the cell text's first character.
CellSpec parse_cell(const std::string& text, const SourcePos& at);

// "C-4", "C#4": the S3M note byte, or -1 when the word is not a note name.
int parse_note_name(const std::string& word);

// The note byte moved by `semitones`; notes outside octaves 0-9 are an error
// reported at `at`. A note off stays a note off.
uint8_t transpose_note(uint8_t note, int semitones, const SourcePos& at);

}  // namespace compose
