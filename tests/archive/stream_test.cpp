// SPDX-License-Identifier: MIT
// read_stream on the stand-in PC: every stream of the fixture issue comes back
// whole through its DOS calls, in the order open, seek, seek, reads, close.
#include "archive/stream.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "archive/article.h"
#include "archive/load_picture.h"
#include "tests/archive/fixture.h"

namespace archive_test {
namespace {

struct StreamCase {
  std::string what;
  const pack::Payload* payload;
  uint32_t offset;  // for a CEL: within block 2
  bool cel;
};

std::vector<StreamCase> every_stream() {
  const pack::Issue& issue = fixture_issue();
  const data::IssueData& d = data::linked_issue();
  std::vector<StreamCase> cases;
  for (const auto& e : issue.entries)
    cases.push_back(
        {"entry " + std::to_string(e.line), &e.payload, d.entry_offsets.at(e.line), false});
  for (std::size_t i = 0; i < issue.cels.size(); ++i)
    cases.push_back(
        {"cel " + issue.cels[i].name, &issue.cels[i].payload, d.cel_directory[i].offset, true});
  for (std::size_t b : {1, 3, 4, 5, 6, 7})
    cases.push_back(
        {"block " + std::to_string(b), &issue.blocks[b], uint32_t(d.block_table[b]), false});
  return cases;
}

void run(FixturePc& pc, const StreamCase& c) {
  g_captured = {};
  pc.m->trace.clear();
  if (c.cel) {
    data::CelEntry entry;
    entry.offset = c.offset;
    archive::read_cel_stream(*pc.p, entry, kCaptureSink);
  } else {
    archive::read_stream(*pc.p, c.offset, kCaptureSink);
  }
}

TEST(ArchiveStream, LinkedTablesDescribeTheFixture) {
  const data::IssueData& d = data::linked_issue();
  ASSERT_EQ(d.entry_kinds.size(), 122u);
  EXPECT_EQ(d.entry_kinds[2], 1);
  EXPECT_EQ(d.entry_kinds[23], 2);
  EXPECT_EQ(d.entry_kinds[3], 0);
  EXPECT_EQ(d.entry_offsets[2], 2u) << "the first stream follows block 0's marker";
  EXPECT_EQ(std::string(d.cel_directory[0].name.data(), 12), "PORTRAIT.CEL");
  EXPECT_EQ(std::string(d.cel_directory[1].name.data(), 12), "BOB     .CEL");
  EXPECT_EQ(d.cel_directory[0].offset, 2u);
  EXPECT_EQ(d.contents_text.size(), 122u * 33 + 1);
  EXPECT_EQ(d.contents_text.back(), 0);
  const data::NamedTable* palette = data::find_table(d, "main_palette");
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->bytes.size(), 768u);
  EXPECT_EQ(data::find_table(d, "no_such_table"), nullptr);
}

TEST(ArchiveStream, EveryStreamComesBackWholeInFullWindows) {
  FixturePc pc;
  for (const StreamCase& c : every_stream()) {
    SCOPED_TRACE(c.what);
    run(pc, c);
    EXPECT_EQ(g_captured.bytes, c.payload->bytes);
    // 4,096-byte windows, then one call with the remainder, 0 for a multiple.
    const std::size_t n = c.payload->bytes.size();
    ASSERT_EQ(g_captured.calls.size(), n / 4096 + 1);
    for (std::size_t i = 0; i + 1 < g_captured.calls.size(); ++i)
      EXPECT_EQ(g_captured.calls[i], 4096u);
    EXPECT_EQ(g_captured.calls.back(), n % 4096);
    EXPECT_EQ(pc.p->archive.input_handle, frame::dos::kFailed) << "closed after the stream";
  }
}

TEST(ArchiveStream, ZeroByteFinalWriteOfAMultipleOf4096) {
  FixturePc pc;
  ASSERT_EQ(fixture_issue().blocks[6].bytes.size(), 8192u);
  run(pc, {"module 2", &fixture_issue().blocks[6], uint32_t(pc.p->issue.block_table[6]), false});
  EXPECT_EQ(g_captured.calls, (std::vector<std::size_t>{4096, 4096, 0}));
}

TEST(ArchiveStream, TraceShowsOpenSeeksReadsClose) {
  FixturePc pc;
  for (const StreamCase& c : every_stream()) {
    SCOPED_TRACE(c.what);
    run(pc, c);
    const std::vector<std::string> calls = dos_calls(pc.m->trace);
    const std::size_t seeks = c.cel ? 3 : 2;  // end, then one or two forward
    ASSERT_GT(calls.size(), seeks + 2);
    EXPECT_EQ(calls.front(), "3d MP#64.EXE");
    for (std::size_t i = 1; i <= seeks; ++i) EXPECT_EQ(calls[i], "42");
    for (std::size_t i = seeks + 1; i + 1 < calls.size(); ++i) EXPECT_EQ(calls[i], "3f");
    EXPECT_EQ(calls.back(), "3e");
  }
}

// The trace's DOS file calls with their arguments (the seeks' AL and CX:DX),
// without the answers.
std::vector<std::string> file_calls(const pc::Trace& trace) {
  std::vector<std::string> calls;
  for (const std::string& line : trace.lines()) {
    if (line.rfind("int 21 ah=3", 0) != 0 && line.rfind("int 21 ah=42", 0) != 0) continue;
    calls.push_back(line.substr(0, line.find(" ->")));
  }
  return calls;
}

std::string seek_line(uint8_t origin, uint32_t distance) {
  char s[64];
  std::snprintf(s, sizeof s, "int 21 ah=42 al=%02x bx=0005 cx:dx=%04x:%04x", origin,
                unsigned(distance >> 16), unsigned(distance & 0xFFFF));
  return s;
}

// From the end by minus the archive's length, then forward by the offset (for
// a CEL by block 2's start, then by the directory's offset): high word in CX.
TEST(ArchiveStream, SeeksFromTheEndThenForwardWithTheHighWordInCx) {
  FixturePc pc;
  const uint32_t to_start = uint32_t(pc.p->issue.block_table[0]);
  ASSERT_GE(to_start, 0x80000000u) << "minus the archive's length";
  for (const StreamCase& c : every_stream()) {
    SCOPED_TRACE(c.what);
    run(pc, c);
    std::vector<std::string> want = {"int 21 ah=3d \"MP#64.EXE\"", seek_line(2, to_start)};
    if (c.cel) want.push_back(seek_line(1, uint32_t(pc.p->issue.block_table[2])));
    want.push_back(seek_line(1, c.offset));
    const std::vector<std::string> calls = file_calls(pc.m->trace);
    ASSERT_GE(calls.size(), want.size() + 1);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + long(want.size())), want);
    EXPECT_EQ(calls.back(), "int 21 ah=3e bx=0005");
  }
}

// The trace of a loader folded into steps: the file calls, "dac N" for a DAC
// load of N bytes from index 0, and "clear" for the frame's five banks.
std::vector<std::string> loader_steps(const pc::Trace& trace) {
  std::vector<std::string> steps;
  for (const std::string& line : trace.lines()) {
    if (line.rfind("int 21 ah=", 0) == 0) {
      const std::string call = line.substr(0, 12);
      if (call == "int 21 ah=3f" && !steps.empty() && steps.back() == "read") continue;
      steps.push_back(call == "int 21 ah=3f" ? "read" : line.substr(0, line.find(" ->")));
    } else if (line == "outb 03c8 00") {
      steps.push_back("dac 0");
    } else if (line.rfind("outb 03c9", 0) == 0 && !steps.empty() &&
               steps.back().rfind("dac ", 0) == 0) {
      steps.back() = "dac " + std::to_string(std::stoi(steps.back().substr(4)) + 1);
    }
  }
  return steps;
}

TEST(ArchiveStream, LoadPictureBlanksThePaletteBeforeTheDecodeAndLoadsItAfter) {
  FixturePc pc;
  const uint32_t offset = pc.p->issue.entry_offsets[23];
  pc.m->trace.clear();
  archive::load_picture(*pc.p, offset);
  const std::vector<std::string> want = {
      "int 21 ah=3d \"MP#64.EXE\"",
      seek_line(2, uint32_t(pc.p->issue.block_table[0])),
      seek_line(1, offset),
      "dac 768",  // black
      "read",
      "int 21 ah=3e bx=0005",
      "dac 768",  // the picture's own
  };
  EXPECT_EQ(loader_steps(pc.m->trace), want);
}

TEST(ArchiveStream, LoadArticleOpensSeeksReadsAndClosesOnce) {
  FixturePc pc;
  const uint32_t offset = pc.p->issue.entry_offsets[2];
  pc.m->trace.clear();
  archive::load_article(*pc.p, offset);
  const std::vector<std::string> want = {
      "int 21 ah=3d \"MP#64.EXE\"", seek_line(2, uint32_t(pc.p->issue.block_table[0])),
      seek_line(1, offset),         "read",
      "int 21 ah=3e bx=0005",
  };
  EXPECT_EQ(loader_steps(pc.m->trace), want);
  EXPECT_NE(pc.p->archive.text_buffer[0], 0) << "the text is in the buffer";
}

TEST(ArchiveStream, ReadsAskFor2048AndRunOnPastTheStream) {
  FixturePc pc;
  const pack::Issue& issue = fixture_issue();
  const data::IssueData& d = pc.p->issue;
  // The last stream of block 0 reads on into block 1; the surplus is ignored.
  const auto& last = issue.entries.back();
  run(pc, {"last entry", &last.payload, d.entry_offsets[last.line], false});
  EXPECT_EQ(g_captured.bytes, last.payload.bytes);
  const std::vector<unsigned> reads = read_results(pc.m->trace);
  ASSERT_FALSE(reads.empty());
  EXPECT_EQ(reads.front(), 2048u);
  EXPECT_GT(d.entry_offsets[last.line] + reads.size() * 2048, uint32_t(d.block_table[1]));

  // The backdrop ends at the end of the file: the last read comes back short.
  run(pc, {"backdrop", &issue.blocks[7], uint32_t(d.block_table[7]), false});
  EXPECT_EQ(g_captured.bytes, issue.blocks[7].bytes);
  const std::vector<unsigned> tail = read_results(pc.m->trace);
  ASSERT_FALSE(tail.empty());
  const uint32_t block7 = uint32_t(-d.block_table[0] - d.block_table[7]);
  unsigned total = 0;
  for (unsigned r : tail) total += r;
  EXPECT_EQ(total, block7) << "everything up to the end of the file, nothing more";
  EXPECT_LT(tail.back(), 2048u);
}

TEST(ArchiveStream, MissingProgramFileReadsNothingThroughTheFailedHandle) {
  FixturePc pc;
  std::filesystem::remove(pc.dir.path / "MP#64.EXE");
  for (const StreamCase& c : every_stream()) {
    SCOPED_TRACE(c.what);
    run(pc, c);
    EXPECT_TRUE(g_captured.calls.empty()) << "the sink stays as the loader prepared it";
    EXPECT_EQ(dos_calls(pc.m->trace), std::vector<std::string>{"3d MP#64.EXE"});
  }
}

// The loaders' own steps stand where the stream's DOS calls leave room for
// them: `opened` between the open and the seeks, and only after an open that
// worked; `positioned` after the seeks, before the first read, either way.
TEST(ArchiveStream, LoaderStepsRunBetweenTheCallsTheyBelongTo) {
  for (const bool file_there : {true, false}) {
    SCOPED_TRACE(file_there ? "program file there" : "program file missing");
    FixturePc pc;
    if (!file_there) std::filesystem::remove(pc.dir.path / "MP#64.EXE");
    g_captured = {};
    pc.m->trace.clear();
    std::vector<std::string> opened_after, positioned_after;
    const archive::StreamSteps steps{
        .opened = [&] { opened_after = dos_calls(pc.m->trace); },
        .positioned = [&] { positioned_after = dos_calls(pc.m->trace); }};
    const int result =
        archive::read_stream(*pc.p, uint32_t(pc.p->issue.block_table[6]), kCaptureSink, steps);
    if (file_there) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(opened_after, std::vector<std::string>{"3d MP#64.EXE"});
      EXPECT_EQ(positioned_after, (std::vector<std::string>{"3d MP#64.EXE", "42", "42"}));
      EXPECT_EQ(g_captured.bytes, fixture_issue().blocks[6].bytes);
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_TRUE(opened_after.empty()) << "not run: nothing opened";
      EXPECT_EQ(positioned_after, std::vector<std::string>{"3d MP#64.EXE"});
      EXPECT_TRUE(g_captured.calls.empty());
    }
  }
}

}  // namespace
}  // namespace archive_test
