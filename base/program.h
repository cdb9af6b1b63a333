// SPDX-License-Identifier: MIT
// One running program: the machine it runs on, the issue's built-in data and
// the program-wide variables of every subsystem. A test starts a fresh one.
#pragma once
#include "archive/archive_state.h"
#include "data/issue_data.h"
#include "display/display_state.h"
#include "frame/frame_state.h"
#include "music/player_state.h"
#include "pc/machine.h"
#include "reader/reader_state.h"

struct Program {
  Program(pc::Machine& machine, const data::IssueData& issue_data)
      : m(machine), issue(issue_data) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pc::Machine& m;
  const data::IssueData& issue;

  frame::FrameState frame;
  archive::ArchiveState archive;
  display::DisplayState display;
  reader::ReaderState reader;
  music::MusicState music;
};
