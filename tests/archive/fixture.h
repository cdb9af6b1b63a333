// SPDX-License-Identifier: MIT
// The small fixture issue: its payloads as the manifest names them, and a
// stand-in PC whose DOS folder holds its MP#64.EXE.
#pragma once
#include <memory>

#include "tests/archive/test_support.h"
#include "tools/pack/issue.h"

namespace archive_test {

// The fixture's payloads, read through the packer's own manifest reader.
const pack::Issue& fixture_issue();

struct FixturePc : TestPc {
  explicit FixturePc(const std::string& command_tail = {});  // MP#64.EXE = junk + archive.bin
  std::unique_ptr<Program> p;
};

}  // namespace archive_test
