// SPDX-License-Identifier: MIT
// The reader executable: the host runs the program of the issue linked in,
// or writes that issue out (--unpack, --edition).
#include "base/program.h"
#include "data/issue_data.h"
#include "frame/entry.h"
#include "host/common/options.h"
#include "host/common/run_reader.h"
#include "tools/unpack/issue_out.h"

int main(int argc, char** argv) {
  return host::run_reader(
      argc, argv,
      [](pc::Machine& m) {
        Program p(m, data::linked_issue());
        frame::program_entry(p);
      },
      [](const host::HostOptions& o, const std::string& archive_file) {
        const bool unpack = !o.unpack_dir.empty();
        return issue_out::run({unpack ? issue_out::Product::KitFolder : issue_out::Product::Edition,
                               unpack ? o.unpack_dir : o.edition_dir, archive_file, o.unlocked},
                              data::linked_issue());
      });
}
