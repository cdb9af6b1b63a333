// SPDX-License-Identifier: MIT
// Differential checks against StormLib's DCL codec, both directions, and the size goal.
#include <gtest/gtest.h>

#include "dcl/explode.h"
#include "dcl/implode.h"
#include "tests/dcl/corpus.h"
#include "tests/dcl/storm_peer.h"

namespace {

// Checks this codec against StormLib's on the generated corpus and a few edge sizes. Each Mode is
// run in both directions: implode output goes through storm_explode, and storm_implode output
// through explode_buffer, and both must give the input back. This catches an error that the
// encoder and decoder share, which a round trip within one codec would miss. Two further tests
// compare the result codes for bad headers and the sizes of the packed streams.
struct Mode {
  unsigned dict;
  int coding;
};

void PrintTo(const Mode& m, std::ostream* os) {
  *os << m.dict << (m.coding ? " coded" : " plain");
}

// The additions are a single byte, exactly one and two 4,096-byte windows, and a run far longer
// than one copy can cover.
std::vector<dcl_test::CorpusFile> inputs() {
  auto files = dcl_test::make_corpus();
  files.push_back({"one-byte", {0x7F}});
  files.push_back({"window", dcl_test::make_text(31, 4096)});
  files.push_back({"two-windows", dcl_test::make_random(32, 8192)});
  files.push_back({"run", std::vector<uint8_t>(70000, 0x20)});
  return files;
}

class dcl_storm : public testing::TestWithParam<Mode> {};

TEST_P(dcl_storm, StormLibDecodesOurStreams) {
  for (const auto& f : inputs()) {
    SCOPED_TRACE(f.name);
    const auto packed =
        dcl::implode(f.bytes.data(), f.bytes.size(), {GetParam().dict, GetParam().coding});
    std::vector<uint8_t> out;
    // StormLib reports success as 0. A failure ends the test here, before a partial output is
    // compared.
    ASSERT_EQ(dcl_test::storm_explode(packed.data(), packed.size(), out), 0);
    EXPECT_EQ(out, f.bytes);
  }
}

TEST_P(dcl_storm, WeDecodeStormLibStreams) {
  for (const auto& f : inputs()) {
    SCOPED_TRACE(f.name);
    // The peer takes the literal coding as a bool, so mode 1 becomes true and mode 0 false.
    const auto packed = dcl_test::storm_implode(f.bytes.data(), f.bytes.size(), GetParam().dict,
                                                GetParam().coding == 1);
    std::vector<uint8_t> out;
    ASSERT_EQ(dcl::explode_buffer(packed.data(), packed.size(), out), dcl::kExplodeOk);
    EXPECT_EQ(out, f.bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, dcl_storm,
                         testing::Values(Mode{1024, 0}, Mode{2048, 0}, Mode{4096, 0}, Mode{1024, 1},
                                         Mode{4096, 1}),
                         [](const auto& p) {
                           return std::to_string(p.param.dict) +
                                  (p.param.coding ? "Coded" : "Plain");
                         });

TEST(dcl_storm_peer, HeaderResultsAgree) {
  // The first four headers have 6 bytes, so length cannot be what refuses them; the last is valid
  // but a byte too short. The one with two bad fields also shows that both decoders check them in
  // the same order.
  const std::vector<std::vector<uint8_t>> headers = {
      {0, 3, 0, 0, 0, 0}, {0, 7, 0, 0, 0, 0}, {2, 6, 0, 0, 0, 0}, {9, 9, 0, 0, 0, 0}, {0, 6, 0, 0}};
  for (const auto& h : headers) {
    std::vector<uint8_t> ours, theirs;
    // The codes are compared as plain numbers, so the values of the kExplode constants must stay
    // equal to StormLib's.
    EXPECT_EQ(dcl::explode_buffer(h.data(), h.size(), ours),
              dcl_test::storm_explode(h.data(), h.size(), theirs));
  }
}

// Both encoders get the 4,096-byte dictionary and plain literals. A tie on a single file already
// fails.
TEST(dcl_storm_peer, OurPlainStreamsAreSmallerOnEveryCorpusFile) {
  std::size_t ours_total = 0, theirs_total = 0;
  for (const auto& f : dcl_test::make_corpus()) {
    SCOPED_TRACE(f.name);
    const std::size_t ours = dcl::implode(f.bytes.data(), f.bytes.size(), {4096, 0}).size();
    const std::size_t theirs =
        dcl_test::storm_implode(f.bytes.data(), f.bytes.size(), 4096, false).size();
    EXPECT_LT(ours, theirs);
    ours_total += ours;
    theirs_total += theirs;
  }
  // Over the whole corpus the streams must be at least 3 percent smaller. Multiplying both sides
  // keeps this in integers: against 1,000,000 bytes, 970,000 still passes.
  EXPECT_LE(ours_total * 100, theirs_total * 97);
}

}  // namespace
