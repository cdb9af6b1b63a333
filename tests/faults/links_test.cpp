// SPDX-License-Identifier: MIT
// Symbolic links another user placed in the DOS folder under the names the
// reader writes: none is followed, the files they lead to stay as they were,
// nothing is created outside the folder, and stderr says once a name which
// one was refused. The reader goes on as in a folder it cannot write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/faults/fault_run.h"

namespace faults {
namespace {

namespace fs = std::filesystem;

TEST(faults_links, LinksUnderTheReadersNamesAreNeverFollowed) {
  FaultRun r;
  r.put_program();
  const std::string outside = r.path("outside");
  fs::create_directory(outside);
  write_file(outside + "/victim", "someone else's file");
  write_file(outside + "/config", kVesaMusicConfig);
  fs::create_symlink(outside + "/config", r.dos("MP#64.CFG"));
  fs::create_symlink(outside + "/made-by-the-reader", r.dos("MP#64_1.S3M"));  // dangling
  fs::create_symlink(outside + "/victim", r.dos("MP64CIKK.024"));

  const std::string script =
      std::string("wait 30\nkey i\nwait 10\nkey 1\nwait 90\n") + kBrowseScript +
      "click left 425 447\nwait 20\nclick left 450 171\nwait 30\nshot export.png\n";
  const Outcome o = r.run(script);
  ASSERT_TRUE(ended_cleanly(o));
  EXPECT_EQ(o.exit_code, 0) << o.errors;
  EXPECT_EQ(read_file(outside + "/victim"), "someone else's file");
  EXPECT_EQ(read_file(outside + "/config"), kVesaMusicConfig);
  EXPECT_FALSE(fs::exists(outside + "/made-by-the-reader"));
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator{}), 2);
  for (const char* name : {"MP#64.CFG", "MP#64_1.S3M", "MP64CIKK.024"}) {
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(r.dos(name)))) << name << " stays a link";
    const size_t at = o.errors.find(name);
    EXPECT_NE(at, std::string::npos) << name << " is named: " << o.errors;
    EXPECT_EQ(o.errors.find(name, at + 1), std::string::npos) << name << " is named once";
  }
  EXPECT_NE(o.errors.find("symbolic link"), std::string::npos);
  EXPECT_EQ(r.dos_files().count("MP#64_2.S3M"), 1u) << "the other module is written as ever";
  EXPECT_GT(r.shot("export.png").lit(0, 0, 640, 480), 640 * 480 * 9 / 10) << "the reader went on";
}

}  // namespace
}  // namespace faults
