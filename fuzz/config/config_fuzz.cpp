// SPDX-License-Identifier: MIT
// Any five bytes or more as "MP#64.CFG": the setup takes the record as it is (adapter code,
// music switch, mode word), enters the mode it names and the frame is cleared
// and written through the bank routine of that adapter code.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "display/banks.h"
#include "display/palette.h"
#include "frame/config_file.h"
#include "frame/frame.h"
#include "fuzz/common/program_rig.h"

namespace {

const std::string& dos_dir() {
  static const std::string dir = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "mp64-config-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The reader reads five bytes; longer files say nothing more, and a shorter
  // one counts as no file (the first-run dialog, which waits for keys).
  if (size < 5 || size > 64) return 0;
  {
    std::ofstream out(std::filesystem::path(dos_dir()) / frame::kConfigName,
                      std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  static const data::IssueData issue;
  fuzz::ProgramRig rig(1, issue, dos_dir());  // the chip is a VESA card whatever the file says
  Program& p = *rig.p;
  frame::run_setup(p);  // with music wanted, the module export finds no MP#64.EXE here
  display::clear_frame(p);
  for (uint8_t bank = 0; bank < 5; ++bank) {
    display::set_bank(p, bank);
    p.m.mem.w8({0xA000, 0xFFFF}, bank);
  }
  display::set_palette_black(p);
  return 0;
}
