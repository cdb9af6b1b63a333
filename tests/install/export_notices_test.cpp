// SPDX-License-Identifier: MIT
// The exports of an installed reader are named on standard error with their
// full path; a copy beside its files and an explicit --dos-dir stay silent.
#include "host/common/export_notices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "host/common/run_reader.h"
#include "pc/machine.h"
#include "tests/pc_services/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The cases ask for exact patterns in either letter case: MP64CIKK with a three-digit extension,
// or MPPIC with three digits and .PCX. Two digits, a letter among them or a longer extension fail.
TEST(install_export_notices, ExportNames) {
  struct Case {
    const char* name;
    bool is_export;
  } cases[] = {
      {"MP64CIKK.005", true},  {"mp64cikk.105", true},  {"MPPIC017.PCX", true},
      {"mppic017.pcx", true},  {"MP#64.CFG", false},    {"MP#64_1.S3M", false},
      {"MP64CIKK.00", false},  {"MP64CIKK.0A5", false}, {"MPPIC017.PCXX", false},
      {"MPPICABC.PCX", false}, {"MP#64.EXE", false},    {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(host::is_export_name(c.name), c.is_export) << c.name;
  EXPECT_EQ(host::export_notice("/h/mp64/MPPIC017.PCX"), "mp64: exported /h/mp64/MPPIC017.PCX\n");
}

TEST(install_export_notices, EachExportIsAnnouncedOnceAndAllBeforeStopReturns) {
  TempDir dir;
  // Declared before notices, so it is destroyed after it and the callback's reference stays valid
  // for the watcher's whole life.
  std::vector<std::string> seen;
  host::ExportNotices notices(dir.path(), [&](const std::string& p) { seen.push_back(p); });
  // Checked before the first write, because the expected list depends on the watch already being
  // in place.
  ASSERT_TRUE(notices.watching());
  dir.write("MP64CIKK.005", "article");
  dir.write("MP#64.CFG", "cfg");       // not an export
  dir.write("MP#64_1.S3M", "module");  // the player's file, not an export
  dir.write("MPPIC017.PCX", "picture");
  dir.write("MP64CIKK.005", "article again");  // the same file once more: no second line
  notices.stop();
  // Two names from five writes, in the order they were first written. The list is compared only
  // after stop(), by which time every notice must have been delivered.
  EXPECT_EQ(seen, (std::vector<std::string>{dir.file("MP64CIKK.005"), dir.file("MPPIC017.PCX")}));
  // Written once watching has ended, so the count must stay at two.
  dir.write("MP64CIKK.006", "after the end");
  notices.stop();  // a second stop is harmless
  EXPECT_EQ(seen.size(), 2u);
}

// Writes MP#64.CFG and the export of article 5 through DOS, as the reader does.
void exporting_program(pc::Machine& m) {
  // Creates, writes and closes one file with INT 21h functions 3Ch, 40h and 3Eh. The name goes to
  // 1000:0100 and the text to 1000:0200, so a name with its NUL must fit in 256 bytes.
  auto write_file = [&](const char* name, const char* text) {
    // The name is copied with its NUL because DOS expects a zero-terminated path. The text needs
    // none, as its length goes in CX.
    m.mem.write({0x1000, 0x0100}, name, std::strlen(name) + 1);
    m.mem.write({0x1000, 0x0200}, text, std::strlen(text));
    pc::Regs r;
    r.ax = 0x3C00;
    r.cx = 0x20;
    r.ds = 0x1000;
    r.dx = 0x0100;
    m.intr(0x21, r);
    // Saved before the registers are cleared for the next call.
    const uint16_t handle = r.ax;
    r = {};
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = uint16_t(std::strlen(text));
    r.ds = 0x1000;
    r.dx = 0x0200;
    m.intr(0x21, r);
    r = {};
    r.ax = 0x3E00;
    r.bx = handle;
    m.intr(0x21, r);
  };
  write_file("MP#64.CFG", "setup");
  write_file("MP64CIKK.005", "article five");
  pc::Regs r;
  // Function 4Ch ends the process with the exit code in AL, here 0, which the tests expect back
  // from run_reader.
  r.ax = 0x4C00;
  m.intr(0x21, r);
}

class install_export_run : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied before setenv, which may invalidate the pointer.
    if (const char* old = std::getenv("XDG_DATA_HOME")) saved_xdg_ = old;
    setenv("XDG_DATA_HOME", tmp.file("data").c_str(), 1);
  }
  void TearDown() override {
    if (saved_xdg_)
      setenv("XDG_DATA_HOME", saved_xdg_->c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }
  // Runs the program as the reader at `reader` (a folder of the temp dir);
  // returns what it wrote on standard error.
  std::string run(const std::string& reader, std::vector<std::string> args = {}) {
    fs::create_directories(fs::path(tmp.file(reader)).parent_path());
    tmp.write(reader, "reader");
    // Put in front of the test's own arguments, so an option and its value, such as --dos-dir and
    // its folder, stay together.
    args.insert(args.begin(), "--headless");
    // The capture spans only the run, so the returned text is exactly what the run wrote on
    // standard error.
    testing::internal::CaptureStderr();
    code = host::run_reader(args, tmp.file(reader), exporting_program);
    return testing::internal::GetCapturedStderr();
  }
  std::string user_dir() const { return tmp.file("data/mp64"); }

  TempDir tmp;
  // Starts at -1 so that a test which never ran the program cannot pass its check for 0.
  int code = -1;
  std::optional<std::string> saved_xdg_;
};

TEST_F(install_export_run, InstalledReaderWritesIntoThePerUserFolderAndNamesTheExport) {
  const std::string err = run("usr/share/mp64/MP#64.EXE");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(fs::exists(user_dir() + "/MP#64.CFG"));
  EXPECT_TRUE(fs::exists(user_dir() + "/MP64CIKK.005"));
  EXPECT_FALSE(fs::exists(tmp.file("usr/share/mp64/MP#64.CFG")));
  // Equality, not a search: one line for the article, none for MP#64.CFG, and nothing else on
  // standard error.
  EXPECT_EQ(err, host::export_notice(user_dir() + "/MP64CIKK.005"));
}

// The folder copy/ is writable and does not end in share/mp64, so the files stay there and the
// per-user folder is not even created.
TEST_F(install_export_run, CopyInItsOwnFolderWritesBesideItSilently) {
  const std::string err = run("copy/MP#64.EXE");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(fs::exists(tmp.file("copy/MP64CIKK.005")));
  EXPECT_FALSE(fs::exists(user_dir()));
  EXPECT_EQ(err, "");
}

// The reader's path alone would select the per-user folder, as in the first test of this fixture.
// The explicit folder overrides that and also silences the notice.
TEST_F(install_export_run, DosDirWinsOverThePerUserFolder) {
  fs::create_directories(tmp.file("mine"));
  const std::string err = run("usr/share/mp64/MP#64.EXE", {"--dos-dir", tmp.file("mine")});
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(fs::exists(tmp.file("mine/MP64CIKK.005")));
  EXPECT_FALSE(fs::exists(user_dir()));
  EXPECT_EQ(err, "");
}

}  // namespace
