// SPDX-License-Identifier: MIT
#include "tools/compose/cell_text.h"

#include <cctype>

#include "tools/compose/line_tokens.h"

namespace compose {

namespace {

// Turns the text of one pattern cell into a CellSpec and does arithmetic on note bytes. parse_cell
// takes words from split_words and tries each as a filler, note off, note name, instrument, volume
// and effect, in that order; a word that fits none is an error. Effects pass through check_effect
// before they are stored, so a setting it rejects stops the parse at that word's column. Note
// bytes hold the octave in the high four bits and the semitone in the low four, a form shared by
// parse_note_name and transpose_note.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// An empty string gives false, so a caller may pass a true result's text to std::stoi without
// meeting an empty number.
bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Effects the player does nothing with: a cell that names one is a mistake.
bool inert_effect(char letter) {
  return letter == 'M' || letter == 'N' || letter == 'P' || letter == 'W' || letter == 'Y' ||
         letter == 'Z';
}

// Splits info into its two hex digits, x and y, because several effects give them separate
// meanings. Pattern break reads them as decimal: C63 has x = 6 and y = 3, so row 63 passes, while
// C64 and C1A are refused.
void check_effect(char letter, int info, const SourcePos& at) {
  const int x = info >> 4, y = info & 15;
  if (inert_effect(letter))
    throw ComposeError(at, std::string("effect ") + letter + " does nothing in the player");
  if (letter == 'T' && info < 0x20) throw ComposeError(at, "tempo T needs 20 to FF (32-255)");
  if (letter == 'C' && (x > 9 || y > 9 || x * 10 + y > 63))
    throw ComposeError(at, "pattern break C takes a decimal row 00-63");
  if (letter == 'S' && (x == 0xC || x == 0xD) && y == 0)
    throw ComposeError(at, std::string("S") + char(x == 0xC ? 'C' : 'D') +
                               "0 does nothing; give a tick count 1-F");
  if (letter == 'Q' && y == 0) throw ComposeError(at, "retrigger Q needs an interval 1-F");
}

}  // namespace

// Compares the first two characters with the pairs in kNames, where semitone s starts at index 2 *
// s. "C#4" matches at s = 1 and gives 4 << 4 | 1 = 0x41. C-0 gives 0, which is a valid note, so
// callers must test for >= 0 and not for non-zero.
int parse_note_name(const std::string& w) {
  static const char kNames[] = "C-C#D-D#E-F-F#G-G#A-A#B-";
  if (w.size() != 3 || !std::isdigit(static_cast<unsigned char>(w[2]))) return -1;
  const char letter = char(std::toupper(static_cast<unsigned char>(w[0])));
  for (int s = 0; s < 12; ++s)
    if (kNames[2 * s] == letter && kNames[2 * s + 1] == w[1]) return ((w[2] - '0') << 4) | s;
  return -1;
}

// Goes through a plain semitone count so that octaves carry: 0x4B (B-4) up 1 is 4 * 12 + 11 + 1 =
// 60, which becomes 0x50 (C-5). The range check comes before the division because / and % on a
// negative count would not give a valid octave and semitone.
uint8_t transpose_note(uint8_t note, int semitones, const SourcePos& at) {
  if (note >= 254) return note;
  const int n = (note >> 4) * 12 + (note & 15) + semitones;
  if (n < 0 || n >= 120) throw ComposeError(at, "transposed beyond octaves 0-9");
  return uint8_t(((n / 12) << 4) | (n % 12));
}

CellSpec parse_cell(const std::string& text, const SourcePos& at) {
  CellSpec cell;
  cell.at = at;
  for (const Token& t : split_words(text, at)) {
    // Token columns count from 1 inside the cell text, as at.column does in the line, hence the -
    // 1: a cell at column 5 whose word is at column 2 reports column 6.
    const SourcePos here{at.file, at.line, at.column + t.column - 1};
    const std::string& w = t.text;
    if (w == "---" || w == "." || w == ".." || w == "..." || w == "-") continue;
    // Each part of a cell may be set once; a note off counts as a note, so "C-4 ^^^" is refused.
    auto once = [&](bool already, const char* what) {
      if (already) throw ComposeError(here, std::string("a second ") + what + " in one cell");
    };
    if (w == "^^^" || w == "^^" || w == "off") {
      once(cell.note.has_value(), "note");
      cell.note = 254;
    } else if (const int n = parse_note_name(w); n >= 0) {
      once(cell.note.has_value(), "note");
      cell.note = uint8_t(n);
    } else if (all_digits(w)) {
      once(cell.instrument.has_value(), "instrument");
      // Three digits are enough to see that a number is too long, and cutting there keeps
      // std::stoi from overflowing on a long run of digits.
      const int i = std::stoi(w.substr(0, 3));
      if (w.size() > 2 || i < 1) throw ComposeError(here, "instrument numbers are 01-99");
      cell.instrument = uint8_t(i);
    } else if ((w[0] == 'v' || w[0] == 'V') && w.size() == 3 && all_digits(w.substr(1))) {
      once(cell.volume.has_value(), "volume");
      const int v = std::stoi(w.substr(1));
      if (v > 64) throw ComposeError(here, "volumes are v00-v64");
      cell.volume = uint8_t(v);
    } else if (w.size() == 3 && std::isupper(static_cast<unsigned char>(w[0])) &&
               hex_digit(w[1]) >= 0 && hex_digit(w[2]) >= 0) {
      once(cell.effect.has_value(), "effect");
      const int info = hex_digit(w[1]) * 16 + hex_digit(w[2]);
      check_effect(w[0], info, here);
      // Effects are numbered from A = 1, so H24 is stored as effect 8 with info 0x24.
      cell.effect = uint8_t(w[0] - 'A' + 1);
      cell.info = uint8_t(info);
    } else {
      throw ComposeError(here, "'" + w +
                                   "' is neither a note (C-4, C#4, ^^^), an instrument (01-99), "
                                   "a volume (v00-v64) nor an effect (A-Z and two hex digits)");
    }
  }
  return cell;
}

}  // namespace compose
