// SPDX-License-Identifier: MIT
// DOS file services over the host folder: confinement, the round trips the
// program makes (create, write, open, seek, read, close), handles and errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "pc/dos/dos_errors.h"
#include "pc/layout.h"
#include "pc/power.h"
#include "tests/pc_services/dos_fixture.h"

namespace {

using testing_support::DosFixture;
namespace err = pc::dos_error;

using pc_services_dos_files = DosFixture;

// Each of the eight names goes through create (3Ch) and open for reading and for both ways (3D00h,
// 3D02h). SUB/X does exist, so its refusal cannot be put down to a missing file: the separator
// alone has to stop it.
TEST_F(pc_services_dos_files, NamesThatLeaveTheFolderAreRefusedAndTouchNothing) {
  std::filesystem::create_directory(dir.file("SUB"));
  dir.write("SUB/X", "secret");
  const char* names[] = {"..\\X", "../X", "C:\\X", "C:X", "/etc/passwd", "A/B", "SUB\\X", "SUB/X"};
  for (const char* name : names) {
    for (uint16_t fn : {uint16_t(0x3C00), uint16_t(0x3D00), uint16_t(0x3D02)}) {
      pc::Regs r = with_name(fn, name);
      EXPECT_TRUE(r.cf) << name;
      EXPECT_EQ(r.ax, err::kPathNotFound) << name << " fn " << std::hex << fn;
    }
  }
  // Nothing was created in the folder or next to it.
  int entries = 0;
  // The bool adds 1 for an entry other than SUB, which the test made itself. On a host where the
  // backslash is an ordinary character, a leaked "..\X" would show up here.
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    entries += e.path().filename() != "SUB";
  EXPECT_EQ(entries, 0);
  // "../X" would land in the parent folder, where the count above cannot see it.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path()).parent_path() / "X"));
}

TEST_F(pc_services_dos_files, CreateWriteOpenSeekReadRoundTrip) {
  // CX holds the attributes for create; 20h is the archive bit.
  pc::Regs c = with_name(0x3C00, "mp64cikk.003", 0x20);
  ASSERT_FALSE(c.cf);
  EXPECT_EQ(c.ax, 5) << "the first handle after the five standard devices";
  EXPECT_EQ(write(c.ax, "Hello, DOS!").ax, 11);
  EXPECT_FALSE(call(0x3E00, pc::Regs{.bx = c.ax}).cf);
  EXPECT_TRUE(std::filesystem::exists(dir.file("MP64CIKK.003")))
      << "created under the upper-case name";

  pc::Regs o = with_name(0x3D00, "MP64cikk.003");
  ASSERT_FALSE(o.cf);
  const uint16_t h = o.ax;
  pc::Regs s = seek(h, 2, -4);  // from the end, CX:DX = FFFFh:FFFCh
  // The text is 11 bytes long, so 4 back from the end is 11 - 4 = 7. The new position comes back
  // in DX:AX, high word in DX.
  EXPECT_EQ(uint32_t(s.dx) << 16 | s.ax, 7u);
  EXPECT_EQ(read(h, 100).ax, 4);
  EXPECT_EQ(buffer(4), "DOS!");
  EXPECT_EQ(read(h, 100).ax, 0) << "at the end a read gives 0 bytes, no error";
  // Origin 1 counts from the current position, so the seek to 7 has to come first: 7 - 2 = 5, the
  // comma in "Hello, DOS!".
  s = seek(h, 0, 7);
  s = seek(h, 1, -2);
  EXPECT_EQ(s.ax, 5);
  EXPECT_EQ(read(h, 2).ax, 2);
  EXPECT_EQ(buffer(2), ", ");

  pc::Regs w = write(h, "x");
  EXPECT_TRUE(w.cf);
  EXPECT_EQ(w.ax, err::kAccessDenied) << "opened for reading only";
  EXPECT_FALSE(call(0x3E00, pc::Regs{.bx = h}).cf);
  // The first close freed the number, so a second close is an error and not a silent success.
  pc::Regs again = call(0x3E00, pc::Regs{.bx = h});
  EXPECT_TRUE(again.cf);
  EXPECT_EQ(again.ax, err::kInvalidHandle);
}

TEST_F(pc_services_dos_files, LookupIsCaseInsensitiveAndCreateReplacesTheExistingFileOnClose) {
  dir.write("mp#64.cfg", "12345");
  pc::Regs o = with_name(0x3D00, "MP#64.CFG");
  ASSERT_FALSE(o.cf);
  // This handle is left open on purpose, so the create below replaces a file that is still in use
  // by a reader.
  EXPECT_EQ(read(o.ax, 10).ax, 5);
  pc::Regs c = with_name(0x3C00, "MP#64.CFG", 0x20);
  ASSERT_FALSE(c.cf);
  write(c.ax, "ab");
  // Until its close, the written "ab" is kept apart from the file on the host.
  EXPECT_EQ(dir.read("mp#64.cfg"), "12345") << "the old file stays whole until the new one is";
  call(0x3E00, pc::Regs{.bx = c.ax});
  EXPECT_EQ(dir.read("mp#64.cfg"), "ab") << "the host's own spelling is replaced, no second file";
  // This check needs a host file system that tells upper from lower case; elsewhere both spellings
  // would find the same file.
  EXPECT_FALSE(std::filesystem::exists(dir.file("MP#64.CFG")));
}

// With CX = 0, function 40h sets the file's length to the current position. After the seek to 4,
// bytes 0 to 3 of the ten remain, and AX = 0 is a success here.
TEST_F(pc_services_dos_files, WriteOfZeroBytesCutsTheFileAtThePosition) {
  dir.write("CUT.BIN", "0123456789");
  pc::Regs o = with_name(0x3D02, "CUT.BIN");
  ASSERT_FALSE(o.cf);
  seek(o.ax, 0, 4);
  EXPECT_EQ(write(o.ax, "").ax, 0);
  call(0x3E00, pc::Regs{.bx = o.ax});
  EXPECT_EQ(dir.read("CUT.BIN"), "0123");
}

TEST_F(pc_services_dos_files, MissingFilesAndBadModes) {
  pc::Regs r = with_name(0x3D00, "NONE.TXT");
  EXPECT_TRUE(r.cf);
  EXPECT_EQ(r.ax, err::kFileNotFound);
  dir.write("A.TXT", "a");
  // A.TXT exists, so the error has to come from access mode 7 and not from the lookup; the modes
  // are 0 read, 1 write and 2 both.
  r = with_name(0x3D07, "A.TXT");
  EXPECT_TRUE(r.cf);
  EXPECT_EQ(r.ax, err::kInvalidAccessCode);
  // 19 is the last of the twenty handles and was never opened, while 200 below lies outside the
  // table altogether. Both must give the same error.
  r = read(19, 1);
  EXPECT_TRUE(r.cf);
  EXPECT_EQ(r.ax, err::kInvalidHandle);
  r = seek(200, 0, 0);
  EXPECT_EQ(r.ax, err::kInvalidHandle);
}

TEST_F(pc_services_dos_files, FifteenFilesFitInTheTwentyHandles) {
  dir.write("A.TXT", "a");
  // Twenty handles less the five standard ones leave 15, numbered 5 to 19. Opening the same file
  // again takes a new handle each time.
  for (int i = 0; i < 15; ++i) {
    pc::Regs r = with_name(0x3D00, "A.TXT");
    ASSERT_FALSE(r.cf) << i;
    EXPECT_EQ(r.ax, 5 + i);
    // The table starts at offset 18h of the PSP with one byte a handle, so handle 5 is at 1Dh. An
    // open slot holds the handle's own number, a free one FFh.
    EXPECT_EQ(m->mem.r8({pc::layout::kPspSeg, uint16_t(0x18 + r.ax)}), r.ax)
        << "the PSP's handle table";
  }
  pc::Regs full = with_name(0x3D00, "A.TXT");
  EXPECT_TRUE(full.cf);
  EXPECT_EQ(full.ax, err::kTooManyOpenFiles);
  // Closing one from the middle makes 9 the single free slot, so the next open has to find it by
  // searching, not by counting on.
  call(0x3E00, pc::Regs{.bx = 9});
  EXPECT_EQ(m->mem.r8({pc::layout::kPspSeg, 0x18 + 9}), 0xFF);
  EXPECT_EQ(with_name(0x3D00, "A.TXT").ax, 9) << "the lowest free handle is given again";
}

TEST_F(pc_services_dos_files, EndOfProcessClosesEveryFile) {
  dir.write("A.TXT", "a");
  with_name(0x3D00, "A.TXT");
  with_name(0x3C00, "B.TXT");
  // The reference stays valid after the exit, because the machine in m outlives the exception.
  auto& files = m->find<pc::DosServices>()->files();
  EXPECT_EQ(files.open_count(), 2);
  // 4Ch ends the program by throwing out of the interrupt call, with AL (7) as the exit code.
  // Reaching FAIL would mean that the program went on running.
  try {
    call(0x4C07);
    FAIL() << "4Ch returned";
  } catch (const pc::ProcessEnd& e) {
    EXPECT_EQ(e.code, 7);
  }
  EXPECT_EQ(files.open_count(), 0);
  EXPECT_TRUE(m->process_ended());
}

TEST_F(pc_services_dos_files, TraceShowsEachCallAndItsResult) {
  dir.write("MP#64.EXE", std::string(0x1234, 'x'));
  uint16_t h = with_name(0x3D00, "MP#64.EXE").ax;
  read(h, 0x0800);
  // A seek to before the start is accepted, and the position is kept as 32 bits: 00001234h +
  // FFFE0000h = FFFE1234h.
  seek(h, 2, int32_t(0xFFFE0000));
  seek(h, 0, 0x1234);
  call(0x3E00, pc::Regs{.bx = h});
  with_name(0x3D00, "NONE");
  // The whole list is compared, so an extra or missing trace line fails the test too. Handle 5 is
  // the first free one on a fresh machine.
  const std::vector<std::string> want = {
      "int 21 ah=3d \"MP#64.EXE\" -> 0005",
      "int 21 ah=3f bx=0005 cx=0800 -> 0800",
      "int 21 ah=42 al=02 bx=0005 cx:dx=fffe:0000 -> fffe:1234",
      "int 21 ah=42 al=00 bx=0005 cx:dx=0000:1234 -> 0000:1234",
      "int 21 ah=3e bx=0005 -> ok",
      "int 21 ah=3d \"NONE\" -> error 0002",
  };
  EXPECT_EQ(m->trace.lines(), want);
}

TEST_F(pc_services_dos_files, ConsoleOutputGoesToStandardOutput) {
  call(0x0200, pc::Regs{.dx = '.'});
  // Function 09h prints up to the "$", which is not printed itself; the text after it shows a read
  // past the end mark.
  const std::string text = "Decompressing moduls!\r\n$ignored";
  m->mem.write({kSeg, 0x200}, text.data(), text.size());
  call(0x0900, pc::Regs{.dx = 0x200, .ds = kSeg});
  // Handles 1 and 2 both reach the console. Handle 4, the printer, must leave no text there.
  write(1, "1. ");
  write(2, "err");
  write(4, "printer");
  EXPECT_EQ(console, ".Decompressing moduls!\r\n1. err");
  // Index 1 is the second call, the 09h one. CR and LF appear as escapes, which keeps a trace
  // entry on one line.
  EXPECT_EQ(m->trace.lines()[1], "int 21 ah=09 \"Decompressing moduls!\\x0d\\x0a\"");
}

}  // namespace

namespace {

using pc_services_dos_files_whole = DosFixture;

// Lists what is in the folder, temporary files included, so comparing the whole list also proves
// that nothing was left behind. The sort is needed because the iterator's order is unspecified.
std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(pc_services_dos_files_whole, CreatedFileAppearsOnCloseAndAtTheProcessEnd) {
  pc::Regs c = with_name(0x3C00, "MP#64_1.S3M", 0x20);
  ASSERT_FALSE(c.cf);
  write(c.ax, "module");
  EXPECT_FALSE(std::filesystem::exists(dir.file("MP#64_1.S3M"))) << "not under its name yet";
  // The writing handle is still open here: DOS calls must find the new file by its name although
  // the host folder does not show it.
  pc::Regs o = with_name(0x3D00, "MP#64_1.S3M");
  ASSERT_FALSE(o.cf) << "DOS shows a created file at once";
  EXPECT_EQ(read(o.ax, 10).ax, 6);
  EXPECT_FALSE(call(0x3E00, pc::Regs{.bx = c.ax}).cf);
  EXPECT_EQ(dir.read("MP#64_1.S3M"), "module");

  pc::Regs c2 = with_name(0x3C00, "MP#64_2.S3M", 0x20);
  write(c2.ax, "second");
  // c2 is never closed with 3Eh, so its bytes can reach the host name only through the exit.
  EXPECT_THROW(call(0x4C00), pc::ProcessEnd);
  EXPECT_EQ(dir.read("MP#64_2.S3M"), "second") << "the end of the process closes it";
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"MP#64_1.S3M", "MP#64_2.S3M"}));
}

TEST_F(pc_services_dos_files_whole, MachineGoneMidWriteLeavesThePreviousFileOrNone) {
  dir.write("MP#64.CFG", "old!!");
  pc::Regs c = with_name(0x3C00, "MP#64.CFG", 0x20);
  write(c.ax, "ne");
  pc::Regs n = with_name(0x3C00, "MP64CIKK.024", 0x20);
  write(n.ax, "half an art");
  // Destroying the machine without 4Ch must drop the unfinished files, not complete them. Both
  // kinds are covered: one over an existing file and one with a new name.
  m.reset();  // a power loss, a signal, a crash of the run
  EXPECT_EQ(dir.read("MP#64.CFG"), "old!!");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"MP#64.CFG"}) << "no temporary left";
}

TEST_F(pc_services_dos_files_whole, DeletingAFileStillBeingWrittenDropsIt) {
  pc::Regs c = with_name(0x3C00, "MP#64_1.S3M", 0x20);
  write(c.ax, "cut");
  // The delete has to reach the pending file, or the close that follows would put it in place
  // after all.
  EXPECT_FALSE(with_name(0x4100, "MP#64_1.S3M").cf);
  call(0x3E00, pc::Regs{.bx = c.ax});
  EXPECT_TRUE(entries(dir.path()).empty());
}

TEST_F(pc_services_dos_files_whole, LinksAreNeitherFollowedNorReplaced) {
  testing_support::TempDir outside;
  outside.write("victim", "the user's file elsewhere");
  namespace fs = std::filesystem;
  fs::create_symlink(outside.file("victim"), dir.file("MP64CIKK.024"));
  // Creating through this link would make the file outside the folder, which the check on
  // "made-by-link" would catch.
  fs::create_symlink(outside.file("made-by-link"), dir.file("MP#64_1.S3M"));  // dangling
  fs::create_symlink(outside.file("victim"), dir.file("mp#64.cfg"));
  testing::internal::CaptureStderr();
  struct Case {
    uint16_t fn;
    const char* name;
  } cases[] = {{0x3C00, "MP64CIKK.024"}, {0x3C00, "MP#64_1.S3M"}, {0x3D00, "MP#64.CFG"},
               {0x3D02, "MP64CIKK.024"}, {0x4100, "MP#64.CFG"},   {0x3C00, "MP64CIKK.024"}};
  // Six calls use three names, MP64CIKK.024 three times and MP#64.CFG twice, so the three lines
  // counted below show that a repeated refusal is not reported again.
  for (const Case& c : cases) {
    pc::Regs r = with_name(c.fn, c.name);
    EXPECT_TRUE(r.cf) << c.name;
    EXPECT_EQ(r.ax, err::kAccessDenied) << c.name << " fn " << std::hex << c.fn;
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(outside.read("victim"), "the user's file elsewhere");
  EXPECT_FALSE(fs::exists(outside.file("made-by-link")));
  EXPECT_EQ(entries(outside.path()), std::vector<std::string>{"victim"});
  // The links themselves must still be there: neither create nor delete may take them away. In
  // byte order "#" comes before "6", and capitals before small letters.
  EXPECT_EQ(entries(dir.path()),
            (std::vector<std::string>{"MP#64_1.S3M", "MP64CIKK.024", "mp#64.cfg"}));
  // One line a name: which one and why.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3) << said;
  EXPECT_NE(said.find("MP64CIKK.024"), std::string::npos) << said;
  EXPECT_NE(said.find("symbolic link"), std::string::npos) << said;
}

TEST_F(pc_services_dos_files_whole, ProgramFileIsTheRunningReaderWhenTheFolderHasNone) {
  testing_support::TempDir elsewhere;
  elsewhere.write("reader", "MZ the running reader");
  pc::MachineConfig config;
  config.program_file = elsewhere.file("reader");
  // Replaces the machine from SetUp; boot fills in dos_dir, so the folder stays the same.
  boot(config);
  pc::Regs o = with_name(0x3D00, "MP#64.EXE");
  ASSERT_FALSE(o.cf);
  EXPECT_EQ(read(o.ax, 100).ax, 21);
  EXPECT_EQ(buffer(2), "MZ");
  EXPECT_EQ(with_name(0x3D02, "MP#64.EXE").ax, err::kAccessDenied) << "read-only";
  EXPECT_TRUE(entries(dir.path()).empty()) << "no link is placed";

  // The installed layout's link is read, never written.
  std::filesystem::create_symlink(elsewhere.file("reader"), dir.file("MP#64.EXE"));
  // Unlike the links in the test above, this one may be opened for reading; it leads to the file
  // set as program_file.
  EXPECT_FALSE(with_name(0x3D00, "MP#64.EXE").cf);
  testing::internal::CaptureStderr();
  EXPECT_EQ(with_name(0x3D01, "MP#64.EXE").ax, err::kAccessDenied);
  testing::internal::GetCapturedStderr();
  // The link has to go first, or the write below would follow it and overwrite the reader's file.
  std::filesystem::remove(dir.file("MP#64.EXE"));

  // A file of that name in the folder is another issue's archive: it is read.
  dir.write("MP#64.EXE", "another issue");
  pc::Regs other = with_name(0x3D00, "MP#64.EXE");
  // The length tells which file was opened: 13 bytes for the folder's own, 21 for the running
  // reader.
  EXPECT_EQ(read(other.ax, 100).ax, 13);
}

}  // namespace
