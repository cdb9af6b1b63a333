// SPDX-License-Identifier: MIT
// mp64dcl end to end: files larger than its buffers round-trip, a broken stream is named with
// its offset and keeps what was decoded, and the output may not be the input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dcl/implode.h"
#include "tests/dcl/corpus.h"

namespace {

namespace fs = std::filesystem;

// Runs the mp64dcl program through the shell on files in a temporary folder and checks its exit
// status, its error text and the files it leaves. Each test makes its own Folder, writes the input
// with put, calls run with standard error sent to a file there, and reads the results back with
// get or text_of. The folder and its contents go when the test's Folder is destroyed, also after a
// failed ASSERT, which returns early.
struct Folder {
  fs::path path;
  Folder() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and the real
    // name is known only after the call.
    std::string tmpl = (fs::temp_directory_path() / "mp64-dcl-tool-test-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~Folder() {
    // The overload with an error code reports a failed removal there instead of throwing from a
    // destructor.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// The stream is a temporary, so it is flushed and closed when the statement ends, before the tool
// opens the file.
void put(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// These iterators take the raw bytes without skipping white space. A file that cannot be opened
// comes back as an empty vector.
std::vector<uint8_t> get(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string text_of(const fs::path& p) {
  const auto b = get(p);
  return {b.begin(), b.end()};
}

// Runs the tool with its standard error in `err`; returns its exit status.
int run(const std::string& args, const fs::path& err) {
  // The shell splits this line and nothing in it is quoted, so the paths must hold no spaces or
  // special characters.
  const int status =
      std::system((std::string(MP64DCL) + " " + args + " 2>" + err.string()).c_str());
  // An abnormal end of the command gives -1, which matches neither the 0 nor the 1 that the tests
  // expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Adds a text and a picture per round until three implode blocks are filled, and may run past
// that. Text takes even seeds and pictures odd ones, so none is used twice.
std::vector<uint8_t> data_of_many_buffers() {
  std::vector<uint8_t> v;
  for (uint64_t seed = 40; v.size() < 3 * dcl::kImplodeBlock; seed += 2) {
    for (const auto& part :
         {dcl_test::make_text(seed, 30000), dcl_test::make_pcx(seed + 1, 640, 480)})
      v.insert(v.end(), part.begin(), part.end());
  }
  return v;
}

TEST(mp64dcl, ImplodesAndExplodesFilesLargerThanItsBuffers) {
  Folder d;
  const auto data = data_of_many_buffers();
  put(d.path / "in", data);
  const std::string in = (d.path / "in").string(), packed = (d.path / "packed").string(),
                    out = (d.path / "out").string();
  ASSERT_EQ(run("implode " + in + " " + packed, d.path / "err"), 0) << text_of(d.path / "err");
  ASSERT_EQ(run("explode " + packed + " " + out, d.path / "err"), 0) << text_of(d.path / "err");
  EXPECT_EQ(get(d.path / "out"), data);
}

TEST(mp64dcl, BrokenStreamNamesTheOffsetAndKeepsWhatWasDecoded) {
  Folder d;
  const auto data = data_of_many_buffers();
  auto stream = dcl::implode(data.data(), data.size());
  // Half the stream has lost its end code, so decoding must run out of input.
  stream.resize(stream.size() / 2);
  put(d.path / "cut", stream);
  const std::string cut = (d.path / "cut").string(), out = (d.path / "out").string();
  EXPECT_EQ(run("explode " + cut + " " + out, d.path / "err"), 1);
  const std::string message = text_of(d.path / "err");
  EXPECT_NE(message.find("broken or truncated data) at input offset"), std::string::npos)
      << message;
  const auto kept = get(d.path / "out");
  // Half the stream need not hold half the data, because parts of it pack differently, so the test
  // asks only for more than a third.
  EXPECT_GT(kept.size(), data.size() / 3);
  ASSERT_LE(kept.size(), data.size());
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), data.begin()));
  // The count in the message must equal the size of the file, so everything reported as decoded
  // has reached the disk.
  EXPECT_NE(message.find("after " + std::to_string(kept.size()) + " output bytes"),
            std::string::npos)
      << message;
}

TEST(mp64dcl, RefusesToWriteOverItsInput) {
  Folder d;
  // The length 17 covers the three words and two spaces without the terminating zero.
  const auto stream = dcl::implode(reinterpret_cast<const uint8_t*>("hello hello hello"), 17);
  put(d.path / "s", stream);
  const std::string s = (d.path / "s").string();
  for (const char* command : {"explode", "implode"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(run(std::string(command) + " " + s + " " + s, d.path / "err"), 1);
    EXPECT_NE(text_of(d.path / "err").find("is the input file"), std::string::npos);
    // The input must be refused before the output is opened, since opening it for writing would
    // already have emptied this file.
    EXPECT_EQ(get(d.path / "s"), stream);
  }
}

// The output is written on a thread beside the decoder: a write that fails there still fails
// the run with its own reason.
TEST(mp64dcl, FailedWriteNamesItsReason) {
  Folder d;
  const auto data = data_of_many_buffers();
  put(d.path / "packed", dcl::implode(data.data(), data.size()));
  const std::string packed = (d.path / "packed").string();
  // On Linux this device accepts being opened but fails writes with "no space left", which gives a
  // write error without filling a disk.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(run("explode " + packed + " /dev/full", d.path / "err"), 1);
  const std::string message = text_of(d.path / "err");
  EXPECT_NE(message.find("cannot write /dev/full: No space left on device"), std::string::npos)
      << message;
}

}  // namespace
