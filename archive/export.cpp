// SPDX-License-Identifier: MIT
#include "archive/export.h"

#include "archive/file_sinks.h"
#include "archive/stream.h"
#include "base/dos_calls.h"
#include "base/program.h"

namespace archive {

namespace {

void close_output(Program& p) {
  if (p.archive.output_handle == frame::dos::kFailed) return;
  frame::dos::close(p.m, p.archive.output_handle);
  p.archive.output_handle = frame::dos::kFailed;
}

// The target is created only once the program's file opened: an empty file
// would hide a missing module from the next run's existence test.
StreamSteps::Step create_target(Program& p, std::string_view target) {
  return [&p, target] {
    p.archive.output_handle = frame::dos::create(p.m, target, frame::dos::kArchiveAttribute);
  };
}

bool file_exists(Program& p, std::string_view name) {
  const uint16_t h = frame::dos::open(p.m, name, 0);
  if (h == frame::dos::kFailed) return false;
  frame::dos::close(p.m, h);  // only a test for existence: give the handle back
  return true;
}

void put_digits(char* at, uint16_t entry) {
  at[0] = char('0' + entry / 100 % 10);
  at[1] = char('0' + entry / 10 % 10);
  at[2] = char('0' + entry % 10);
}

void export_module(Program& p, const char* file, char digit, uint32_t block_start) {
  if (!p.archive.modules_heading_shown) {
    frame::dos::print(p.m, kModulesHeading);
    p.archive.modules_heading_shown = true;
  }
  p.archive.output_short = false;
  const int result = read_stream(p, block_start, kDottedFileSink,
                                 {.opened = create_target(p, file), .positioned = [&] {
                                    frame::dos::put_char(p.m, uint8_t(digit));
                                    frame::dos::put_char(p.m, '.');
                                    frame::dos::put_char(p.m, ' ');
                                  }});
  const bool written = p.archive.output_handle != frame::dos::kFailed;
  close_output(p);
  // A module whose stream did not decode whole is taken away again: left in
  // place, the next runs' existence test would keep the broken file for ever.
  if (written && (result != 0 || p.archive.output_short)) frame::dos::remove(p.m, file);
  frame::dos::put_char(p.m, '\r');
  frame::dos::put_char(p.m, '\n');
}

void export_entry(Program& p, std::string_view name, uint16_t entry) {
  const auto& offsets = p.issue.entry_offsets;
  if (entry >= offsets.size()) return;
  // When the program's file does not open, nothing is created or written.
  read_stream(p, offsets[entry], kFileSink, {.opened = create_target(p, name)});
  close_output(p);
}

}  // namespace

std::string_view article_export_name(Program& p, uint16_t entry) {
  put_digits(p.archive.article_name.data() + 9, entry);
  return {p.archive.article_name.data(), 12};
}

std::string_view picture_export_name(Program& p, uint16_t entry) {
  put_digits(p.archive.picture_name.data() + 5, entry);
  return {p.archive.picture_name.data(), 12};
}

void export_modules(Program& p) {
  p.archive.modules_heading_shown = false;
  if (!file_exists(p, kModule1File))
    export_module(p, kModule1File, '1', uint32_t(p.issue.block_table[5]));
  if (!file_exists(p, kModule2File))
    export_module(p, kModule2File, '2', uint32_t(p.issue.block_table[6]));
  frame::dos::put_char(p.m, 'O');
  frame::dos::put_char(p.m, 'k');
  frame::dos::put_char(p.m, '.');
}

void export_article(Program& p, uint16_t entry) {
  export_entry(p, article_export_name(p, entry), entry);
}

void export_picture(Program& p, uint16_t entry) {
  export_entry(p, picture_export_name(p, entry), entry);
}

}  // namespace archive
