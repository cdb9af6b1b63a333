// SPDX-License-Identifier: MIT
// The reader in a web page: the page (page.js) has put the issue's
// "MP#64.EXE" and the files kept from earlier visits into the DOS folder
// /dos; the words after "?" in the page's address are the command line, as
// for the reader executable.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "base/program.h"
#include "data/issue_data.h"
#include "frame/entry.h"
#include "host/common/options.h"
#include "host/common/run_program.h"
#include "host/web/browser_page.h"
#include "host/web/reader_view.h"
#include "host/web/web_host.h"
#include "pc/power.h"
#include "pc/standard_pc.h"

namespace {
constexpr const char* kDosDir = "/dos";
constexpr int kExitUsage = 2;
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  auto opts = host::parse_options(args, kDosDir, error);
  if (!opts) {
    std::fprintf(stderr, "mp64: %s\n", error.c_str());
    host::web::page::ended(kExitUsage);
    return kExitUsage;
  }
  auto m = pc::make_standard_pc(opts->machine);
  host::web::WebHost web(opts->machine.dos_dir);
  const int code = host::run_program(*m, web, [](pc::Machine& machine) {
    Program p(machine, data::linked_issue());
    host::web::watch_reader(&p.reader);
    struct Unwatch {
      ~Unwatch() { host::web::watch_reader(nullptr); }
    } unwatch;
    frame::program_entry(p);
  });
  web.save_files();
  web.show_last_screen(*m);
  std::fflush(stdout);
  host::web::page::ended(code);
  return code;
}
