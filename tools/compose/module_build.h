// SPDX-License-Identifier: MIT
// A parsed Song made into an S3M module: samples built, channels given their
// setting bytes, start pans written as X effects into the first row played.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/compose/song.h"
#include "tools/s3m/s3m_writer.h"

namespace compose {

s3m::Module build_module(const Song& song, const std::string& base_dir);

// Notation text to S3M bytes: parse_song, build_module, write_s3m. `file`
// names the source in messages; WAV files are looked for beside it.
std::vector<uint8_t> compose_s3m(const std::string& text, const std::string& file);

}  // namespace compose
