// SPDX-License-Identifier: MIT
// The reader executable: the host runs the program of the issue linked in.
#include "base/program.h"
#include "data/issue_data.h"
#include "frame/entry.h"
#include "host/common/run_reader.h"

int main(int argc, char** argv) {
  return host::run_reader(argc, argv, [](pc::Machine& m) {
    Program p(m, data::linked_issue());
    frame::program_entry(p);
  });
}
