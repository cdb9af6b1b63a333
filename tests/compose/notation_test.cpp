// SPDX-License-Identifier: MIT
// The notation's rules (what a line makes of the module) and its errors (the
// message and the line and column they point at), as tables.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "tools/compose/compose_error.h"
#include "tools/compose/module_build.h"
#include "tools/compose/parse_song.h"
#include "tools/compose/song_length.h"

namespace compose {
namespace {

// A small song with room for one more line at the end.
const std::string kHead =
    "channels 2\n"
    "instrument 1 \"Tone\" wave shape=sine cycle=16 loop=4\n"
    "pattern p\n"
    " 0 | C-4 01 v40 A03 | E-4 01\n"
    "end\n"
    "order p\n";

// Errors from parsing and from building both come out of this one call. "song.mus" is just the
// name they carry, and "." is the folder handed on for files an instrument names.
s3m::Module build(const std::string& text) {
  return build_module(parse_song(text, "song.mus"), ".");
}

// A pattern lists its cells with their row and channel, so an absent entry is an empty cell and
// gives nullptr. Channels count from 0 here but from 1 in the notation. The pointer leads into the
// pattern, so the module must stay alive while it is used.
const s3m::Cell* cell_at(const s3m::Pattern& p, int row, int channel) {
  for (const s3m::Cell& c : p.cells)
    if (c.row == row && c.channel == channel) return &c;
  return nullptr;
}

// The bytes expected for one cell. A part the text leaves out has its own empty value: 255 for the
// note and the volume, 0 for the instrument, the effect and its info. A note has its octave in the
// high four bits and its semitone in the low four, so c#5 is 0x51; 254 is note off.
struct CellCase {
  const char* text;
  uint8_t note, instrument, volume, effect, info;
};

// What ctest names each case by: its own text, the same on every build.
void PrintTo(const CellCase& c, std::ostream* os) {
  *os << c.text;
}

class CellRules : public ::testing::TestWithParam<CellCase> {};

// Puts the text in row 5 of a one-channel song, so a cell that landed in the wrong row would not
// be found.
TEST_P(CellRules, CellTextBecomesItsBytes) {
  const CellCase& c = GetParam();
  // Instrument 1 has to be defined, as a cell that names an undefined one is an error.
  const s3m::Module m = build("channels 1\ninstrument 1 \"T\" wave\npattern p\n 5 | " +
                              std::string(c.text) + "\nend\norder p\n");
  const s3m::Cell* cell = cell_at(m.patterns[0], 5, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->note, c.note);
  EXPECT_EQ(cell->instrument, c.instrument);
  EXPECT_EQ(cell->volume, c.volume);
  EXPECT_EQ(cell->effect, c.effect);
  EXPECT_EQ(cell->info, c.info);
}

// In "C-4 01 v40 H46" the volume is decimal, 40, while the effect's info is hexadecimal, 0x46. The
// effect is its letter's place in the alphabet: H is 8, J is 10, S is 19.
INSTANTIATE_TEST_SUITE_P(
    compose, CellRules,
    ::testing::Values(CellCase{"C-4 01 v40 H46", 0x40, 1, 40, 8, 0x46},
                      CellCase{"c#5", 0x51, 0, 255, 0, 0},
                      CellCase{"B-9 .. ... ...", 0x9B, 0, 255, 0, 0},
                      CellCase{"^^^", 254, 0, 255, 0, 0}, CellCase{"off v00", 254, 0, 0, 0, 0},
                      CellCase{"SB2 01", 255, 1, 255, 19, 0xB2},  // order is free
                      CellCase{"--- 01 v64 ...", 255, 1, 64, 0, 0},
                      CellCase{"Jf0", 255, 0, 255, 10, 0xF0}));

// The header lines are set before kHead's "channels" line and the channel lines after it, since a
// channel number is checked against that count.
TEST(compose_rules, HeaderValuesAndChannels) {
  const s3m::Module m = build("title \"Two words\"\nspeed 3\ntempo 147\nglobal 50\nmaster 40\n" +
                              kHead + "channel 1 right\nchannel 2 left\n");
  EXPECT_EQ(m.title, "Two words");
  EXPECT_EQ(m.speed, 3);
  EXPECT_EQ(m.tempo, 147);
  EXPECT_EQ(m.global_volume, 50);
  // The master volume is stored with its top bit set: 40 becomes 168.
  EXPECT_EQ(m.master_volume, 0x80 | 40);
  EXPECT_EQ(m.channels[0], 8);  // right: settings 8-15
  EXPECT_EQ(m.channels[1], 0);
  EXPECT_EQ(m.channels[2], 255);
  // The order list ends with the end mark, padded to an even count.
  EXPECT_EQ(m.orders, (std::vector<uint8_t>{0, 255}));
}

// Uses channel 2 because its cell in row 0 has no effect yet. Channel 1 has A03 there, and a pan
// for it is refused, as the error table shows.
TEST(compose_rules, StartPanIsAnXEffectInTheFirstRowPlayed) {
  const s3m::Module m = build(kHead + "channel 2 right pan 15\n");
  const s3m::Cell* c = cell_at(m.patterns[0], 0, 1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->note, 0x44);  // the cell keeps its note
  EXPECT_EQ(c->effect, s3m::effect('X'));
  EXPECT_EQ(c->info, 0x80);  // pan 15
}

TEST(compose_rules, LikeCopiesBlankCellsKeepDotsClearTransposeMoves) {
  // Pattern q has one row of each sort: in row 0 the blank first cell keeps what p had and the dot
  // clears the second, while row 9 adds a cell p did not have. Pattern r has no rows, so it is p
  // with its notes moved.
  const s3m::Module m = build(kHead +
                              "pattern q like p transpose -5\n"
                              " 0 |   | .\n"
                              " 9 | ^^^\n"
                              "end\n"
                              "pattern r like p transpose +12\n"
                              "end\n"
                              "order q r\n");
  ASSERT_EQ(m.patterns.size(), 3u);
  const s3m::Cell* kept = cell_at(m.patterns[1], 0, 0);
  ASSERT_NE(kept, nullptr);
  // Transposing counts in semitones across the octave: C-4 is 4 x 12 + 0 = 48, less 5 is 43, which
  // is 3 x 12 + 7, so 0x37. Adding 5 to the nibbles directly would not give this.
  EXPECT_EQ(kept->note, 0x37);  // C-4 down a fourth: G-3
  EXPECT_EQ(kept->effect, s3m::effect('A'));
  EXPECT_EQ(cell_at(m.patterns[1], 0, 1), nullptr);  // cleared
  EXPECT_EQ(cell_at(m.patterns[1], 9, 0)->note, 254);
  EXPECT_EQ(cell_at(m.patterns[2], 0, 1)->note, 0x54);  // E-4 up an octave
  // A second "order" line continues the list begun in kHead. Three orders and the end mark already
  // make an even count, so there is no padding.
  EXPECT_EQ(m.orders, (std::vector<uint8_t>{0, 1, 2, 255}));
}

// A comment may stand before the first statement or be indented; neither it nor the blank line
// adds an instrument or disturbs the pattern.
TEST(compose_rules, CommentsAndBlankLinesAreSkipped) {
  const s3m::Module m = build("# a song\n\n" + kHead + "   # indented comment\n");
  EXPECT_EQ(m.instruments.size(), 1u);
  EXPECT_EQ(cell_at(m.patterns[0], 0, 0)->note, 0x40);
}

struct ErrorCase {
  const char* tail;  // appended to kHead (or the whole text when it starts with '!')
  int line, column;
  const char* message;
};

// Gives the case a name on a single line: place first, then the text with each line end shown as
// '|', as in "7:7 tempo 20|".
void PrintTo(const ErrorCase& e, std::ostream* os) {
  *os << e.line << ':' << e.column << ' ';
  for (const char* c = e.tail; *c; ++c) *os << (*c == '\n' ? '|' : *c);
}

class NotationErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(NotationErrors, NameTheLineAndColumn) {
  const ErrorCase& e = GetParam();
  const std::string text = e.tail[0] == '!' ? std::string(e.tail + 1) : kHead + e.tail;
  try {
    build(text);
    // Reached only when build returned without throwing; a ComposeError skips to the handler
    // below.
    FAIL() << "no error for: " << e.tail;
  } catch (const ComposeError& err) {
    EXPECT_EQ(err.at.file, "song.mus");
    EXPECT_EQ(err.at.line, e.line) << err.what();
    EXPECT_EQ(err.at.column, e.column) << err.what();
    // The table holds a part of the message, so the wording around it may change without touching
    // the case.
    EXPECT_NE(err.message.find(e.message), std::string::npos) << err.what();
  }
}

// Columns point at the word at fault, or at the part of it: in "instrument 2 "X" wave cycle=4" the
// value starts in column 29, while an unknown parameter such as colour=red is reported at its key,
// column 23. A fault of the whole line gives column 1. The transposition case starts from B-8,
// semitone 107; 13 more is 120, one past B-9, the highest note.
INSTANTIATE_TEST_SUITE_P(
    compose, NotationErrors,
    ::testing::Values(
        ErrorCase{"tempo 20\n", 7, 7, "the tempo is a number from 32 to 255"},
        ErrorCase{"speed\n", 7, 1, "too few words"},
        ErrorCase{"global 64 64\n", 7, 11, "too many words"},
        ErrorCase{"title \"unterminated\n", 7, 7, "quoted text without its end"},
        ErrorCase{"title \"123456789012345678901234567890\"\n", 7, 7, "room for 27"},
        ErrorCase{"tune 3\n", 7, 1, "unknown word 'tune'"},
        ErrorCase{"channels 3\n", 7, 1, "given twice"},
        ErrorCase{"!speed 3\npattern p\nend\n", 2, 1, "say 'channels N' before this"},
        ErrorCase{"!channels 17\n", 1, 10, "the channel count is a number from 1 to 16"},
        ErrorCase{"channel 3 left\n", 7, 9, "the channel is a number from 1 to 2"},
        ErrorCase{"channel 1 middle\n", 7, 11, "'left' or 'right'"},
        ErrorCase{"channel 1 left pan 16\n", 7, 20, "the pan is a number from 0 to 15"},
        ErrorCase{"instrument 3 \"X\" wave\n", 7, 12, "should be 2"},
        ErrorCase{"instrument 2 X wave\n", 7, 14, "name goes in quotes"},
        ErrorCase{"instrument 2 \"X\" organ\n", 7, 1, "unknown instrument kind 'organ'"},
        ErrorCase{"instrument 2 \"X\" wave cycle\n", 7, 23, "key=value"},
        ErrorCase{"instrument 2 \"X\" wave cycle=4\n", 7, 29, "cycle is a number from 8 to 250"},
        ErrorCase{"instrument 2 \"X\" wave cycle=200 tune=12\n", 7, 1, "C2SPD comes to 104650"},
        ErrorCase{"instrument 2 \"X\" wave shape=blob\n", 7, 29, "shape is one of sine"},
        ErrorCase{"instrument 2 \"X\" drum colour=red\n", 7, 23, "no parameter 'colour'"},
        ErrorCase{"instrument 2 \"X\" wave volume=1 volume=2\n", 7, 32, "given twice"},
        ErrorCase{"instrument 2 \"X\" pad chord=0,x\n", 7, 28, "chord lists"},
        ErrorCase{"instrument 2 \"X\" wav\n", 7, 1, "needs file="},
        ErrorCase{"instrument 2 \"X\" wav file=none.wav\n", 7, 27, "cannot read"},
        ErrorCase{"instrument 2 \"X\" pluck length=4000 cycle=200\n", 7, 1, "at most 65535"},
        ErrorCase{"pattern p\nend\n", 7, 9, "pattern 'p' again"},
        ErrorCase{"pattern q like z\nend\n", 7, 16, "no pattern 'z'"},
        ErrorCase{"pattern q like p transpose 50\nend\n", 7, 28, "transposition"},
        ErrorCase{"pattern h\n 0 | B-8\nend\npattern q like h transpose +13\nend\n", 10, 28,
                  "beyond octaves"},
        ErrorCase{"pattern q\n 0 | C-4\n 0 | D-4\nend\n", 9, 2, "rows go upwards"},
        ErrorCase{"pattern q\n64 | C-4\nend\n", 8, 1, "the row is a number from 0 to 63"},
        ErrorCase{"pattern q\n 1 C-4\nend\n", 8, 4, "ROW | cell"},
        ErrorCase{"pattern q\n 1\nend\n", 8, 3, "needs its cells"},
        ErrorCase{"pattern q\n 1 | | | C-4\nend\n", 8, 9, "more cells than the song's 2"},
        ErrorCase{"pattern q\n order q\nend\n", 8, 2, "only rows and 'end'"},
        ErrorCase{"pattern q\n 1 | H-4\nend\n", 8, 6, "'H-4' is neither a note"},
        ErrorCase{"pattern q\n 1 | C-4 D-4\nend\n", 8, 10, "a second note"},
        ErrorCase{"pattern q\n 1 | C-4 100\nend\n", 8, 10, "instrument numbers are 01-99"},
        ErrorCase{"pattern q\n 1 | 00\nend\n", 8, 6, "instrument numbers are 01-99"},
        ErrorCase{"pattern q\n 1 | v65\nend\n", 8, 6, "volumes are v00-v64"},
        ErrorCase{"pattern q\n 1 | T1F\nend\n", 8, 6, "tempo T needs 20 to FF"},
        ErrorCase{"pattern q\n 1 | C4A\nend\n", 8, 6, "decimal row 00-63"},
        ErrorCase{"pattern q\n 1 | C70\nend\n", 8, 6, "decimal row 00-63"},
        ErrorCase{"pattern q\n 1 |   W40\nend\n", 8, 8, "effect W does nothing"},
        ErrorCase{"pattern q\n 1 | SC0\nend\n", 8, 6, "SC0 does nothing"},
        ErrorCase{"pattern q\n 1 | Q40\nend\n", 8, 6, "needs an interval"},
        ErrorCase{"pattern q\n 1 | C-4 07\nend\n", 8, 5, "instrument 7 is not defined"},
        ErrorCase{"pattern q\n 1 | C-4\n", 7, 1, "has no 'end'"},
        ErrorCase{"order p zz\n", 7, 9, "no pattern 'zz'"},
        ErrorCase{"order\n", 7, 1, "order NAME"},
        ErrorCase{"channel 1 left pan 3\n", 7, 1, "free of effects in channel 1"},
        ErrorCase{"!channels 1\npattern p\nend\n", 0, 0, "no 'order' line"},
        ErrorCase{"!order p\n", 1, 7, "no pattern 'p'"}));

// A line or column of 0 means there is none to name: without a column only the file and line are
// printed, and without a line just the file.
TEST(compose_errors, FormatNamesFileLineAndColumn) {
  EXPECT_EQ(format_error({"a.mus", 3, 9}, "bad"), "a.mus:3:9: bad");
  EXPECT_EQ(format_error({"a.mus", 3, 0}, "bad"), "a.mus:3: bad");
  EXPECT_EQ(format_error({"a.mus", 0, 0}, "bad"), "a.mus: bad");
}

// The first pass as the player runs it: speed, tempo, loops, delays, breaks
// and the jump back that ends the song.
TEST(compose_rules, FirstPassLengthFollowsTheFlowEffects) {
  // Rows with no text still take their time, so rows 1 to 3 and 8 of pattern a count, as does row
  // 2 of pattern b, where C02 lands.
  const s3m::Module m = build(
      "speed 6\ntempo 125\nchannels 1\n"
      "pattern a\n"
      " 0 | A03\n"  // speed 3 from row 0
      " 4 | SB0\n"  // rows 4-5 twice
      " 5 | SB1\n"
      " 6 | SE1\n"  // row 6 lasts two rows
      " 7 | T93\n"  // tempo 147: 375 frames a tick
      " 9 | C02\n"  // to row 2 of the next order
      "end\n"
      "pattern b\n"
      " 3 | B00\n"  // back to the start: the end of the first pass
      "end\n"
      "order a b\n");
  // A tick lasts 22050 x 2.5 / tempo frames: 441 at tempo 125 and 375 at tempo 147.
  const SongLength l = first_pass_length(m);
  // a: rows 0-6 at 3 x 441 (with 4-5 twice and row 6 double), rows 7-9 at
  // 3 x 375; b: rows 2-3 at 3 x 375.
  EXPECT_EQ(l.rows, 10 + 2 + 2);
  // Row 6 counts once among the 14 rows but twice in time, which makes 15 row lengths: 10 x 1323 +
  // 5 x 1125 = 18855 frames, about 0.86 seconds.
  EXPECT_EQ(l.frames, uint64_t(10 * 1323 + 5 * 1125));
}

// The example of docs/composer.md composes as it stands.
TEST(compose_rules, TheDocumentedExampleComposes) {
  // Reads the document from the source tree, so a change to the example there is tested without a
  // copy here.
  std::ifstream in(std::string(MP64_SOURCE_DIR) + "/docs/composer.md");
  std::string example, line;
  bool inside = false;
  while (std::getline(in, line)) {
    // Each second-level heading decides afresh, so the next one after the example ends it.
    if (line.rfind("## ", 0) == 0) inside = line == "## An example";
    // The example is the text indented by four spaces; the indent is taken off, which keeps the
    // columns as the notation counts them. Prose in the same section is passed over.
    if (inside && line.rfind("    ", 0) == 0) example += line.substr(4) + "\n";
  }
  // Also fails when the document cannot be opened or the heading has been renamed, as nothing is
  // collected then.
  ASSERT_FALSE(example.empty());
  const s3m::Module m = build(example);
  EXPECT_EQ(m.title, "Example");
  EXPECT_EQ(m.instruments.size(), 3u);
  // Four orders and the end mark make five, so a second 255 pads the list to six.
  EXPECT_EQ(m.orders, (std::vector<uint8_t>{0, 0, 1, 0, 255, 255}));
  // A-2 is 2 x 12 + 9 = 33; two semitones down is 31, which is 2 x 12 + 7, so 0x27.
  EXPECT_EQ(cell_at(m.patterns[1], 0, 1)->note, 0x27);  // A-2 a whole tone lower
}

}  // namespace
}  // namespace compose
