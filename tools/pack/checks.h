// SPDX-License-Identifier: MIT
// The invariants the reader relies on, checked before anything is packed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/program_memory.h"
#include "tools/pack/issue.h"

namespace pack {

inline constexpr std::size_t kContentsLineBytes = 31;  // then CR LF
inline constexpr std::size_t kColumnLines = 20;
inline constexpr std::size_t kMaxColumns = 98;              // even, and at most 99
inline constexpr uint32_t kMaxEntryNumber = 999;            // export names hold three digits
inline constexpr std::size_t kMaxArticleBytes = 65535;      // TextBuffer and its NUL
inline constexpr std::size_t kMaxArticleLineBreaks = 1999;  // 100 pages
inline constexpr std::size_t kMaxCels = 64;
inline constexpr std::size_t kCelHeaderBytes = 800;
inline constexpr std::size_t kBackdropBytes = 153600;  // four planes of 640 x 480 / 8
inline constexpr std::size_t kMaxModuleBytes = frame::memory::kModuleBytes;
inline constexpr char kMainPaletteTable[] = "main_palette";
inline constexpr std::size_t kMainPaletteBytes = 768;

// The contents text without its NUL, split into 31-byte lines. Problems when
// it is not made of such lines.
std::vector<std::string> contents_lines(const Payload& contents, std::vector<Problem>& problems);

// Every check; problems (and warnings) are appended. The issue may be packed
// when no problem that is not a warning was added.
void check_issue(const Issue& issue, std::vector<Problem>& problems);

bool has_errors(const std::vector<Problem>& problems);

// The 12-byte CelDirectory name of a manifest CEL name ("BOB" or "BOB.CEL"):
// the base name padded with blanks to 8, then ".CEL". Empty when it is not a
// valid upper-case 8.3 base name.
std::string cel_directory_name(const std::string& name);

}  // namespace pack
