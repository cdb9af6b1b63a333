// SPDX-License-Identifier: MIT
// Export to files: the two music modules, an article's text and a picture,
// each one stream of the archive decompressed straight into a file of the
// current directory.
#pragma once
#include <cstdint>
#include <string_view>

struct Program;

namespace archive {

inline constexpr char kModule1File[] = "MP#64_1.S3M";
inline constexpr char kModule2File[] = "MP#64_2.S3M";
// CR LF "Decompressing moduls!" CR LF, as one console string.
inline constexpr char kModulesHeading[] = "\r\nDecompressing moduls!\r\n$";

// Writes the module files that are missing, with the heading, one line of dots
// per module, and "Ok." at the end. Its messages go to the DOS console.
void export_modules(Program& p);
// Writes the stream of a kind-1 entry to "MP64CIKK.nnn", nnn the entry number.
void export_article(Program& p, uint16_t entry);
// Writes the stream of a kind-2 entry to "MPPICnnn.PCX".
void export_picture(Program& p, uint16_t entry);

// The export names after the digits of `entry` were put in (as the exports do).
std::string_view article_export_name(Program& p, uint16_t entry);
std::string_view picture_export_name(Program& p, uint16_t entry);

}  // namespace archive
