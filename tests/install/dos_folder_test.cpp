// SPDX-License-Identifier: MIT
// Where the reader keeps its files: beside a copy in a folder of its own, in
// the per-user folder for an installed reader, which needs no program file:
// the DOS services read the running reader under its name.
#include "host/common/dos_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "tests/pc_services/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The cases pin down that the path must end in the two components share/mp64, under any prefix,
// relative or not, with a trailing slash allowed. A folder below it, or a longer name such as
// mp64x, does not count.
TEST(install_dos_folder, InstalledReaderFolder) {
  struct Case {
    const char* dir;
    bool installed;
  } cases[] = {
      {"/usr/share/mp64", true},
      {"/usr/share/mp64/", true},
      {"/tmp/root/usr/share/mp64", true},
      {"share/mp64", true},
      {"/usr/share/mp64/sub", false},
      {"/opt/mp64", false},
      {"/home/u/mp64", false},
      {"/usr/share/games", false},
      {"/usr/share/mp64x", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(host::is_installed_reader_dir(c.dir), c.installed) << c.dir;
}

TEST(install_dos_folder, PerUserFolderFollowsXdg) {
  struct Case {
    const char* xdg;
    const char* home;
    // No value is expected when neither variable yields an absolute path.
    std::optional<std::string> dir;
  } cases[] = {
      {"/x/data", "/home/u", "/x/data/mp64"},
      {nullptr, "/home/u", "/home/u/.local/share/mp64"},
      {"", "/home/u", "/home/u/.local/share/mp64"},          // empty counts as unset
      {"relative", "/home/u", "/home/u/.local/share/mp64"},  // relative values are ignored
      {nullptr, nullptr, std::nullopt},
      {nullptr, "relative", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::per_user_dos_dir(c.xdg, c.home), c.dir)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

// A reader installed under a prefix of the temp folder, XDG_DATA_HOME there too.
class install_dos_folder_prepare : public ::testing::Test {
 protected:
  // The data folder itself is not created here, so a test can tell from its presence whether
  // prepare_dos_folder made it.
  void SetUp() override {
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied into a string because the setenv that follows may invalidate the pointer
    // from getenv.
    if (old) saved_xdg_ = old;
    setenv("XDG_DATA_HOME", xdg().c_str(), 1);
    fs::create_directories(tmp.file("usr/share/mp64"));
    tmp.write("usr/share/mp64/MP#64.EXE", "reader");
  }
  void TearDown() override {
    // An empty optional means the variable was unset, which is restored as unset and not as an
    // empty string.
    if (saved_xdg_)
      setenv("XDG_DATA_HOME", saved_xdg_->c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }
  std::string xdg() const { return tmp.file("data"); }
  std::string user_dir() const { return xdg() + "/mp64"; }
  std::string reader() const { return tmp.file("usr/share/mp64/MP#64.EXE"); }
  // The place in the per-user folder where a file of the reader's name would be. Tests put a
  // symbolic link, a hard link or a plain file there.
  std::string link() const { return user_dir() + "/MP#64.EXE"; }
  std::optional<host::DosFolder> prepare(const std::string& path) {
    // Cleared so that a message left by an earlier call in the same test cannot be taken for this
    // one's.
    error.clear();
    return host::prepare_dos_folder(path, error);
  }

  TempDir tmp;
  std::string error;
  std::optional<std::string> saved_xdg_;
};

TEST_F(install_dos_folder_prepare, CopyInAWritableFolderKeepsItsFilesBesideIt) {
  tmp.write("MP#64.EXE", "copy");
  auto f = prepare(tmp.file("MP#64.EXE"));
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(f->kind, host::DosFolderKind::BesideReader);
  // Compared as paths, so a doubled separator makes no difference.
  EXPECT_EQ(fs::path(f->dir), fs::path(tmp.path()));
  EXPECT_FALSE(fs::exists(user_dir()));
}

// The installed folder is writable in this test, so the per-user choice must come from its
// share/mp64 path and not from a failed write.
TEST_F(install_dos_folder_prepare, InstalledReaderGetsAnEmptyPerUserFolder) {
  auto f = prepare(reader());
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(f->kind, host::DosFolderKind::PerUser);
  EXPECT_EQ(f->dir, user_dir());
  // symlink_status does not follow the link, so even a dangling one would be noticed; a plain
  // exists would report it as absent.
  EXPECT_FALSE(fs::exists(fs::symlink_status(link()))) << "no link is placed";
  // The second call meets a folder that already exists and must accept it and add nothing.
  ASSERT_TRUE(prepare(reader())) << error;
  EXPECT_TRUE(fs::is_empty(user_dir()));
}

TEST_F(install_dos_folder_prepare, OldLinkToTheReaderStaysAndOneLeadingElsewhereGoes) {
  fs::create_directories(user_dir());
  fs::create_symlink(reader(), link());
  ASSERT_TRUE(prepare(reader())) << error;
  EXPECT_TRUE(fs::is_symlink(link())) << "read-only, it reaches the same file";
  // This removes the link itself and leaves the reader it points to.
  fs::remove(link());
  // Nothing is ever created under old/, so this link dangles from the start.
  fs::create_symlink(tmp.file("old/share/mp64/MP#64.EXE"), link());
  ASSERT_TRUE(prepare(reader())) << error;
  EXPECT_FALSE(fs::exists(fs::symlink_status(link()))) << "a dangling link is taken away";
  EXPECT_TRUE(fs::is_empty(user_dir()));
}

// The hard link is the same file as the reader under a second name, so it is accepted, unlike the
// unrelated file in the next test. It must also not be turned into a symbolic link.
TEST_F(install_dos_folder_prepare, HardLinkToTheReaderIsKept) {
  fs::create_directories(user_dir());
  fs::create_hard_link(reader(), link());
  ASSERT_TRUE(prepare(reader())) << error;
  EXPECT_FALSE(fs::is_symlink(link()));
}

TEST_F(install_dos_folder_prepare, OtherFileOfTheReadersNameIsNeitherUsedNorReplaced) {
  fs::create_directories(user_dir());
  // The temporary stream closes at the end of the statement, so all 18 bytes are on disk before
  // prepare runs. The size check below relies on that.
  std::ofstream(link()) << "someone's own file";
  EXPECT_FALSE(prepare(reader()));
  // The message has to name the file that is in the way.
  EXPECT_NE(error.find(link()), std::string::npos) << error;
  EXPECT_FALSE(fs::is_symlink(link()));
  EXPECT_EQ(fs::file_size(link()), 18u);
}

TEST_F(install_dos_folder_prepare, FolderThatCannotBeMadeIsAnError) {
  // A plain file takes the name of the XDG data folder, so mp64 cannot be created below it.
  tmp.write("data", "a file where the folder would go");
  EXPECT_FALSE(prepare(reader()));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

TEST_F(install_dos_folder_prepare, ReaderInAFolderItCannotWriteUsesThePerUserFolder) {
  // Permission bits do not stop root, so the folder would still be writable and the case could not
  // arise.
  if (geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
  fs::create_directories(tmp.file("ro"));
  tmp.write("ro/MP#64.EXE", "copy");
  chmod(tmp.file("ro").c_str(), 0555);
  auto f = prepare(tmp.file("ro/MP#64.EXE"));
  // Write permission comes back before the assertions, since a failing ASSERT returns at once and
  // the folder's contents could then not be deleted.
  chmod(tmp.file("ro").c_str(), 0755);
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(f->kind, host::DosFolderKind::PerUser);
}

}  // namespace
