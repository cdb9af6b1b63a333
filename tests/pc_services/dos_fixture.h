// SPDX-License-Identifier: MIT
// A standard PC over a fresh DOS folder, with helpers that load the registers
// the way a program does before INT 21h. Console output and the trace are kept.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pc/dos/dos_services.h"
#include "pc/standard_pc.h"
#include "tests/pc_services/temp_dir.h"

namespace testing_support {

class DosFixture : public ::testing::Test {
 protected:
  static constexpr uint16_t kSeg = 0x1000;   // the caller's data segment
  static constexpr uint16_t kName = 0x0100;  // ASCIIZ names
  static constexpr uint16_t kBuf = 0x1000;   // transfer buffer

  void SetUp() override { boot({}); }

  void boot(pc::MachineConfig config) {
    config.dos_dir = dir.path();
    m = pc::make_standard_pc(config);
    m->trace.capture(true);
    m->find<pc::DosServices>()->set_console([this](const uint8_t* b, size_t n) {
      console.append(reinterpret_cast<const char*>(b), n);
    });
  }

  pc::Regs call(uint16_t ax, pc::Regs r = {}) {
    r.ax = ax;
    m->intr(0x21, r);
    return r;
  }
  pc::Regs with_name(uint16_t ax, const std::string& name, uint16_t cx = 0) {
    m->mem.write({kSeg, kName}, name.c_str(), name.size() + 1);
    pc::Regs r;
    r.ds = kSeg;
    r.dx = kName;
    r.cx = cx;
    return call(ax, r);
  }
  pc::Regs read(uint16_t handle, uint16_t n) {
    pc::Regs r;
    r.bx = handle;
    r.cx = n;
    r.ds = kSeg;
    r.dx = kBuf;
    return call(0x3F00, r);
  }
  pc::Regs write(uint16_t handle, const std::string& bytes) {
    m->mem.write({kSeg, kBuf}, bytes.data(), bytes.size());
    pc::Regs r;
    r.bx = handle;
    r.cx = uint16_t(bytes.size());
    r.ds = kSeg;
    r.dx = kBuf;
    return call(0x4000, r);
  }
  pc::Regs seek(uint16_t handle, uint8_t origin, int32_t distance) {
    pc::Regs r;
    r.bx = handle;
    r.cx = uint16_t(uint32_t(distance) >> 16);
    r.dx = uint16_t(distance);
    return call(uint16_t(0x4200 | origin), r);
  }
  std::string buffer(size_t n) {
    std::string s(n, '\0');
    m->mem.read({kSeg, kBuf}, s.data(), n);
    return s;
  }

  TempDir dir;
  std::unique_ptr<pc::Machine> m;
  std::string console;
};

}  // namespace testing_support
