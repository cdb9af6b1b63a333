// SPDX-License-Identifier: MIT
#include "pc/dos/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "pc/dos/dos_errors.h"
#include "pc/dos/dos_names.h"

namespace pc {

namespace {

// Files are kept below 2 GB: a write that would pass it writes nothing,
// which DOS reports as a full disk (CF clear, AX = 0).
constexpr uint64_t kMaxFileSize = 0x7FFFFFFF;

uint16_t error_of_errno() {
  switch (errno) {
    case ENOENT: return dos_error::kFileNotFound;
    case EMFILE:
    case ENFILE: return dos_error::kTooManyOpenFiles;
    default: return dos_error::kAccessDenied;
  }
}

}  // namespace

DosFiles::~DosFiles() {
  close_all();
}

DosFiles::File* DosFiles::file(uint16_t handle) {
  if (handle < kFirstHandle || handle >= kHandles || files_[handle].fd < 0) return nullptr;
  return &files_[handle];
}

bool DosFiles::is_open(uint16_t handle) const {
  return handle >= kFirstHandle && handle < kHandles && files_[handle].fd >= 0;
}

int DosFiles::open_count() const {
  int n = 0;
  for (const File& f : files_) n += f.fd >= 0;
  return n;
}

uint16_t DosFiles::place(int fd, uint8_t mode, uint16_t& handle) {
  for (uint16_t h = kFirstHandle; h < kHandles; ++h)
    if (files_[h].fd < 0) {
      files_[h] = {fd, mode, 0};
      handle = h;
      return 0;
    }
  ::close(fd);
  return dos_error::kTooManyOpenFiles;
}

uint16_t DosFiles::open(std::string_view name, uint8_t mode, uint16_t& handle) {
  if ((mode & 7) > 2) return dos_error::kInvalidAccessCode;
  auto dos_name = dos_file_name(name);
  if (!dos_name) return dos_error::kPathNotFound;
  if (open_count() >= kHandles - kFirstHandle) return dos_error::kTooManyOpenFiles;
  auto host = find_host_file(dir_, *dos_name);
  if (!host) return dos_error::kFileNotFound;
  static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  int fd = ::open((dir_ + "/" + *host).c_str(), kFlags[mode & 7] | O_CLOEXEC);
  if (fd < 0) return error_of_errno();
  return place(fd, uint8_t(mode & 7), handle);
}

uint16_t DosFiles::create(std::string_view name, uint16_t& handle) {
  auto dos_name = dos_file_name(name);
  if (!dos_name) return dos_error::kPathNotFound;
  if (open_count() >= kHandles - kFirstHandle) return dos_error::kTooManyOpenFiles;
  // An existing file of that name, in whatever case the host spells it, is emptied.
  std::string host = find_host_file(dir_, *dos_name).value_or(*dos_name);
  int fd = ::open((dir_ + "/" + host).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return error_of_errno() == dos_error::kFileNotFound ? dos_error::kPathNotFound
                                                        : error_of_errno();
  return place(fd, 2, handle);
}

uint16_t DosFiles::remove(std::string_view name) {
  auto dos_name = dos_file_name(name);
  if (!dos_name) return dos_error::kPathNotFound;
  auto host = find_host_file(dir_, *dos_name);
  if (!host) return dos_error::kFileNotFound;
  const std::string path = dir_ + "/" + *host;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return error_of_errno();
  if (!S_ISREG(st.st_mode)) return dos_error::kAccessDenied;
  if (::unlink(path.c_str()) != 0) return error_of_errno();
  return 0;
}

uint16_t DosFiles::close(uint16_t handle) {
  File* f = file(handle);
  if (!f) return dos_error::kInvalidHandle;
  ::close(f->fd);
  *f = File{};
  return 0;
}

void DosFiles::close_all() {
  for (uint16_t h = kFirstHandle; h < kHandles; ++h) close(h);
}

uint16_t DosFiles::read(uint16_t handle, uint8_t* dst, uint16_t n, uint16_t& got) {
  got = 0;
  File* f = file(handle);
  if (!f) return dos_error::kInvalidHandle;
  if (f->mode == 1) return dos_error::kAccessDenied;
  while (got < n) {
    ssize_t r = ::pread(f->fd, dst + got, n - got, off_t(f->position) + got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return dos_error::kAccessDenied;
    if (r == 0) break;
    got = uint16_t(got + r);
  }
  f->position += got;
  return 0;
}

uint16_t DosFiles::write(uint16_t handle, const uint8_t* src, uint16_t n, uint16_t& put) {
  put = 0;
  File* f = file(handle);
  if (!f) return dos_error::kInvalidHandle;
  if (f->mode == 0) return dos_error::kAccessDenied;
  if (n == 0) {
    if (::ftruncate(f->fd, off_t(f->position)) != 0) return dos_error::kAccessDenied;
    return 0;
  }
  if (uint64_t(f->position) + n > kMaxFileSize) return 0;
  while (put < n) {
    ssize_t r = ::pwrite(f->fd, src + put, n - put, off_t(f->position) + put);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;  // a full disk: DOS reports the count written
    put = uint16_t(put + r);
  }
  f->position += put;
  return 0;
}

uint16_t DosFiles::seek(uint16_t handle, uint8_t origin, int32_t distance, uint32_t& position) {
  File* f = file(handle);
  if (!f) return dos_error::kInvalidHandle;
  if (origin > 2) return dos_error::kInvalidFunction;
  int64_t base = 0;
  if (origin == 1) base = f->position;
  if (origin == 2) {
    struct stat st {};
    if (::fstat(f->fd, &st) != 0) return dos_error::kAccessDenied;
    base = st.st_size;
  }
  // DOS keeps a 32-bit pointer: a position before the start wraps, and reads
  // there find nothing.
  f->position = uint32_t(uint64_t(base + distance));
  position = f->position;
  return 0;
}

}  // namespace pc
