// SPDX-License-Identifier: MIT
// The open files of the process: DOS handles 5 to 19 over host files of the
// DOS directory. Handles 0 to 4 are the standard devices and are answered by
// the DOS services themselves. Every call returns a DOS error code or 0.
//
// A created file is written to a hidden temporary of the same folder and put
// in place under its name when it is closed (or the process ends), so an
// interrupted run leaves the previous file or none, never a cut one; files
// still open when the machine goes away are dropped. No symbolic link is
// opened, created over or deleted, except a link named as the program's own
// file, read-only. When the folder has no file of the program's name, that
// name reads the running reader's file (`program_file`).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

class DosFiles {
 public:
  static constexpr uint16_t kFirstHandle = 5;
  static constexpr uint16_t kHandles = 20;  // the PSP's handle table

  explicit DosFiles(std::string dir, std::string program_name = {}, std::string program_file = {})
      : dir_(std::move(dir)),
        program_name_(std::move(program_name)),
        program_file_(std::move(program_file)) {}
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  // Open (mode 0 read, 1 write, 2 both) or create (truncating an existing file).
  uint16_t open(std::string_view name, uint8_t mode, uint16_t& handle);
  uint16_t create(std::string_view name, uint16_t& handle);
  // Deletes a file of the folder (INT 21h 41h); never a directory.
  uint16_t remove(std::string_view name);
  uint16_t close(uint16_t handle);
  // Read and write at the handle's position; a write of 0 bytes sets the
  // file's end at the position, as DOS does.
  uint16_t read(uint16_t handle, uint8_t* dst, uint16_t n, uint16_t& got);
  uint16_t write(uint16_t handle, const uint8_t* src, uint16_t n, uint16_t& put);
  // Origin 0 start, 1 current, 2 end; the 32-bit position wraps as DOS keeps it.
  uint16_t seek(uint16_t handle, uint8_t origin, int32_t distance, uint32_t& position);
  // The end of the process: every file is closed and put in place.
  void close_all();
  // The machine goes away mid-run: created files are dropped, the rest closed.
  void discard_all();
  bool is_open(uint16_t handle) const;
  int open_count() const;

 private:
  struct File {
    int fd = -1;
    uint8_t mode = 0;
    uint32_t position = 0;
    std::string temp;      // a created file: its temporary's host name
    std::string target;    // and the host name it takes on close
    std::string dos_name;  // the DOS name it was created under
  };
  uint16_t place(File f, uint16_t& handle);
  File* file(uint16_t handle);
  File* pending(const std::string& dos_name);
  uint16_t refuse_link(const std::string& dos_name, const char* what);
  void drop(File& f);

  std::string dir_;
  std::string program_name_;
  std::string program_file_;
  std::vector<std::string> refused_;  // names already reported on stderr
  unsigned temp_serial_ = 0;
  std::vector<File> files_ = std::vector<File>(kHandles);
};

}  // namespace pc
