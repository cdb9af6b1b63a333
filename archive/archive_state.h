// SPDX-License-Identifier: MIT
// The archive's program-wide variables: the two file handles, the article text
// buffer with its page index, the text sink's position and the export names.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "base/dos_calls.h"

namespace archive {

// 64 KB: an article's text and the NUL after it.
constexpr uint32_t kTextBufferSize = 0x10000;
// The longest text that fits with its NUL.
constexpr uint32_t kMaxArticleBytes = kTextBufferSize - 1;
constexpr std::size_t kPageStarts = 100;
constexpr uint32_t kLinesPerPage = 20;

struct TextSinkState {
  uint16_t write_position = 0;  // offset in TextBuffer of the next byte
  // Bytes received, plus 1 for the NUL once loaded. Wider than 16 bits so a
  // full buffer's total does not wrap to 0.
  uint32_t byte_total = 0;
  bool cut = false;  // the stream brought more than the buffer holds
};

struct ArchiveState {
  // frame::dos::kFailed when no file is open.
  uint16_t input_handle = frame::dos::kFailed;   // the program's own file while a stream is read
  uint16_t output_handle = frame::dos::kFailed;  // the file an export writes
  bool output_short = false;                     // a write of the export came back short

  std::array<uint8_t, kTextBufferSize> text_buffer{};  // TextBuffer
  TextSinkState text_sink;
  std::array<uint16_t, kPageStarts> page_starts{};  // PageStartTable
  bool pages_cut = false;                           // the text had more pages than the table holds

  bool modules_heading_shown = false;  // export_modules' message flag
  // The export names; their three digit positions are overwritten per export.
  std::array<char, 13> article_name{"MP64CIKK.000"};
  std::array<char, 13> picture_name{"MPPIC000.PCX"};
};

}  // namespace archive
