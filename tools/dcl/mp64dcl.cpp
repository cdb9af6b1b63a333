// SPDX-License-Identifier: MIT
// mp64dcl: packs a file into a DCL implode stream or unpacks one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dcl/explode.h"
#include "dcl/implode.h"

namespace {

constexpr const char* kUsage =
    "usage: mp64dcl implode IN OUT [--dict 1024|2048|4096] [--ascii]\n"
    "       mp64dcl explode IN OUT\n"
    "       mp64dcl --help | --version\n"
    "\n"
    "implode  packs IN into a DCL implode stream (default: 4096-byte dictionary,\n"
    "         plain literals; --ascii codes the literals for text)\n"
    "explode  unpacks the stream IN; on broken data it names the failure and the\n"
    "         input offset where decoding stopped, and writes what was decoded\n";

// The files of one run, read and written in 64 KB pieces straight through (no stdio buffer in
// between), so that memory does not grow with the file.
struct Files {
  std::FILE* in = nullptr;
  std::FILE* out = nullptr;
  bool read_error = false;
  bool write_error = false;
  std::size_t written = 0;
  std::size_t handed_to_disk = 0;  // output bytes whose write-back has been started
  ~Files() {
    if (in) std::fclose(in);
    if (out) std::fclose(out);
  }
};

std::FILE* open_unbuffered(const char* path, const char* mode) {
  std::FILE* f = std::fopen(path, mode);
  if (f) std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

// A hidden name in OUT's folder, so that the rename stays on one file system.
std::string temporary_beside(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return dir + "." + base + ".mp64dcl-" + std::to_string(::getpid());
}

// Starts the disk writes of every full 8 MB written so far without waiting for them, so that
// the closing fsync finds little left to do: the device works while the decoder does. Only a
// hint: a pipe or device refuses it, and the fsync still decides.
void start_write_back(Files& files) {
#ifdef SYNC_FILE_RANGE_WRITE
  constexpr std::size_t kStep = std::size_t(8) << 20;
  if (files.written - files.handed_to_disk < kStep) return;
  const std::size_t length = (files.written - files.handed_to_disk) / kStep * kStep;
  ::sync_file_range(fileno(files.out), off_t(files.handed_to_disk), off_t(length),
                    SYNC_FILE_RANGE_WRITE);
  files.handed_to_disk += length;
#else
  (void)files;
#endif
}

std::size_t read_some(uint8_t* buffer, std::size_t size, Files& files) {
  const std::size_t n = std::fread(buffer, 1, size, files.in);
  if (n < size && std::ferror(files.in)) files.read_error = true;
  return n;
}

bool write_some(const uint8_t* data, std::size_t size, Files& files) {
  if (files.write_error) return false;
  if (size && std::fwrite(data, 1, size, files.out) != size) files.write_error = true;
  if (!files.write_error) files.written += size;
  start_write_back(files);
  return !files.write_error;
}

// Writes the decoder's output on a thread of its own, so that copying it into the file (as
// long as a quarter of the decode) runs beside the decoder: a ring of kSlots buffers of 64 KB,
// and the decoder waits only when all of them are full. Only this thread touches `files`'
// output side until finish() returns.
class BackgroundWriter {
 public:
  static constexpr std::size_t kSlots = 4;
  static constexpr std::size_t kSlotBytes = dcl::kStreamWrite;

  explicit BackgroundWriter(Files& files) : files_(files) {
    for (auto& slot : slots_) slot.resize(kSlotBytes);
    worker_ = std::thread([this] { run(); });
  }
  ~BackgroundWriter() { finish(); }

  // Copies the data into the ring; what a failed write leaves unwritten is dropped.
  void put(const uint8_t* data, std::size_t size) {
    while (size > 0) {
      const std::size_t n = std::min(size, kSlotBytes);
      std::size_t slot;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return filled_ < kSlots || failed_; });
        if (failed_) return;
        slot = (first_ + filled_) % kSlots;
      }
      std::memcpy(slots_[slot].data(), data, n);  // a free slot: the thread does not read it
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        sizes_[slot] = n;
        ++filled_;
      }
      changed_.notify_all();
      data += n;
      size -= n;
    }
  }

  // Writes what is left and stops the thread; errno is the failed write's, if one failed.
  void finish() {
    if (!worker_.joinable()) return;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    worker_.join();
    if (failed_) errno = error_;
  }

 private:
  void run() {
    for (;;) {
      std::size_t slot;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return filled_ > 0 || done_; });
        if (filled_ == 0) return;
        slot = first_;
      }
      const bool ok = write_some(slots_[slot].data(), sizes_[slot], files_);
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!ok && !failed_) {
          failed_ = true;
          error_ = errno;
        }
        first_ = (first_ + 1) % kSlots;
        --filled_;
      }
      changed_.notify_all();
    }
  }

  Files& files_;
  std::array<std::vector<uint8_t>, kSlots> slots_;
  std::array<std::size_t, kSlots> sizes_{};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t first_ = 0;   // the oldest filled slot
  std::size_t filled_ = 0;  // slots waiting to be written
  bool done_ = false;
  bool failed_ = false;
  int error_ = 0;
  std::thread worker_;
};

struct ExplodeRun {
  Files& files;
  BackgroundWriter& writer;
};

std::size_t explode_run_read(uint8_t* buffer, std::size_t size, void* ctx) {
  return read_some(buffer, size, static_cast<ExplodeRun*>(ctx)->files);
}

void explode_write(const uint8_t* data, std::size_t size, void* ctx) {
  static_cast<ExplodeRun*>(ctx)->writer.put(data, size);
}

long implode_read(uint8_t* buffer, std::size_t size, void* ctx) {
  auto& files = *static_cast<Files*>(ctx);
  const std::size_t n = read_some(buffer, size, files);
  return files.read_error ? -1 : static_cast<long>(n);
}

bool implode_write(const uint8_t* data, std::size_t size, void* ctx) {
  return write_some(data, size, *static_cast<Files*>(ctx));
}

int fail(const std::string& message) {
  std::fprintf(stderr, "mp64dcl: %s\n", message.c_str());
  return 1;
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "mp64dcl: %s\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage_error("no command given");
  if (args[0] == "--help" || args[0] == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args[0] == "--version") {
    std::printf("mp64dcl %s\n", MP64_VERSION);
    return 0;
  }
  const std::string& command = args[0];
  if (command != "implode" && command != "explode")
    return usage_error("unknown command " + command);

  dcl::ImplodeOptions options;
  std::vector<std::string> files;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (command == "implode" && args[i] == "--ascii") {
      options.literal_coding = 1;
    } else if (command == "implode" && args[i] == "--dict") {
      if (++i == args.size()) return usage_error("--dict needs a size");
      if (args[i] == "1024" || args[i] == "2048" || args[i] == "4096") {
        options.dict_bytes = static_cast<unsigned>(std::stoul(args[i]));
      } else {
        return usage_error("dictionary size must be 1024, 2048 or 4096, not " + args[i]);
      }
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return usage_error("unknown option " + args[i]);
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2) return usage_error(command + " needs IN and OUT");

  Files io;
  io.in = open_unbuffered(files[0].c_str(), "rb");
  if (!io.in) return fail("cannot read " + files[0] + ": " + std::strerror(errno));
  // Writing streams as it reads: OUT must not be IN, which opening it would empty first.
  struct stat in_stat {
  }, out_stat{};
  if (::fstat(fileno(io.in), &in_stat) == 0 && ::stat(files[1].c_str(), &out_stat) == 0 &&
      in_stat.st_dev == out_stat.st_dev && in_stat.st_ino == out_stat.st_ino) {
    return fail(files[1] + " is the input file; name another output");
  }
  // A regular OUT is written to a temporary beside it, which takes OUT's name
  // when the run ends without a read or write error: a failed write leaves the
  // previous file. A device or pipe is written as it is.
  const bool direct = ::stat(files[1].c_str(), &out_stat) == 0 && !S_ISREG(out_stat.st_mode);
  const std::string target = direct ? files[1] : temporary_beside(files[1]);
  io.out = open_unbuffered(target.c_str(), "wb");
  if (!io.out) return fail("cannot write " + files[1] + ": " + std::strerror(errno));
  auto drop_temporary = [&] {
    if (direct) return;
    const int saved = errno;
    std::remove(target.c_str());
    errno = saved;
  };
  int status = 0;
  if (command == "implode") {
    dcl::implode_stream(implode_read, implode_write, &io, options);
  } else {
    std::size_t offset = 0;
    BackgroundWriter writer(io);
    ExplodeRun run{io, writer};
    const int result = dcl::explode_stream(explode_run_read, explode_write, &run, &offset);
    writer.finish();
    if (result != dcl::kExplodeOk && !io.read_error && !io.write_error) {
      std::fprintf(stderr,
                   "mp64dcl: %s: explode failed with code %d (%s) at input offset %zu"
                   " after %zu output bytes\n",
                   files[0].c_str(), result, dcl::explode_result_name(result), offset, io.written);
      status = 1;
    }
  }
  if (io.read_error) {
    const int saved = errno;
    std::fclose(io.out);
    io.out = nullptr;
    errno = saved;
    drop_temporary();
    return fail("cannot read " + files[0] + ": " + std::strerror(errno));
  }
  const bool synced = direct || ::fsync(fileno(io.out)) == 0;
  const int close_error = std::fclose(io.out);
  io.out = nullptr;
  if (io.write_error || !synced || close_error != 0) {
    drop_temporary();
    return fail("cannot write " + files[1] + ": " + std::strerror(errno));
  }
  if (!direct && std::rename(target.c_str(), files[1].c_str()) != 0) {
    drop_temporary();
    return fail("cannot write " + files[1] + ": " + std::strerror(errno));
  }
  return status;
}
