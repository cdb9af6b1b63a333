// SPDX-License-Identifier: MIT
// Files cut short by a full disk: DOS writes fewer bytes than asked. A module
// file and the configuration file cut short are deleted again, so the next run
// writes them whole; a configuration file shorter than its five bytes is read
// as no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "archive/export.h"
#include "frame/config_file.h"
#include "tests/archive/fixture.h"

namespace archive_test {
namespace {

// Puts a routine in front of INT 21h that lets function 40h write at most
// `room` bytes in all, as a disk with that much free space would.
struct SmallDisk {
  SmallDisk(pc::Machine& m, std::size_t room) : room_(room) {
    const pc::FarPtr dos = m.vector(0x21);
    m.set_interrupt(0x21, 0xF000, [this, &m, dos](pc::Regs& r) {
      if ((r.ax >> 8) == 0x40 && r.cx != 0) {
        r.cx = uint16_t(std::min<std::size_t>(r.cx, room_));
        room_ -= r.cx;
      }
      m.call(dos, r);
    });
  }
  std::size_t room_;
};

TEST(ArchiveShortWrite, ModuleCutShortIsDeletedAndTheWholeOneKept) {
  FixturePc pc;
  const std::size_t module1 = fixture_issue().blocks[5].bytes.size();
  SmallDisk disk(*pc.m, module1 + 100);  // room for module 1, not for module 2
  archive::export_modules(*pc.p);
  EXPECT_EQ(read_bytes(pc.dir.path / "MP#64_1.S3M"), fixture_issue().blocks[5].bytes);
  EXPECT_FALSE(std::filesystem::exists(pc.dir.path / "MP#64_2.S3M"));
}

struct ConfigCase {
  const char* name;
  std::size_t room;  // bytes the disk takes
  bool kept;
};

TEST(ArchiveShortWrite, ConfigurationCutShortIsDeletedAndReadsAsNoFile) {
  const ConfigCase cases[] = {
      {"full_disk", 0, false}, {"four_bytes", 4, false}, {"room_for_all", 5, true}};
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestPc pc;
    data::IssueData d;
    auto p = make_program(*pc.m, d);
    SmallDisk disk(*pc.m, c.room);
    frame::ConfigRecord r;
    r.adapter_code = 12;
    r.music_wanted = 1;
    r.mode640x480 = 0x0070;
    frame::write_config(*p, r);
    const auto file = pc.dir.path / "MP#64.CFG";
    ASSERT_EQ(std::filesystem::exists(file), c.kept);
    if (c.kept) {
      EXPECT_EQ(read_bytes(file), (Bytes{12, 1, 0x70, 0, 0}));
      auto back = frame::read_config(*p);
      ASSERT_TRUE(back.has_value());
      EXPECT_EQ(back->adapter_code, 12);
      EXPECT_EQ(back->mode640x480, 0x0070);
    }
  }
}

TEST(ArchiveShortWrite, ConfigurationFileOfFewerThanFiveBytesIsNoFile) {
  for (std::size_t n = 0; n <= 5; ++n) {
    SCOPED_TRACE(n);
    TestPc pc;
    data::IssueData d;
    auto p = make_program(*pc.m, d);
    {
      std::ofstream f(pc.dir.path / "MP#64.CFG", std::ios::binary);
      f.write("\x01\x01\x02\x4F\x00", std::streamsize(n));
    }
    EXPECT_EQ(frame::read_config(*p).has_value(), n == 5);
  }
}

}  // namespace
}  // namespace archive_test
