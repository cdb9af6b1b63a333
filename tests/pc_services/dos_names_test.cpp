// SPDX-License-Identifier: MIT
// DOS names stay inside the DOS directory: anything with a drive, a separator
// or a "..", or characters DOS refuses, is not a name; the rest is upper-cased
// and cut to 8.3 as DOS cuts it.
#include "pc/dos/dos_names.h"

#include <gtest/gtest.h>

#include "tests/pc_services/temp_dir.h"

namespace {

struct NameCase {
  const char* raw;
  const char* dos;  // nullptr: refused
};

TEST(pc_services_dos_names, PlainNamesOnly) {
  const NameCase cases[] = {
      {"MP#64.EXE", "MP#64.EXE"},
      {"mp#64.cfg", "MP#64.CFG"},
      {"MP64CIKK.012", "MP64CIKK.012"},
      {"LONGFILENAME.TEXT", "LONGFILE.TEX"},
      {"README", "README"},
      {"README.", "README"},
      {"NAME.TXT  ", "NAME.TXT"},
      {"..\\X", nullptr},
      {"..", nullptr},
      {".", nullptr},
      {"", nullptr},
      {".PROFILE", nullptr},
      {"C:\\X", nullptr},
      {"C:X", nullptr},
      {"/etc/passwd", nullptr},
      {"A/B", nullptr},
      {"A\\B", nullptr},
      {"A.B.C", nullptr},
      {"*.EXE", nullptr},
      {"A?.TXT", nullptr},
      {"TWO WORDS", nullptr},
      {"A|B", nullptr},
  };
  for (const NameCase& c : cases) {
    auto got = pc::dos_file_name(c.raw);
    if (c.dos) {
      ASSERT_TRUE(got) << c.raw;
      EXPECT_EQ(*got, c.dos) << c.raw;
    } else {
      EXPECT_FALSE(got) << c.raw << " gave " << got.value_or("");
    }
  }
}

TEST(pc_services_dos_names, HostLookupIgnoresCasePrefersExactAndSkipsFolders) {
  testing_support::TempDir dir;
  dir.write("mp#64.exe", "x");
  dir.write("Data.Bin", "x");
  dir.write("both.txt", "x");
  dir.write("BOTH.TXT", "x");
  std::filesystem::create_directory(dir.file("sub.dir"));
  EXPECT_EQ(pc::find_host_file(dir.path(), "MP#64.EXE").value_or("-"), "mp#64.exe");
  EXPECT_EQ(pc::find_host_file(dir.path(), "DATA.BIN").value_or("-"), "Data.Bin");
  EXPECT_EQ(pc::find_host_file(dir.path(), "BOTH.TXT").value_or("-"), "BOTH.TXT");
  EXPECT_FALSE(pc::find_host_file(dir.path(), "SUB.DIR"));
  EXPECT_FALSE(pc::find_host_file(dir.path(), "NONE.TXT"));
  EXPECT_FALSE(pc::find_host_file(dir.path() + "/missing", "MP#64.EXE"));
}

}  // namespace
