// SPDX-License-Identifier: MIT
#include "pc/dos/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
  discard_all();
}

DosFiles::File* DosFiles::file(uint16_t handle) {
  if (handle < kFirstHandle || handle >= kHandles || files_[handle].fd < 0) return nullptr;
  return &files_[handle];
}

DosFiles::File* DosFiles::pending(const std::string& dos_name) {
  for (File& f : files_)
    if (f.fd >= 0 && !f.temp.empty() && f.dos_name == dos_name) return &f;
  return nullptr;
}

bool DosFiles::is_open(uint16_t handle) const {
  return handle >= kFirstHandle && handle < kHandles && files_[handle].fd >= 0;
}

int DosFiles::open_count() const {
  int n = 0;
  for (const File& f : files_) n += f.fd >= 0;
  return n;
}

uint16_t DosFiles::place(File f, uint16_t& handle) {
  for (uint16_t h = kFirstHandle; h < kHandles; ++h)
    if (files_[h].fd < 0) {
      files_[h] = std::move(f);
      handle = h;
      return 0;
    }
  drop(f);
  return dos_error::kTooManyOpenFiles;
}

// A link could lead anywhere outside the folder: refused as access denied,
// said once a name on the host's standard error.
uint16_t DosFiles::refuse_link(const std::string& dos_name, const char* what) {
  bool said = false;
  for (const std::string& n : refused_) said = said || n == dos_name;
  if (!said) {
    refused_.push_back(dos_name);
    std::fprintf(stderr,
                 "mp64: refused to %s %s in the DOS folder %s: it is a symbolic link, and no "
                 "file outside the folder is touched\n",
                 what, dos_name.c_str(), dir_.c_str());
  }
  return dos_error::kAccessDenied;
}

uint16_t DosFiles::open(std::string_view name, uint8_t mode, uint16_t& handle) {
  if ((mode & 7) > 2) return dos_error::kInvalidAccessCode;
  mode &= 7;
  auto dos_name = dos_file_name(name);
  if (!dos_name) return dos_error::kPathNotFound;
  if (open_count() >= kHandles - kFirstHandle) return dos_error::kTooManyOpenFiles;
  static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  const bool program = !program_name_.empty() && *dos_name == program_name_;
  std::string path;
  int follow = O_NOFOLLOW;
  if (File* p = pending(*dos_name)) {
    path = dir_ + "/" + p->temp;  // created and still open: DOS shows it already
  } else if (auto entry = find_host_entry(dir_, *dos_name)) {
    if (entry->kind == HostEntryKind::Other) return dos_error::kFileNotFound;
    if (entry->kind == HostEntryKind::Link) {
      // The installed layout's link to the reader is read, never written.
      if (!program || mode != 0) return refuse_link(*dos_name, "open");
      follow = 0;
    }
    path = dir_ + "/" + entry->name;
  } else if (program && !program_file_.empty()) {
    // No file of the program's name: it is the running reader itself, read-only.
    if (mode != 0) return dos_error::kAccessDenied;
    path = program_file_;
    follow = 0;
  } else {
    return dos_error::kFileNotFound;
  }
  int fd = ::open(path.c_str(), kFlags[mode] | O_CLOEXEC | follow);
  if (fd < 0) return errno == ELOOP ? refuse_link(*dos_name, "open") : error_of_errno();
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return dos_error::kAccessDenied;
  }
  File f;
  f.fd = fd;
  f.mode = mode;
  return place(std::move(f), handle);
}

uint16_t DosFiles::create(std::string_view name, uint16_t& handle) {
  auto dos_name = dos_file_name(name);
  if (!dos_name) return dos_error::kPathNotFound;
  if (open_count() >= kHandles - kFirstHandle) return dos_error::kTooManyOpenFiles;
  // An existing file of that name, in whatever case the host spells it, is
  // replaced when the new one is closed.
  auto entry = find_host_entry(dir_, *dos_name);
  if (entry && entry->kind == HostEntryKind::Link) return refuse_link(*dos_name, "create");
  if (entry && entry->kind == HostEntryKind::Other) return dos_error::kAccessDenied;
  File f;
  f.target = entry ? entry->name : *dos_name;
  f.dos_name = *dos_name;
  f.temp = "." + f.target + ".mp64-" + std::to_string(long(::getpid())) + "-" +
           std::to_string(++temp_serial_);
  mode_t perms = 0644;
  struct stat st {};
  if (entry && ::lstat((dir_ + "/" + entry->name).c_str(), &st) == 0) perms = st.st_mode & 0777;
  f.fd = ::open((dir_ + "/" + f.temp).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                perms);
  if (f.fd < 0)
    return error_of_errno() == dos_error::kFileNotFound ? dos_error::kPathNotFound
                                                        : error_of_errno();
  if (entry) ::fchmod(f.fd, perms);  // the umask does not narrow the user's own file
  f.mode = 2;
  return place(std::move(f), handle);
}

uint16_t DosFiles::remove(std::string_view name) {
  auto dos_name = dos_file_name(name);
  if (!dos_name) return dos_error::kPathNotFound;
  File* p = pending(*dos_name);
  auto entry = find_host_entry(dir_, *dos_name);
  if (!entry && !p) return dos_error::kFileNotFound;
  if (entry && entry->kind == HostEntryKind::Link) return refuse_link(*dos_name, "delete");
  if (entry && entry->kind == HostEntryKind::Other) return dos_error::kAccessDenied;
  if (p) {
    // Created and still open: it will not be put in place.
    ::unlink((dir_ + "/" + p->temp).c_str());
    p->temp.clear();
  }
  if (entry && ::unlink((dir_ + "/" + entry->name).c_str()) != 0) return error_of_errno();
  return 0;
}

void DosFiles::drop(File& f) {
  if (f.fd >= 0) ::close(f.fd);
  if (!f.temp.empty()) ::unlink((dir_ + "/" + f.temp).c_str());
  f = File{};
}

uint16_t DosFiles::close(uint16_t handle) {
  File* f = file(handle);
  if (!f) return dos_error::kInvalidHandle;
  uint16_t err = 0;
  if (!f->temp.empty()) {
    // On the disk before it takes the name, so a power loss leaves one or the other.
    ::fdatasync(f->fd);
    if (::rename((dir_ + "/" + f->temp).c_str(), (dir_ + "/" + f->target).c_str()) == 0)
      f->temp.clear();
    else
      err = dos_error::kAccessDenied;  // a folder took the name meanwhile: the file is dropped
  }
  drop(*f);
  return err;
}

void DosFiles::close_all() {
  for (uint16_t h = kFirstHandle; h < kHandles; ++h) close(h);
}

void DosFiles::discard_all() {
  for (uint16_t h = kFirstHandle; h < kHandles; ++h)
    if (files_[h].fd >= 0) drop(files_[h]);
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
