// SPDX-License-Identifier: MIT
// A procedurally generated corpus shaped like the streams: Hungarian text in code page
// 437, RLE PCX pictures, an S3M-like module with sample data and a 16-colour planar bitmap.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dcl_test {

struct CorpusFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> make_text(uint64_t seed, std::size_t size);
std::vector<uint8_t> make_pcx(uint64_t seed, int width, int height);
std::vector<uint8_t> make_module(uint64_t seed);
std::vector<uint8_t> make_planar_bitmap(uint64_t seed);

// The whole corpus, the same on every run.
std::vector<CorpusFile> make_corpus();

// Deterministic pseudo-random bytes.
std::vector<uint8_t> make_random(uint64_t seed, std::size_t size);

}  // namespace dcl_test
