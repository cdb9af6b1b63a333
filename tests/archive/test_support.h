// SPDX-License-Identifier: MIT
// What the archive tests share: a stand-in PC over a temporary DOS folder with
// the console captured, the DOS calls of the trace, a capturing sink, and
// issues built in memory with the packer's own layout.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/sink.h"
#include "base/program.h"
#include "data/issue_data.h"
#include "pc/machine.h"
#include "tools/pack/issue.h"
#include "tools/pack/layout.h"

namespace archive_test {

using Bytes = std::vector<uint8_t>;

// A fresh folder under the system's temporary folder, removed afterwards.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

// The standard PC on a temporary DOS folder, with the trace captured and every
// console byte (INT 21h 02h and 09h) collected in `console`.
struct TestPc {
  explicit TestPc(const std::string& command_tail = {});
  TempDir dir;
  std::unique_ptr<pc::Machine> m;
  std::string console;
};

// Program over a machine and an issue, on the heap (its buffers are large).
std::unique_ptr<Program> make_program(pc::Machine& m, const data::IssueData& issue);

// "MP#64.EXE" in the folder: some bytes standing for the reader's load image,
// then the archive.
void write_program_file(const std::filesystem::path& dir, const Bytes& archive);
Bytes read_bytes(const std::filesystem::path& path);

// The INT 21h calls of the trace in order, as "3d MP#64.EXE", "42", "3f" ...
// (the file name only for open and create).
std::vector<std::string> dos_calls(const pc::Trace& trace);
// The results of the INT 21h 3Fh calls, in order.
std::vector<unsigned> read_results(const pc::Trace& trace);

// A sink that keeps everything it is given, and the size of every call.
struct Captured {
  Bytes bytes;
  std::vector<std::size_t> calls;
};
extern Captured g_captured;
extern const archive::Sink kCaptureSink;

// A sound issue of one page with an article at line 1 and a picture at line 2,
// one portrait and minimal payloads for the single-stream blocks.
pack::Issue small_issue();
// The reader's built-in data of a packed issue.
data::IssueData issue_data_of(const pack::PackedIssue& packed);

// A 31-byte contents line with CR LF.
std::string contents_line(const std::string& text);
// Minimal payloads that pass the packer's checks.
Bytes minimal_pcx(int width, int height);
Bytes minimal_cel(int width, int height);
Bytes minimal_s3m();

}  // namespace archive_test
