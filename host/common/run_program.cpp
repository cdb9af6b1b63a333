// SPDX-License-Identifier: MIT
#include "host/common/run_program.h"

#include <cstdio>
#include <exception>

#include "pc/power.h"

namespace host {

// Lends the host to the machine while the program runs and maps its end to an exit code, 0 on a
// plain return; the handlers fall through to unhook the host.
int run_program(pc::Machine& m, pc::Host& h, const ProgramRun& program) {
  int code = 0;
  try {
    m.set_host(&h);
    program(m);
  } catch (const pc::ProcessEnd& end) {
    code = end.code;
  } catch (const pc::PowerOff& off) {
    code = off.exit_code;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mp64: stopped: %s\n", e.what());
    code = 1;
  }
  m.set_host(nullptr);
  return code;
}

}  // namespace host
