// SPDX-License-Identifier: MIT
#include "host/headless/wav_writer.h"

namespace host {

namespace {

// The largest data chunk a RIFF file's 32-bit sizes can describe.
constexpr uint32_t kMaxData = 0xFFFFFFFFu - 36;

void put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}

}  // namespace

bool WavWriter::open(const std::string& path) {
  close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  write_header();  // a valid, empty file until samples come
  return true;
}

void WavWriter::write_header() {
  pc::AudioFormat f = format_.value_or(pc::AudioFormat{});
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  put32(h + 4, 36 + data_bytes_);
  put32(h + 16, 16);
  put16(h + 20, 1);  // PCM
  put16(h + 22, uint32_t(f.channels));
  put32(h + 24, uint32_t(f.rate));
  put32(h + 28, uint32_t(f.rate * f.channels * f.bits / 8));
  put16(h + 32, uint32_t(f.channels * f.bits / 8));
  put16(h + 34, uint32_t(f.bits));
  h[36] = 'd';
  h[37] = 'a';
  h[38] = 't';
  h[39] = 'a';
  put32(h + 40, data_bytes_);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, file_);
  std::fseek(file_, 0, SEEK_END);
}

void WavWriter::write(const pc::AudioFormat& format, const uint8_t* data, size_t bytes) {
  if (!file_) return;
  if (!format_) format_ = format;
  if (!(format == *format_) || bytes > kMaxData - data_bytes_) {
    dropped_ += bytes;
    return;
  }
  std::fwrite(data, 1, bytes, file_);
  data_bytes_ += uint32_t(bytes);
}

void WavWriter::close() {
  if (!file_) return;
  write_header();
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace host
