// SPDX-License-Identifier: MIT
#include "tools/compose/module_build.h"

#include <filesystem>

#include "tools/compose/instrument_build.h"
#include "tools/compose/parse_song.h"

namespace compose {

namespace {

// Left channels take the setting bytes 0-7 and right ones 8-15, in turn.
std::array<uint8_t, 32> channel_settings(const Song& song) {
  std::array<uint8_t, 32> out;
  // The array starts without defined values, and the loop below sets just the song's own channels.
  out.fill(s3m::kChannelUnused);
  int left = 0, right = 0;
  for (int c = 0; c < song.channel_count; ++c) {
    const ChannelSpec& ch = song.channels[size_t(c)];
    if (ch.right ? right >= 8 : left >= 8)
      throw ComposeError(
          ch.at.line ? ch.at : SourcePos{song.file, 0, 0},
          std::string("more than 8 channels on the ") + (ch.right ? "right" : "left"));
    // Each side has its own counter, so left, right, left, right gives 0, 8, 1, 9.
    out[size_t(c)] = uint8_t(ch.right ? 8 + right++ : left++);
  }
  return out;
}

// Turns the full grid of rows and channels into a list of the cells that hold something, ordered
// by row and then by channel, with at most one entry for each place.
s3m::Pattern pattern_cells(const Song& song, const PatternSpec& p) {
  s3m::Pattern out;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < song.channel_count; ++c) {
      const CellSpec& in = p.cells[size_t(r)][size_t(c)];
      if (in.empty()) continue;
      // Numbers start at 1, so the highest valid one equals the count. The test has to wait until
      // the whole song is read, because an instrument line may come after the patterns that use
      // it.
      if (in.instrument && *in.instrument > song.instruments.size())
        throw ComposeError(in.at, "instrument " + std::to_string(*in.instrument) +
                                      " is not defined (the song has " +
                                      std::to_string(song.instruments.size()) + ")");
      s3m::Cell cell;
      cell.row = uint8_t(r);
      cell.channel = uint8_t(c);
      cell.note = in.note.value_or(s3m::kNoNote);
      cell.instrument = in.instrument.value_or(s3m::kNoInstrument);
      cell.volume = in.volume.value_or(s3m::kNoVolume);
      cell.effect = in.effect.value_or(s3m::kNoEffect);
      cell.info = in.info;
      out.cells.push_back(cell);
    }
  return out;
}

}  // namespace

// Needs a song with at least one order entry, which parse_song ensures; the start pans go into the
// first pattern played. The patterns are therefore converted before the pans are written.
s3m::Module build_module(const Song& song, const std::string& base_dir) {
  s3m::Module m;
  m.title = song.title;
  m.global_volume = uint8_t(song.global_volume);
  m.speed = uint8_t(song.speed);
  m.tempo = uint8_t(song.tempo);
  // The notation limits the master volume to 127, which leaves bit 7 free for the flag: 127
  // becomes 0xFF.
  m.master_volume = uint8_t(0x80 | song.master_volume);  // bit 7: a stereo module
  m.channels = channel_settings(song);
  // Samples keep the order of the instrument numbers, so number N in a cell refers to entry N - 1.
  for (const InstrumentSpec& in : song.instruments)
    m.instruments.push_back(make_sample(in, base_dir));
  for (const PatternSpec& p : song.patterns) m.patterns.push_back(pattern_cells(song, p));

  // Start pans: X in row 0 of the first pattern played.
  s3m::Pattern& first = m.patterns[size_t(song.orders.front())];
  for (int c = 0; c < song.channel_count; ++c) {
    const ChannelSpec& ch = song.channels[size_t(c)];
    if (!ch.pan) continue;
    s3m::Cell* cell = nullptr;
    for (s3m::Cell& x : first.cells)
      if (x.row == 0 && x.channel == c) cell = &x;
    // pattern_cells left out empty cells, so there may be none here to hold the effect. The new
    // one goes to the end of the list, and the pointer is taken after push_back because that may
    // move the cells.
    if (!cell) {
      first.cells.push_back({.row = 0, .channel = uint8_t(c)});
      cell = &first.cells.back();
    }
    // A cell has room for one effect, so a pan cannot share it with one written in the pattern.
    if (cell->effect != s3m::kNoEffect)
      throw ComposeError(ch.at, "the start pan needs row 0 of pattern '" +
                                    song.patterns[size_t(song.orders.front())].name +
                                    "' free of effects in channel " + std::to_string(c + 1));
    cell->effect = s3m::effect('X');
    // Spreads the pan settings 0-15 evenly over 8-128: 0 gives 8, 7 gives 64 and 15 gives 128.
    cell->info = uint8_t((*ch.pan + 1) * 8);
  }

  for (int o : song.orders) m.orders.push_back(uint8_t(o));
  m.orders.push_back(s3m::kOrderEnd);
  // Three orders and the end mark make four, which is even already; four orders make five and get
  // a second mark.
  if (m.orders.size() & 1)
    m.orders.push_back(s3m::kOrderEnd);  // an even count, as trackers keep it
  return m;
}

// A bare file name has no parent path, so its WAV files are looked for in the current directory.
std::vector<uint8_t> compose_s3m(const std::string& text, const std::string& file) {
  const Song song = parse_song(text, file);
  const std::string dir = std::filesystem::path(file).parent_path().string();
  return s3m::write_s3m(build_module(song, dir.empty() ? "." : dir));
}

}  // namespace compose
