// SPDX-License-Identifier: MIT
// implode followed by explode gives the input back, in every mode, over inputs with edges.
#include <gtest/gtest.h>

#include <stdexcept>

#include "dcl/explode.h"
#include "dcl/implode.h"
#include "tests/dcl/corpus.h"

namespace {

// Packs a fixed list of named inputs with implode, unpacks the result with explode_buffer and
// expects the same bytes back. The parameterised test takes a dictionary size and a literal coding
// from Mode and runs the whole list under each pair, rebuilding it every time. Separate tests
// cover the search option at its lowest accepted value, the packed size of a long run and the
// options that implode must refuse.
struct Input {
  const char* name;
  std::vector<uint8_t> bytes;
};

// Byte i is (i % period) * 37 cut to 8 bits, so period 3 gives 0, 37, 74, 0 and so on. The period
// must not be zero.
std::vector<uint8_t> repeat_pattern(std::size_t size, std::size_t period) {
  std::vector<uint8_t> v(size);
  for (std::size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(i % period * 37);
  return v;
}

// Gives 768 bytes: the values rising, falling, then rising again. The third round equals the
// first, 512 bytes back.
std::vector<uint8_t> all_byte_values() {
  std::vector<uint8_t> v;
  for (int round = 0; round < 3; ++round) {
    for (int c = 0; c < 256; ++c) v.push_back(static_cast<uint8_t>(round == 1 ? 255 - c : c));
  }
  return v;
}

// The sizes aim at limits of the format. A copy covers at most 518 bytes, so the run of 1,558 can
// be one literal and three full copies with 3 bytes left over.
std::vector<Input> inputs() {
  return {
      {"Empty", {}},
      {"OneByte", {0x41}},
      {"TwoBytes", {0xC0, 0xC0}},
      {"Text4096", dcl_test::make_text(21, 4096)},
      {"Random8192", dcl_test::make_random(22, 8192)},
      {"LongRunOfZeros", std::vector<uint8_t>(100000, 0)},
      {"RunLongerThanOneCopy", std::vector<uint8_t>(519 * 3 + 1, 0xAA)},
      {"PeriodThree", repeat_pattern(20000, 3)},
      {"PeriodAtDictionaryEdge", repeat_pattern(12000, 1024)},
      {"PeriodBeyondSmallDictionary", repeat_pattern(12000, 2500)},
      {"AllByteValues", all_byte_values()},
      {"Random", dcl_test::make_random(23, 20011)},
      {"Text", dcl_test::make_text(24, 30000)},
      {"Module", dcl_test::make_module(25)},
  };
}

struct Mode {
  unsigned dict;
  int coding;
};

void PrintTo(const Mode& m, std::ostream* os) {
  *os << m.dict << (m.coding ? " coded" : " plain");
}

class dcl_roundtrip : public testing::TestWithParam<Mode> {};

TEST_P(dcl_roundtrip, GivesBackEveryInput) {
  const Mode mode = GetParam();
  for (const Input& in : inputs()) {
    SCOPED_TRACE(in.name);
    const auto packed = dcl::implode(in.bytes.data(), in.bytes.size(), {mode.dict, mode.coding});
    // Explode refuses anything shorter than 5 bytes, so even the empty input has to pack to that
    // many.
    ASSERT_GE(packed.size(), 5u);
    EXPECT_EQ(packed[0], mode.coding);
    std::vector<uint8_t> out;
    ASSERT_EQ(dcl::explode_buffer(packed.data(), packed.size(), out), dcl::kExplodeOk);
    EXPECT_EQ(out, in.bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, dcl_roundtrip,
                         testing::Values(Mode{1024, 0}, Mode{2048, 0}, Mode{4096, 0}, Mode{1024, 1},
                                         Mode{2048, 1}, Mode{4096, 1}),
                         [](const auto& p) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the text from PrintTo, which has a space, would not do
                           // here.
                           return std::to_string(p.param.dict) +
                                  (p.param.coding ? "Coded" : "Plain");
                         });

TEST(dcl_implode, ShallowSearchStillRoundTrips) {
  const auto data = dcl_test::make_pcx(26, 320, 200);
  // The third option is 1, the lowest value accepted, since 0 is refused. It may cost size but
  // must not change the decoded bytes.
  const auto packed = dcl::implode(data.data(), data.size(), {4096, 0, 1});
  std::vector<uint8_t> out;
  ASSERT_EQ(dcl::explode_buffer(packed.data(), packed.size(), out), dcl::kExplodeOk);
  EXPECT_EQ(out, data);
}

TEST(dcl_implode, CompressesRunsToAFewBitsPerCopy) {
  // The bound works out in whole numbers as 100000 / 518 = 193 copies of 3 bytes, 579, plus 16 for
  // the header, the literal and the end: 595 bytes.
  const std::vector<uint8_t> zeros(100000, 0);
  // One literal, then copies of 518 bytes at 1 + 7 + 8 + 2 + 6 bits each.
  EXPECT_LT(dcl::implode(zeros.data(), zeros.size()).size(), 100000u / 518 * 24 / 8 + 16);
}

TEST(dcl_implode, RefusesOptionsOutsideTheFormat) {
  // One real byte keeps the data argument valid, so the options alone can cause the throw.
  const uint8_t byte = 0;
  EXPECT_THROW(dcl::implode(&byte, 1, {3000, 0}), std::invalid_argument);
  EXPECT_THROW(dcl::implode(&byte, 1, {4096, 2}), std::invalid_argument);
  EXPECT_THROW(dcl::implode(&byte, 1, {4096, 0, 0}), std::invalid_argument);
}

}  // namespace
