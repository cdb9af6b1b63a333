// SPDX-License-Identifier: MIT
// The streaming forms the mp64dcl tool uses: explode_stream's 64 KB reads and writes, its
// failures, and implode_stream's blocks, which copies must reach across.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "dcl/explode.h"
#include "dcl/implode.h"
#include "tests/dcl/corpus.h"

namespace {

// A source handing out `chunk` bytes at most per call, and a sink recording every call.
struct Pipe {
  std::vector<uint8_t> input;
  std::size_t chunk = SIZE_MAX;
  std::size_t pos = 0;
  std::vector<std::size_t> requests, writes;
  std::vector<uint8_t> output;
  std::size_t fail_write_after = SIZE_MAX;  // bytes the sink takes before it fails

  std::size_t give(uint8_t* buf, std::size_t size) {
    requests.push_back(size);
    const std::size_t n = std::min({size, chunk, input.size() - pos});
    if (n) std::memcpy(buf, input.data() + pos, n);
    pos += n;
    return n;
  }
  bool take(const uint8_t* data, std::size_t size) {
    writes.push_back(size);
    if (output.size() + size > fail_write_after) return false;
    output.insert(output.end(), data, data + size);
    return true;
  }
  static std::size_t read(uint8_t* buf, std::size_t size, void* ctx) {
    return static_cast<Pipe*>(ctx)->give(buf, size);
  }
  static void write(const uint8_t* data, std::size_t size, void* ctx) {
    static_cast<Pipe*>(ctx)->take(data, size);
  }
  static long read_long(uint8_t* buf, std::size_t size, void* ctx) {
    return static_cast<long>(static_cast<Pipe*>(ctx)->give(buf, size));
  }
  static bool write_bool(const uint8_t* data, std::size_t size, void* ctx) {
    return static_cast<Pipe*>(ctx)->take(data, size);
  }
};

// Text, pictures and module data, well past several implode blocks and explode writes.
std::vector<uint8_t> mixed(std::size_t at_least) {
  std::vector<uint8_t> v;
  for (uint64_t seed = 1; v.size() < at_least; seed += 3) {
    for (const auto& part :
         {dcl_test::make_text(seed, 47000), dcl_test::make_pcx(seed + 1, 640, 480),
          dcl_test::make_module(seed + 2)})
      v.insert(v.end(), part.begin(), part.end());
  }
  return v;
}

std::vector<uint8_t> implode_streamed(const std::vector<uint8_t>& data, dcl::ImplodeOptions o,
                                      std::size_t chunk = SIZE_MAX) {
  Pipe p;
  p.input = data;
  p.chunk = chunk;
  EXPECT_TRUE(dcl::implode_stream(Pipe::read_long, Pipe::write_bool, &p, o));
  for (const std::size_t r : p.requests) EXPECT_LE(r, dcl::kStreamChunk);
  return p.output;
}

TEST(dcl_explode_stream, Reads64KAndWrites64KWindowsThenTheRemainder) {
  const auto data = mixed(3 * dcl::kStreamWrite + 1000);
  Pipe p;
  p.input = dcl::implode(data.data(), data.size());
  std::size_t stop = 0;
  ASSERT_EQ(dcl::explode_stream(Pipe::read, Pipe::write, &p, &stop), dcl::kExplodeOk);
  EXPECT_EQ(p.output, data);
  EXPECT_EQ(stop, p.input.size());
  for (const std::size_t r : p.requests) EXPECT_EQ(r, dcl::kStreamRequest);
  ASSERT_EQ(p.writes.size(), data.size() / dcl::kStreamWrite + 1);
  for (std::size_t i = 0; i + 1 < p.writes.size(); ++i) EXPECT_EQ(p.writes[i], dcl::kStreamWrite);
  EXPECT_EQ(p.writes.back(), data.size() % dcl::kStreamWrite);
}

TEST(dcl_explode_stream, GivesWhatTheSmallWindowFormGivesAtEveryCut) {
  // Both forms decode the same bytes and stop at the same offset, whole or cut short, with
  // deliveries of any size.
  const auto data = mixed(200000);
  const auto packed = dcl::implode(data.data(), data.size());
  for (const std::size_t cut : {std::size_t{3}, std::size_t{5}, std::size_t{777}, packed.size() / 2,
                                packed.size() - 1, packed.size()}) {
    SCOPED_TRACE(cut);
    std::vector<uint8_t> part(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut));
    Pipe small, wide;
    small.input = wide.input = part;
    wide.chunk = 1000;
    std::size_t small_stop = 0, wide_stop = 0;
    const int small_result = dcl::explode(Pipe::read, Pipe::write, &small, &small_stop);
    EXPECT_EQ(dcl::explode_stream(Pipe::read, Pipe::write, &wide, &wide_stop), small_result);
    EXPECT_EQ(wide_stop, small_stop);
    EXPECT_EQ(wide.output, small.output);
    ASSERT_LE(wide.output.size(), data.size());
    EXPECT_TRUE(std::equal(wide.output.begin(), wide.output.end(), data.begin()));
  }
}

struct StreamCase {
  const char* name;
  std::vector<uint8_t> bytes;
};

TEST(dcl_implode_stream, RoundTripsAcrossBlocksInEveryMode) {
  std::vector<uint8_t> run_over_edge(dcl::kImplodeBlock + 5000, 0);
  std::vector<uint8_t> period(2 * dcl::kImplodeBlock + 77);
  for (std::size_t i = 0; i < period.size(); ++i) period[i] = uint8_t(i % 1000 * 7);
  const StreamCase cases[] = {
      {"empty", {}},
      {"one byte", {0x41}},
      {"one block exactly", dcl_test::make_random(5, dcl::kImplodeBlock)},
      {"mixed, several blocks", mixed(3 * dcl::kImplodeBlock)},
      {"a run across a block edge", run_over_edge},
      {"a period copies reach across edges", period},
  };
  for (const auto& c : cases) {
    for (const unsigned dict : {1024u, 4096u}) {
      for (const int coding : {0, 1}) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << dict << ", " << coding);
        const auto stream = implode_streamed(c.bytes, {dict, coding}, 5000);
        ASSERT_GE(stream.size(), 5u);
        std::vector<uint8_t> back;
        ASSERT_EQ(dcl::explode_buffer(stream.data(), stream.size(), back), dcl::kExplodeOk);
        EXPECT_EQ(back, c.bytes);
      }
    }
  }
}

TEST(dcl_implode_stream, CodesAsTightlyAsTheWholeBufferParse) {
  // The blocks cost only at their edges, and copies reach back across them: a period that
  // straddles every edge codes to nearly nothing, and mixed data within a fraction of a
  // percent of one parse over the whole input.
  std::vector<uint8_t> period(4 * dcl::kImplodeBlock);
  for (std::size_t i = 0; i < period.size(); ++i) period[i] = uint8_t(i % 3000 * 13);
  EXPECT_LT(implode_streamed(period, {}).size(), 3000 + period.size() / 100);
  const auto data = mixed(3 * dcl::kImplodeBlock);
  const auto whole = dcl::implode(data.data(), data.size());
  EXPECT_LE(implode_streamed(data, {}).size(), whole.size() + whole.size() / 500);
}

TEST(dcl_implode_stream, ReportsAFailingReadOrWrite) {
  const auto data = mixed(dcl::kImplodeBlock + 1);
  Pipe p;
  p.input = data;
  p.fail_write_after = 1000;
  EXPECT_FALSE(dcl::implode_stream(Pipe::read_long, Pipe::write_bool, &p));
  const auto failing_read = [](uint8_t*, std::size_t, void*) -> long { return -1; };
  EXPECT_FALSE(dcl::implode_stream(failing_read, Pipe::write_bool, &p));
}

}  // namespace
