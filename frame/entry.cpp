// SPDX-License-Identifier: MIT
#include "frame/entry.h"

#include "frame/dos_calls.h"

namespace frame {

void program_entry(Program& p) { dos::exit(p.m, 0); }

}  // namespace frame
