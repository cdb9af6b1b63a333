// SPDX-License-Identifier: MIT
// A DOS folder that cannot be written (read-only) or fills up (a small
// filesystem made for the test): the configuration, the module files and the
// exports are not written or are cut short; the reader goes on without a word
// and the user's files in the folder stay as they were. Both need a mount of
// their own, so as root they mount a tmpfs; otherwise the read-only folder is
// a folder without write permission and the full disk is skipped.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

#include "tests/faults/fault_run.h"

namespace faults {
namespace {

namespace fs = std::filesystem;

// The export chooser from the contents (the save button), then its first line.
constexpr char kExportScript[] =
    "click left 425 447\nwait 20\nclick left 450 171\nwait 30\nshot export.png\n";
// What the user already keeps in the folder.
const std::string kUserFile = "the user's own notes\r\n";

// A tmpfs of `kb` KB over the DOS folder, unmounted at the end.
struct Tmpfs {
  explicit Tmpfs(const std::string& at, long kb) : dir(at) {
    mounted =
        mount("tmpfs", at.c_str(), "tmpfs", 0, ("size=" + std::to_string(kb) + "k").c_str()) == 0;
  }
  bool read_only() {
    return mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  ~Tmpfs() {
    if (mounted) umount(dir.c_str());
  }
  std::string dir;
  bool mounted = false;
};

long kb_for(const std::string& path) {
  return long((fs::file_size(path) + 4095) / 4096 * 4);
}

// The same run in a roomy folder: the files a full run leaves.
std::map<std::string, std::string> roomy_run(const std::string& script) {
  FaultRun r;
  r.put_program();
  write_file(r.dos("MP#64.CFG"), kVesaMusicConfig);
  r.run(script);
  return r.dos_files();
}

TEST(faults_folder, ReadOnlyFolderWritesNothingAndTheReaderGoesOn) {
  FaultRun r;
  r.put_program();
  write_file(r.dos("MP64CIKK.024"), kUserFile);
  std::unique_ptr<Tmpfs> fs_guard;
  if (geteuid() == 0) {
    // Root writes through permissions: the folder becomes a read-only mount.
    fs_guard = std::make_unique<Tmpfs>(r.dos(), kb_for(demo_exe()) + 64);
    if (!fs_guard->mounted)
      GTEST_SKIP() << "root, but no tmpfs could be mounted for a read-only folder";
    r.put_program();
    write_file(r.dos("MP64CIKK.024"), kUserFile);
    ASSERT_TRUE(fs_guard->read_only());
  } else {
    fs::permissions(r.dos(), fs::perms::owner_read | fs::perms::owner_exec);
  }
  const auto before = r.dos_files();

  // No configuration can be kept: the first-run dialog (music yes, VESA) on every start.
  const std::string script =
      std::string("wait 30\nkey i\nwait 10\nkey 1\nwait 90\n") + kBrowseScript + kExportScript;
  const Outcome o = r.run(script);
  ASSERT_TRUE(ended_cleanly(o)) << "signal " << o.signal << (o.hung ? ", hung" : "");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.errors, "") << "nothing is said about the files that could not be written";
  EXPECT_GT(r.shot("contents.png").lit(0, 0, 640, 480), 640 * 480 * 9 / 10);
  EXPECT_GT(r.shot("export.png").lit(0, 0, 640, 480), 640 * 480 * 9 / 10) << "back at the contents";
  EXPECT_EQ(r.dos_files(), before) << "nothing written, the user's file untouched";
}

TEST(faults_folder, FullDiskCutsTheModulesAndTheExportShortAndKeepsTheUsersFiles) {
  if (geteuid() != 0)
    GTEST_SKIP() << "a full disk needs a small filesystem of its own: run as root";
  const std::string script = std::string(kBrowseScript) + kExportScript;
  const auto full = roomy_run(script);
  ASSERT_EQ(full.count("MP64CIKK.024"), 1u) << "the roomy run exports the article";

  FaultRun r;
  // Room for the program, the user's file and a part of the first module.
  Tmpfs disk(r.dos(), kb_for(demo_exe()) + 40);
  if (!disk.mounted) GTEST_SKIP() << "root, but no tmpfs could be mounted";
  r.put_program();
  write_file(r.dos("MP#64.CFG"), kVesaMusicConfig);
  write_file(r.dos("NOTES.TXT"), kUserFile);
  const auto before = r.dos_files();

  const Outcome o = r.run(script);
  ASSERT_TRUE(ended_cleanly(o)) << "signal " << o.signal << (o.hung ? ", hung" : "");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_GT(r.shot("export.png").lit(0, 0, 640, 480), 640 * 480 * 9 / 10) << "back at the contents";

  const auto after = r.dos_files();
  for (const auto& [name, bytes] : before) EXPECT_EQ(after.at(name), bytes) << name << " changed";
  for (const auto& [name, bytes] : after) {
    if (before.count(name)) continue;
    ASSERT_TRUE(full.count(name)) << name << " is not a file the reader writes";
    // What a full disk leaves is the head of the file, never other bytes.
    EXPECT_LT(bytes.size(), full.at(name).size() + 1) << name;
    EXPECT_EQ(full.at(name).compare(0, bytes.size(), bytes), 0) << name << " holds other bytes";
  }
  EXPECT_EQ(after.count("MP#64_1.S3M"), 0u)
      << "a module cut short by the full disk is taken away, so the next run writes it again";
}

}  // namespace
}  // namespace faults
