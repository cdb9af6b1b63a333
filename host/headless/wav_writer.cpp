// SPDX-License-Identifier: MIT
#include "host/headless/wav_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace host {

namespace {

// The largest data chunk a RIFF file's 32-bit sizes can describe.
constexpr uint32_t kMaxData = 0xFFFFFFFFu - 36;

// Stores the low byte first whatever the host's byte order, as WAV fields need.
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
  // Opening again drops a file that was not closed, along with its temporary.
  discard();
  error_.clear();
  path_ = path;
  struct stat st {};
  // An existing path that is no regular file is opened directly. temp_ stays empty, which later
  // tells close and discard that there is nothing to rename or remove.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    file_ = std::fopen(path.c_str(), "wb");
  } else {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The temporary sits in the target's own folder so that rename stays within one file system.
    // For "out/a.wav" and process 123 it is "out/.a.wav.mp64-123".
    temp_ = folder + "/." + name + ".mp64-" + std::to_string(long(::getpid()));
    const int fd =
        ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    file_ = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    // A failed fdopen leaves the descriptor open, so it is closed here.
    if (fd >= 0 && !file_) ::close(fd);
  }
  if (!file_) {
    // The message is built before unlink, which could change errno.
    error_ = "cannot write " + path + ": " + std::strerror(errno);
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  format_.reset();
  data_bytes_ = 0;
  silence_until_ = 0;
  write_header();  // a valid, empty file until samples come
  return error_.empty();
}

void WavWriter::fail(const char* what) {
  // Keeps the first failure; later ones are often just its consequences.
  if (error_.empty()) error_ = std::string(what) + " " + path_ + ": " + std::strerror(errno);
}

// Runs at open with a data size of zero and again at close with the final one, each time at the
// start of the file.
void WavWriter::write_header() {
  pc::AudioFormat f = format_.value_or(pc::AudioFormat{});
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, so 100 data bytes give 136.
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
  // A pipe cannot go back: its header keeps the sizes of the start.
  if (std::fseek(file_, 0, SEEK_SET) != 0 && data_bytes_ > 0) return;
  if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) fail("cannot write");
  std::fseek(file_, 0, SEEK_END);
}

void WavWriter::write(const pc::AudioFormat& format, const uint8_t* data, size_t bytes) {
  if (!file_) return;
  if (!format_) format_ = format;
  // data_bytes_ never passes kMaxData, so the subtraction can't wrap. A block that doesn't fit is
  // dropped whole, not cut.
  if (!(format == *format_) || bytes > kMaxData - data_bytes_) {
    dropped_ += bytes;
    return;
  }
  if (std::fwrite(data, 1, bytes, file_) != bytes) fail("cannot write");
  data_bytes_ += uint32_t(bytes);
}

// Needs format_ to be set, as do time_of and write_silence.
uint64_t WavWriter::frames_written() const {
  const uint32_t frame = uint32_t(format_->channels * format_->bits / 8);
  return frame ? data_bytes_ / frame : 0;
}

pc::Nanos WavWriter::time_of(uint64_t frames) const {
  const uint64_t rate = uint64_t(std::max(format_->rate, 1));
  // Whole seconds and the remainder are converted apart to keep the product small: 33075 frames at
  // 22050 Hz are 1 s plus 11025 / 22050 s, 1.5 s.
  return frames / rate * pc::kSecond + frames % rate * pc::kSecond / rate;
}

void WavWriter::write_silence(uint64_t frames) {
  const uint32_t frame = uint32_t(format_->channels * format_->bits / 8);
  // 8-bit samples are unsigned with their middle at 0x80; 16-bit ones are signed around 0.
  const uint8_t value = format_->bits == 8 ? 0x80 : 0x00;
  uint8_t block[4096];
  std::memset(block, value, sizeof block);
  uint64_t bytes = std::min<uint64_t>(frames * frame, kMaxData - data_bytes_);
  while (bytes > 0) {
    // Each piece is a whole number of frames. A frame size of 0 makes `bytes` 0, so the loop and
    // its division are not reached.
    const size_t n = size_t(std::min<uint64_t>(bytes, sizeof block - sizeof block % frame));
    if (std::fwrite(block, 1, n, file_) != n) fail("cannot write");
    data_bytes_ += uint32_t(n);
    bytes -= n;
  }
}

void WavWriter::pad_to(pc::Nanos t) {
  if (!file_) return;
  if (!format_) {
    // Without a format, time can't be turned into bytes, so the latest time is kept for write_at
    // or close.
    silence_until_ = std::max(silence_until_, t);
    return;
  }
  const uint64_t rate = uint64_t(std::max(format_->rate, 1));
  const uint64_t want = t / pc::kSecond * rate + t % pc::kSecond * rate / pc::kSecond;
  const uint64_t have = frames_written();
  if (want > have) write_silence(want - have);
}

void WavWriter::write_at(const pc::AudioFormat& format, const uint8_t* data, size_t bytes,
                         pc::Nanos end) {
  if (!file_) return;
  if (!format_) {
    format_ = format;
    if (silence_until_ > 0) pad_to(silence_until_);
  }
  // Samples in another format get no padding; write counts them as dropped.
  if (format == *format_) {
    const uint32_t frame = uint32_t(std::max(format.channels * format.bits / 8, 1));
    const pc::Nanos length = time_of(bytes / frame);
    const pc::Nanos start = end > length ? end - length : 0;
    // With 85 ms written, a 10 ms block ending at 100 ms starts at 90 ms, past 85 + 1, so 5 ms of
    // silence go in first. Smaller gaps are left alone.
    if (start > time_of(frames_written()) + kGapTolerance) pad_to(start);
  }
  write(format, data, bytes);
}

bool WavWriter::close() {
  if (!file_) return error_.empty();
  // A run that asked for silence but brought no samples still gets its full length.
  if (!format_ && silence_until_ > 0) {
    format_ = pc::AudioFormat{};
    pad_to(silence_until_);
  }
  write_header();
  if (std::fflush(file_) != 0 || std::ferror(file_)) fail("cannot write");
  // The data reaches the disk before the rename, so the final name doesn't appear ahead of its
  // contents.
  if (!temp_.empty() && ::fsync(fileno(file_)) != 0) fail("cannot write");
  if (std::fclose(file_) != 0) fail("cannot close");
  file_ = nullptr;
  if (!temp_.empty()) {
    // The rename replaces an older file at the path; after any failure only the temporary is
    // removed and the older file stays.
    if (error_.empty() && ::rename(temp_.c_str(), path_.c_str()) != 0) fail("cannot rename to");
    if (!error_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
  }
  return error_.empty();
}

void WavWriter::discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace host
