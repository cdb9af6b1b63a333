// SPDX-License-Identifier: MIT
// BLASTER and ULTRASND: where the player finds them in the environment block
// and how it reads their fields.
#include <gtest/gtest.h>

#include <string>

#include "music/detect_env.h"
#include "tests/sound/sound_rig.h"

namespace sound_test {
namespace {

using music::BlasterSettings;
using music::EnvName;
using music::UltrasndSettings;

// Rows use these two markers for a field the parser should report as absent, so an absent field is
// told apart from one that was given as 0.
constexpr uint8_t kNo = music::kFieldNotGiven;
constexpr uint16_t kNoPort = music::kPortNotGiven;

// The members after the value are in the order port, IRQ, DMA, type, and the rows fill them by
// position, so a new member in the middle would shift the expectations of the rows.
struct BlasterCase {
  const char* name;
  const char* value;
  // The port's digits are read as hexadecimal and the IRQ's as decimal: A220 gives 0x220, while
  // I10 gives 10.
  uint16_t port;
  uint8_t irq, dma, type;
};

class BlasterParse : public ::testing::TestWithParam<BlasterCase> {};

TEST_P(BlasterParse, Fields) {
  const BlasterCase& c = GetParam();
  // The parser gets the whole string with its name, and the name holds an A and a T of its own.
  // Neither may count as a field: "BLASTER=I105" must leave port and type not given.
  const BlasterSettings s = music::parse_blaster_value(c.value);
  EXPECT_EQ(s.port, c.port);
  EXPECT_EQ(s.irq, c.irq);
  EXPECT_EQ(s.dma, c.dma);
  EXPECT_EQ(s.type, c.type);
}

// A malformed field costs only itself. A22 is too short for a port, yet I5, D1 and T4 after it
// still count. I105 yields 10 and drops the 5.
INSTANTIATE_TEST_SUITE_P(
    sound_env, BlasterParse,
    ::testing::Values(BlasterCase{"Pro", "BLASTER=A220 I5 D1 T4", 0x220, 5, 1, 4},
                      BlasterCase{"Type3", "BLASTER=A220 I5 D1 T3", 0x220, 5, 1, 3},
                      BlasterCase{"LowerCase", "blaster=a240 i7 d3 t6", 0x240, 7, 3, 6},
                      BlasterCase{"Irq10", "BLASTER=A220 I10 D1 T6", 0x220, 10, 1, 6},
                      BlasterCase{"NoIrqLetter", "BLASTER=A220 D1 T4", 0x220, kNo, 1, 4},
                      BlasterCase{"ExtraFieldsPassedOver", "BLASTER=A220 I5 D1 H5 P330 T6", 0x220,
                                  5, 1, 6},
                      BlasterCase{"ShortPortPassedOver", "BLASTER=A22 I5 D1 T4", kNoPort, 5, 1, 4},
                      BlasterCase{"LetterWithoutDigits", "BLASTER=A220 I D1 T", 0x220, kNo, 1, kNo},
                      BlasterCase{"ThreeDigitIrqTakesTwo", "BLASTER=I105", kNoPort, 10, kNo, kNo},
                      BlasterCase{"Empty", "", kNoPort, kNo, kNo, kNo}),
    CaseName());

struct UltrasndCase {
  const char* name;
  const char* value;
  uint16_t port;
  uint8_t playback_dma, record_dma, gus_irq, midi_irq;
};

class UltrasndParse : public ::testing::TestWithParam<UltrasndCase> {};

TEST_P(UltrasndParse, Fields) {
  const UltrasndCase& c = GetParam();
  // A port needs three digits in a row; after it each digit is a field of its own and commas only
  // separate. In "2,24,240,3,3,7" the runs 2 and 24 are dropped, 240 is the port, then 3, 3 and 7
  // fill three fields and the MIDI IRQ stays not given.
  const UltrasndSettings s = music::parse_ultrasnd_value(c.value);
  EXPECT_EQ(s.port, c.port);
  EXPECT_EQ(s.playback_dma, c.playback_dma);
  EXPECT_EQ(s.record_dma, c.record_dma);
  EXPECT_EQ(s.gus_irq, c.gus_irq);
  EXPECT_EQ(s.midi_irq, c.midi_irq);
}

INSTANTIATE_TEST_SUITE_P(
    sound_env, UltrasndParse,
    ::testing::Values(
        UltrasndCase{"Standard", "ULTRASND=220,1,1,7,5", 0x220, 1, 1, 7, 5},
        // A two-digit IRQ fills two fields; the digits after the fourth are ignored.
        UltrasndCase{"Port240TwoDigitIrq", "ULTRASND=240,1,1,11,5", 0x240, 1, 1, 1, 1},
        UltrasndCase{"ShortRunsRestartThePort", "ULTRASND=2,24,240,3,3,7", 0x240, 3, 3, 7, kNo},
        UltrasndCase{"PortOnly", "ULTRASND=260", 0x260, kNo, kNo, kNo, kNo},
        UltrasndCase{"PortAboveTheList", "ULTRASND=300,1,1,7,5", 0x300, 1, 1, 7, 5},
        UltrasndCase{"NoPort", "ULTRASND=24", kNoPort, kNo, kNo, kNo, kNo},
        UltrasndCase{"Empty", "", kNoPort, kNo, kNo, kNo, kNo}),
    CaseName());

struct FindCase {
  const char* name;
  // This has to be a std::string because the block holds NULs, at which a plain C string would
  // end. The rows' s suffix keeps the literal's full length. An octal digit straight after \0
  // would be taken into the escape.
  std::string block;  // NUL-separated strings, ending with two NULs
  EnvName which;
  const char* value;  // expected, empty for none
};

class EnvFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(EnvFind, Value) {
  const FindCase& c = GetParam();
  const auto* bytes = reinterpret_cast<const uint8_t*>(c.block.data());
  // The size bounds the search when the block has no ending NULs. A result runs from the name
  // itself, not from the start of the string holding it, up to the next NUL or the block's end.
  EXPECT_EQ(music::find_env_value(bytes, c.block.size(), c.which), c.value);
}

using namespace std::string_literals;

// The two names match by different rules. BLASTER matches in either case but needs its equals
// sign; ULTRASND needs none, yet its last D must be a capital, so "ultrasnD 240" is found and
// "ULTRASNd=240" is not.
INSTANTIATE_TEST_SUITE_P(
    sound_env, EnvFind,
    ::testing::Values(
        FindCase{"Blaster", "PATH=C:\\\0BLASTER=A220 I5\0\0"s, EnvName::Blaster, "BLASTER=A220 I5"},
        FindCase{"BlasterAnyCase", "Blaster=A220\0\0"s, EnvName::Blaster, "Blaster=A220"},
        FindCase{"BlasterNeedsTheEquals", "BLASTER A220\0\0"s, EnvName::Blaster, ""},
        FindCase{"AnyBytePosition", "X=MYBLASTER=A230\0\0"s, EnvName::Blaster, "BLASTER=A230"},
        FindCase{"FirstMatchWins", "BLASTER=A220\0BLASTER=A240\0\0"s, EnvName::Blaster,
                 "BLASTER=A220"},
        FindCase{"EndsAtTwoZeros", "PATH=C:\\\0\0BLASTER=A220\0\0"s, EnvName::Blaster, ""},
        FindCase{"Ultrasnd", "ULTRASND=240,1,1,11,5\0\0"s, EnvName::Ultrasnd,
                 "ULTRASND=240,1,1,11,5"},
        FindCase{"UltrasndWithoutEquals", "ultrasnD 240\0\0"s, EnvName::Ultrasnd, "ultrasnD 240"},
        FindCase{"UltrasndFinalDUpperCase", "ULTRASNd=240\0\0"s, EnvName::Ultrasnd, ""},
        FindCase{"NoTerminator", "BLASTER=A220"s, EnvName::Blaster, "BLASTER=A220"}),
    CaseName());

// The program reads the block its PSP names, as DOS built it.
TEST(sound_env, ReadsTheProgramsEnvironment) {
  SoundRig rig(
      {.own_env = true,
       .env = {{"PATH", "C:\\"}, {"BLASTER", "A240 I10 D3 T6"}, {"ULTRASND", "260,1,1,11,5"}}});
  // Given the program instead of a string, the parser has to find the variable as well, so this
  // covers search and field reading together.
  const BlasterSettings b = music::parse_blaster(*rig.p);
  EXPECT_EQ(b.port, 0x240);
  EXPECT_EQ(b.irq, 10);
  EXPECT_EQ(b.dma, 3);
  EXPECT_EQ(b.type, 6);
  EXPECT_EQ(music::parse_ultrasnd(*rig.p).port, 0x260);
}

}  // namespace
}  // namespace sound_test
