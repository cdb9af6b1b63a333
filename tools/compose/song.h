// SPDX-License-Identifier: MIT
// A song as the notation describes it, before it becomes S3M bytes: header
// values, channels, instrument descriptions, named patterns and the order list.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/compose/compose_error.h"

namespace compose {

constexpr int kMaxChannels = 16;  // the stereo cards pair voices for the first 16 only
constexpr int kRows = 64;

struct ChannelSpec {
  bool right = false;      // the setting byte's side (0-7 left, 8-15 right)
  std::optional<int> pan;  // 0-15: an X effect at the song's first row
  SourcePos at;
};

// One "key=value" of an instrument line.
struct Param {
  std::string key;
  std::string value;
  SourcePos at;  // of the value
};

struct InstrumentSpec {
  int number = 0;  // 1-based
  std::string name;
  std::string kind;  // wave, pad, pluck, drum, wav, silence
  std::vector<Param> params;
  SourcePos at;
};

// One cell as written; every field may be absent.
struct CellSpec {
  std::optional<uint8_t> note;        // S3M note byte, 254 note off
  std::optional<uint8_t> instrument;  // 1-99
  std::optional<uint8_t> volume;      // 0-64
  std::optional<uint8_t> effect;      // 1-26
  uint8_t info = 0;
  SourcePos at;  // where the cell was written
  bool empty() const { return !note && !instrument && !volume && !effect; }
};

struct PatternSpec {
  std::string name;
  // cells[row][channel], kRows rows of the song's channel count.
  std::vector<std::vector<CellSpec>> cells;
  SourcePos at;
};

struct Song {
  std::string title;
  int speed = 6;
  int tempo = 125;
  int global_volume = 64;
  int master_volume = 48;
  int channel_count = 0;
  std::vector<ChannelSpec> channels;        // channel_count of them
  std::vector<InstrumentSpec> instruments;  // by number, 1 to n
  std::vector<PatternSpec> patterns;        // in the order they were written
  std::map<std::string, int> pattern_index;
  std::vector<int> orders;  // pattern indices
  SourcePos order_at;       // the first order line
  std::string file;         // the source file's name, for messages
};

}  // namespace compose
