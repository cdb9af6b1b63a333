// SPDX-License-Identifier: MIT
// The player on the standard stand-in PC with one card (or none): a DOS folder
// of its own, the environment the installation sets (or one the test gives),
// the console captured, and a host that keeps what the card's DAC got.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/program.h"
#include "data/issue_data.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "tools/s3m/s3m_writer.h"

namespace sound_test {

struct AudioCapture : pc::Host {
  std::vector<uint8_t> bytes;
  pc::AudioFormat format;
  bool got_format = false;
  bool realtime() const override { return false; }
  void audio(const pc::AudioFormat& f, const uint8_t* data, size_t n) override {
    if (!got_format) format = f;
    got_format = true;
    if (f == format) bytes.insert(bytes.end(), data, data + n);
  }
  // One channel of what was played, as signed values around 0.
  std::vector<double> channel(int c) const;
};

struct RigOptions {
  pc::CardKind card = pc::CardKind::None;
  // Replaces the installation's environment when set.
  bool own_env = false;
  std::vector<std::pair<std::string, std::string>> env;
  int sb_irq = 5, sb_dma = 1;
  uint16_t sb_port = 0x220, gus_port = 0x240;
};

struct SoundRig {
  explicit SoundRig(RigOptions options);
  ~SoundRig();

  void put_module(const s3m::Module& module, const std::string& name = "MP#64_1.S3M");
  // Any bytes as a module file in the DOS folder.
  void put_bytes(const std::vector<uint8_t>& bytes, const std::string& name = "MP#64_1.S3M");
  void start(const std::string& name = "MP#64_1.S3M");
  void stop();
  // Lets the machine's clock run; the card's interrupts run the player.
  void run_for(pc::Nanos t);
  // The whole vector table, the PIC masks and the PIT's divisors and modes.
  struct MachineSnapshot {
    std::vector<uint8_t> vectors;
    uint8_t master_mask = 0, slave_mask = 0;
    uint32_t pit0 = 0, pit2 = 0;
    uint8_t pit2_mode = 0;
    bool operator==(const MachineSnapshot&) const = default;
  };
  MachineSnapshot snapshot();

  std::string dir;
  std::unique_ptr<pc::Machine> m;
  data::IssueData issue;
  std::unique_ptr<Program> p;
  AudioCapture audio;
  std::string console;
};

// Names parameterised cases by their `name` field.
struct CaseName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& param_info) const {
    return param_info.param.name;
  }
};

// Frequency of the strongest component of a signal between lo and hi Hz
// (a DFT scanned in 0.1 Hz steps around the coarse peak).
double fundamental(const std::vector<double>& signal, double rate, double lo, double hi);

// Frame indices where the signal's level rises sharply after silence.
std::vector<size_t> onsets(const std::vector<double>& signal, size_t window, double threshold);

}  // namespace sound_test
