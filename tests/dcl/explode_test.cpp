// SPDX-License-Identifier: MIT
// The explode call contract: read requests, write windows, result codes and broken input.
#include "dcl/explode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "dcl/bit_writer.h"
#include "dcl/format.h"
#include "dcl/implode.h"
#include "tests/dcl/corpus.h"

namespace {

// Feeds a buffer in pieces of at most `chunk` bytes and records every call both ways.
struct Recorder {
  std::vector<uint8_t> input;
  std::size_t chunk = dcl::kReadRequest;
  std::size_t claim_extra = 0;  // bytes the reader claims beyond what it gave
  std::size_t pos = 0;
  std::vector<std::size_t> requests;
  std::vector<std::size_t> writes;
  std::vector<uint8_t> output;

  // Hands over the least of what is asked, the chunk limit and what is left, then logs the
  // request. Once the input is used up it returns 0, which tells the decoder that nothing more
  // will come.
  static std::size_t read(uint8_t* buf, std::size_t size, void* ctx) {
    auto& r = *static_cast<Recorder*>(ctx);
    r.requests.push_back(size);
    const std::size_t n = std::min({size, r.chunk, r.input.size() - r.pos});
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n) std::memcpy(buf, r.input.data() + r.pos, n);
    r.pos += n;
    // The extra claim is added only to a delivery that holds bytes, so the end of input still
    // reads as 0.
    return n ? n + r.claim_extra : 0;
  }
  static void write(const uint8_t* data, std::size_t size, void* ctx) {
    auto& r = *static_cast<Recorder*>(ctx);
    r.writes.push_back(size);
    r.output.insert(r.output.end(), data, data + size);
  }
  // The position and the logs are not reset here, so each run needs a fresh Recorder.
  int run(std::size_t* stop = nullptr) { return dcl::explode(read, write, this, stop); }
};

std::vector<uint8_t> pack(const std::vector<uint8_t>& data, int literal_coding = 0) {
  return dcl::implode(data.data(), data.size(), {4096, literal_coding});
}

TEST(dcl_explode, DecodesThePublishedExampleStream) {
  // The format's well-known sample: a literal "A", a literal "I" and one overlapping copy.
  Recorder r;
  // Byte 0 selects plain literals and byte 1, a 4, the 1,024-byte dictionary. After "AI" the copy
  // takes 11 bytes from distance 2, rereading bytes it has just written, which makes 13 in all.
  r.input = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f};
  std::size_t stop = 0;
  EXPECT_EQ(r.run(&stop), dcl::kExplodeOk);
  EXPECT_EQ(std::string(r.output.begin(), r.output.end()), "AIAIAIAIAIAIA");
  EXPECT_EQ(stop, r.input.size());
}

struct HeaderCase {
  const char* name;
  std::vector<uint8_t> input;
  int result;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of a dump
// of the struct's bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) {
  *os << c.name;
}

class dcl_explode_header : public testing::TestWithParam<HeaderCase> {};

// A refused header must cost a single read and no write call at all, not even an empty one.
TEST_P(dcl_explode_header, GivesTheLibraryResultWithoutWriting) {
  Recorder r;
  r.input = GetParam().input;
  EXPECT_EQ(r.run(), GetParam().result);
  EXPECT_TRUE(r.writes.empty());
  EXPECT_EQ(r.requests.size(), 1u);
}

// Five bytes are the least that is accepted, so FourBytes fails although its two header bytes are
// valid. The last case has both fields wrong and pins the order: the dictionary size is checked
// before the literal mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, dcl_explode_header,
    testing::Values(HeaderCase{"Empty", {}, dcl::kExplodeShortInput},
                    HeaderCase{"FourBytes", {0, 6, 0, 0}, dcl::kExplodeShortInput},
                    HeaderCase{"DictionaryThree", {0, 3, 0, 0, 0}, dcl::kExplodeBadDictionary},
                    HeaderCase{"DictionarySeven", {1, 7, 0, 0, 0}, dcl::kExplodeBadDictionary},
                    HeaderCase{"LiteralModeTwo", {2, 6, 0, 0, 0}, dcl::kExplodeBadLiteralMode},
                    HeaderCase{
                        "BothBadDictionaryFirst", {9, 9, 0, 0, 0}, dcl::kExplodeBadDictionary}),
    [](const auto& p) { return p.param.name; });

TEST(dcl_explode, ShortFirstReadIsRefusedEvenIfMoreWouldFollow) {
  Recorder r;
  r.input = pack(dcl_test::make_text(1, 300));
  // Four bytes is one short of the minimum, and the decoder must not ask again to make up the
  // difference.
  r.chunk = 4;
  EXPECT_EQ(r.run(), dcl::kExplodeShortInput);
}

TEST(dcl_explode, WritesFullWindowsThenTheRemainder) {
  // The lengths sit on and beside multiples of the 4,096-byte window. Length 4096 gives two
  // writes, of 4,096 and 0 bytes; 12,365 gives three full windows and then 77.
  for (const std::size_t length : {0, 1, 4095, 4096, 4097, 8192, 12288 + 77}) {
    SCOPED_TRACE(length);
    const auto data = dcl_test::make_text(length, length);
    Recorder r;
    r.input = pack(data);
    ASSERT_EQ(r.run(), dcl::kExplodeOk);
    EXPECT_EQ(r.output, data);
    // The closing write is made even when nothing is left for it, so empty data still causes one
    // call of size 0.
    ASSERT_EQ(r.writes.size(), length / dcl::kWriteWindow + 1);
    for (std::size_t i = 0; i + 1 < r.writes.size(); ++i) EXPECT_EQ(r.writes[i], dcl::kWriteWindow);
    EXPECT_EQ(r.writes.back(), length % dcl::kWriteWindow);  // 0 for a multiple of 4,096
  }
}

TEST(dcl_explode, AsksFor2048BytesAndCopesWithAnyDeliverySize) {
  const auto data = dcl_test::make_text(7, 30000);
  const auto packed = pack(data, 1);
  // Five is the smallest chunk that still passes the check on the first read. Seven never lines up
  // with the request size, so codes get split between deliveries at many different bits.
  for (const std::size_t chunk :
       {std::size_t{5}, std::size_t{7}, std::size_t{1000}, dcl::kReadRequest}) {
    SCOPED_TRACE(chunk);
    Recorder r;
    r.input = packed;
    r.chunk = chunk;
    ASSERT_EQ(r.run(), dcl::kExplodeOk);
    EXPECT_EQ(r.output, data);
    // The request stays the same however little the previous call delivered.
    for (const std::size_t req : r.requests) EXPECT_EQ(req, dcl::kReadRequest);
  }
}

TEST(dcl_explode, ReaderClaimingMoreThanAskedIsBoundedToTheRequest) {
  Recorder r;
  r.input = pack(dcl_test::make_random(3, 9000));
  // A full delivery cut back to the request size is counted correctly, but a short one leaves
  // claimed bytes that the reader never filled. That is why either result is accepted below.
  r.claim_extra = 60000;
  const int result = r.run();
  EXPECT_TRUE(result == dcl::kExplodeOk || result == dcl::kExplodeBadData);
}

TEST(dcl_explode, StopsAtTheEndCodeAndIgnoresWhatFollows) {
  const auto data = dcl_test::make_text(9, 5000);
  auto packed = pack(data);
  const std::size_t stream_size = packed.size();
  // The tail arrives in the same buffer as the stream, so the stop offset must count the bytes
  // decoded, not the bytes read.
  packed.insert(packed.end(), {0xFF, 0xFF, 0xFF, 0x13});
  std::vector<uint8_t> out;
  std::size_t stop = 0;
  EXPECT_EQ(dcl::explode_buffer(packed.data(), packed.size(), out, &stop), dcl::kExplodeOk);
  EXPECT_EQ(out, data);
  EXPECT_EQ(stop, stream_size);
}

TEST(dcl_explode, TruncationAtEveryOffsetFailsAfterWritingOnlyTrueBytes) {
  const auto data = dcl_test::make_text(11, 9000);
  for (const int coding : {0, 1}) {
    const auto packed = pack(data, coding);
    // The loop ends before the full size, so every cut lacks at least the last byte of the stream.
    // Cuts of 0 to 4 bytes fail on the first read, longer ones when the bits run out.
    for (std::size_t cut = 0; cut < packed.size(); ++cut) {
      SCOPED_TRACE(cut);
      Recorder r;
      r.input.assign(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut));
      std::size_t stop = 0;
      const int result = r.run(&stop);
      ASSERT_EQ(result, cut <= 4 ? dcl::kExplodeShortInput : dcl::kExplodeBadData);
      // This has to stop the test before std::equal, which would otherwise read past the end of
      // data.
      ASSERT_LE(r.output.size(), data.size());
      ASSERT_TRUE(std::equal(r.output.begin(), r.output.end(), data.begin()));
      if (result == dcl::kExplodeBadData) {
        ASSERT_LE(stop, cut);
      }
    }
  }
}

TEST(dcl_explode, CopyFromBeforeTheStartIsBrokenData) {
  // After one literal, a 3-byte copy from distance 2 reaches before the first byte.
  std::vector<uint8_t> stream = {0, 6};
  dcl::BitWriter bits(stream);
  // A 0 bit announces a literal and a 1 bit a copy. The literal takes 9 bits after the two header
  // bytes, so the copy's flag is bit 1 of byte 3.
  bits.put(0, 1);
  bits.put('x', 8);
  bits.put(1, 1);
  bits.put(dcl::kLengthCodes[0], dcl::kLengthCodeBits[0]);  // length 3
  bits.put(dcl::kDistanceCodes[0], dcl::kDistanceCodeBits[0]);
  // With dictionary code 6, six low bits follow the distance code. They hold the distance less
  // one, so 1 means 2.
  bits.put(1, 6);  // distance 2
  bits.finish();
  // Padding to 8 bytes passes the five-byte minimum and leaves bits to spare, so the failure can
  // only come from the copy and not from truncation.
  stream.resize(8, 0);
  Recorder r;
  r.input = stream;
  std::size_t stop = 0;
  EXPECT_EQ(r.run(&stop), dcl::kExplodeBadData);
  // The literal decoded before the error is still written out.
  EXPECT_EQ(r.output, std::vector<uint8_t>{'x'});
  EXPECT_EQ(stop, 3u);  // the copy starts in the second bit of byte 3
}

TEST(dcl_explode, RandomGarbageEndsWithinItsInput) {
  for (uint64_t seed = 0; seed < 300; ++seed) {
    Recorder r;
    // Sizes run from 5 upwards and stay below 3,005: seed 100 gives 3700 % 3000 + 5 = 705. With at
    // least 5 bytes, the first read is never too short.
    r.input = dcl_test::make_random(seed, 5 + seed * 37 % 3000);
    // The two header bytes are forced to valid values, modes 0 and 1 with dictionary codes 4 to 6,
    // so that the random bits reach the decoder proper. Seeds cycle through all six pairs.
    r.input[0] = static_cast<uint8_t>(seed % 2);
    r.input[1] = static_cast<uint8_t>(4 + seed % 3);
    const int result = r.run();
    ASSERT_TRUE(result == dcl::kExplodeOk || result == dcl::kExplodeBadData) << seed;
    for (std::size_t i = 0; i + 1 < r.writes.size(); ++i) ASSERT_EQ(r.writes[i], dcl::kWriteWindow);
  }
}

}  // namespace
