// SPDX-License-Identifier: MIT
#include "tests/archive/test_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "pc/dos/dos_services.h"
#include "pc/layout.h"
#include "pc/standard_pc.h"

namespace archive_test {

// Sets up what the archive tests run on: a temporary DOS folder, a PC over it with its trace
// captured, and a small issue in memory with its reader tables. Tests run archive code on these,
// then compare files, trace lines or the bytes caught by the sink. The sink is a plain function
// without a context of its own, so its output gathers in this global, which a test must reset
// before each stream.
Captured g_captured;

namespace {

// An empty write still records a 0, so a stream of 8192 bytes ends as 4096, 4096, 0.
void capture_write(Program&, const uint8_t* data, std::size_t size) {
  g_captured.bytes.insert(g_captured.bytes.end(), data, data + size);
  g_captured.calls.push_back(size);
}

}  // namespace

const archive::Sink kCaptureSink{"capture", &capture_write};

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mp64-archive-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form reports a failed removal without throwing, which in a destructor would end
  // the test program.
  std::filesystem::remove_all(path, ec);
}

TestPc::TestPc(const std::string& command_tail) {
  pc::MachineConfig config;
  config.dos_dir = dir.path.string();
  config.command_tail = command_tail;
  m = pc::make_standard_pc(config);
  if (auto* dos = m->find<pc::DosServices>())
    dos->set_console([this](const uint8_t* bytes, std::size_t n) {
      console.append(reinterpret_cast<const char*>(bytes), n);
    });
  m->trace.capture(true);
}

std::unique_ptr<Program> make_program(pc::Machine& m, const data::IssueData& issue) {
  auto p = std::make_unique<Program>(m, issue);
  p->frame.psp_seg = pc::layout::kPspSeg;
  return p;
}

void write_program_file(const std::filesystem::path& dir, const Bytes& archive) {
  Bytes image(3000);
  // The fixed seed gives the same filler in every run, and the signature goes in after the fill,
  // which would overwrite it. The archive starts at offset 3000 and must end the file, since
  // read_stream finds it by seeking back from the end.
  std::mt19937 rng(64);
  for (auto& b : image) b = uint8_t(rng());
  image[0] = 'M';
  image[1] = 'Z';
  image.insert(image.end(), archive.begin(), archive.end());
  std::ofstream out(dir / "MP#64.EXE", std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
}

// A file that cannot be opened gives an empty result, just like an empty file.
Bytes read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> dos_calls(const pc::Trace& trace) {
  std::vector<std::string> calls;
  constexpr char kPrefix[] = "int 21 ah=";
  for (const std::string& line : trace.lines()) {
    if (line.rfind(kPrefix, 0) != 0) continue;
    // sizeof counts the closing NUL, so minus 1 lands on the two hex digits of the function
    // number.
    std::string call = line.substr(sizeof kPrefix - 1, 2);
    const auto quote = line.find('"');
    if ((call == "3c" || call == "3d") && quote != std::string::npos) {
      const auto end = line.find('"', quote + 1);
      call += " " + line.substr(quote + 1, end - quote - 1);
    }
    calls.push_back(call);
  }
  return calls;
}

std::vector<unsigned> read_results(const pc::Trace& trace) {
  std::vector<unsigned> results;
  for (const std::string& line : trace.lines()) {
    if (line.rfind("int 21 ah=3f", 0) != 0) continue;
    // The number after the last arrow is hex, so 0800 becomes 2048; a read without an arrow is
    // left out.
    const auto arrow = line.rfind("-> ");
    if (arrow != std::string::npos)
      results.push_back(unsigned(std::strtoul(line.c_str() + arrow + 3, nullptr, 16)));
  }
  return results;
}

std::string contents_line(const std::string& text) {
  // Cuts or pads to 31, so 10 characters get 21 spaces.
  std::string s = text.substr(0, 31);
  s.resize(31, ' ');
  return s + "\r\n";
}

Bytes minimal_pcx(int width, int height) {
  Bytes b(128, 0);
  b[0] = 0x0A;
  b[1] = 5;
  b[2] = 1;
  b[3] = 8;
  // PCX stores the last column and row, not the size: 320 wide gives 319, bytes 0x3F and 0x01.
  b[8] = uint8_t(width - 1);
  b[9] = uint8_t((width - 1) >> 8);
  b[10] = uint8_t(height - 1);
  b[11] = uint8_t((height - 1) >> 8);
  b[65] = 1;
  b[66] = uint8_t(width);
  b[67] = uint8_t(width >> 8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; x += 63) {
      // A run byte has its top two bits set and a count of at most 63 below them, so a 320-pixel
      // row takes five runs of 63 and one of 5.
      b.push_back(uint8_t(0xC0 | std::min(63, width - x)));
      b.push_back(uint8_t(y));
    }
  // PCX readers look for this palette marker exactly 769 bytes before the end, so nothing may
  // follow the 768 colour bytes.
  b.push_back(0x0C);
  b.resize(b.size() + 768, 0x11);
  return b;
}

Bytes minimal_cel(int width, int height) {
  Bytes b(800 + std::size_t(width * height), 7);
  std::fill(b.begin(), b.begin() + 800, 0);
  b[0] = 0x19;
  b[1] = 0x91;
  b[2] = uint8_t(width);
  b[3] = uint8_t(width >> 8);
  b[4] = uint8_t(height);
  b[5] = uint8_t(height >> 8);
  b[10] = 8;
  return b;
}

Bytes minimal_s3m() {
  Bytes b(0x60, 0);
  b[0x1C] = 0x1A;
  b[0x1D] = 16;
  b[0x2C] = 'S';
  b[0x2D] = 'C';
  b[0x2E] = 'R';
  b[0x2F] = 'M';
  return b;
}

pack::Issue small_issue() {
  pack::Issue issue;
  issue.manifest = "small/issue.txt";
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += contents_line(i == 1 ? "An article" : i == 2 ? "A picture [pic]" : "");
  issue.contents = {"small/contents.bin", Bytes(text.begin(), text.end())};
  // The text names the cel added below, so the two must change together.
  const std::string article = "Hello\r\n\xFDPORTRAIT.CEL\r\n\x1A";
  issue.entries.push_back(
      {1, pack::EntryKind::Article, {"small/a1.txt", Bytes(article.begin(), article.end())}});
  issue.entries.push_back({2, pack::EntryKind::Picture, {"small/p2.pcx", minimal_pcx(320, 200)}});
  issue.cels.push_back({"PORTRAIT", {"small/portrait.cel", minimal_cel(8, 4)}});
  issue.blocks[1] = {"small/interface.pcx", minimal_pcx(640, 480)};
  issue.blocks[3] = {"small/title1.pcx", minimal_pcx(640, 480)};
  issue.blocks[4] = {"small/title2.pcx", minimal_pcx(640, 480)};
  issue.blocks[5] = {"small/module1.s3m", minimal_s3m()};
  issue.blocks[6] = {"small/module2.s3m", minimal_s3m()};
  issue.blocks[7] = {"small/backdrop.bin", Bytes(153600, 0x5A)};
  issue.tables.push_back({"main_palette", {"small/main_palette.bin", Bytes(768, 0x20)}});
  return issue;
}

data::IssueData issue_data_of(const pack::PackedIssue& packed) {
  data::IssueData d;
  d.block_table = packed.block_table;
  d.entry_offsets = packed.entry_offsets;
  d.entry_kinds = packed.entry_kinds;
  d.contents_text = packed.contents_text;
  // Cels beyond the directory's size are dropped, and each packed name must have at least 12
  // characters to copy.
  for (std::size_t i = 0; i < packed.cels.size() && i < d.cel_directory.size(); ++i) {
    std::copy_n(packed.cels[i].name.begin(), 12, d.cel_directory[i].name.begin());
    d.cel_directory[i].offset = packed.cels[i].offset;
  }
  for (const auto& t : packed.tables) d.tables.push_back({t.name, t.payload.bytes});
  return d;
}

}  // namespace archive_test
