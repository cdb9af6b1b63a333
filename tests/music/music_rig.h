// SPDX-License-Identifier: MIT
// A program with only the player in use: a bare machine, the module put in
// place as a finished file read would, and the player driven tick by tick on
// its own clock (no card).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/program.h"
#include "data/issue_data.h"
#include "pc/machine.h"
#include "tools/s3m/s3m_writer.h"

namespace music::testing {

struct MusicRig {
  MusicRig();

  // player_init, the voice pairing, the module bytes, player_start: the first
  // tick (row 0) has run when this returns.
  void start(const std::vector<uint8_t>& bytes, bool stereo = false);
  void start(const s3m::Module& module, bool stereo = false) {
    start(s3m::write_s3m(module), stereo);
  }
  // n more ticks (player_service calls).
  void ticks(int n);
  // Ticks until the next row has been read (at most `limit` ticks).
  void next_row(int limit = 1000);

  PlayerState& player() { return p->music.player; }
  VoiceState& voice(int i) { return p->music.voices[i]; }
  int volume(int i) { return p->music.voices[i].volume >> 8; }

  pc::Machine m;
  data::IssueData issue;
  std::unique_ptr<Program> p;
  std::vector<RowEvent> rows;  // every row read, in order
};

// The same program on the standard stand-in PC, with a DOS folder of its own
// (a fresh temporary directory) and the DOS console captured.
struct DosRig {
  DosRig();
  ~DosRig();
  void put_file(const std::string& name, const std::vector<uint8_t>& bytes);

  std::string dir;
  std::unique_ptr<pc::Machine> m;
  data::IssueData issue;
  std::unique_ptr<Program> p;
  std::string console;
  std::vector<RowEvent> rows;
};

// One channel, one 6,400-byte unlooped sample (instrument 1), speed 6, tempo
// 125, pattern 0 empty, orders {0}.
s3m::Module one_channel_module();

// The cell list of pattern 0 (for adding cells to one_channel_module()).
inline std::vector<s3m::Cell>& cells(s3m::Module& m) {
  return m.patterns[0].cells;
}

// Names parameterised cases by their `name` field.
struct CaseName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& param_info) const {
    return param_info.param.name;
  }
};

}  // namespace music::testing
