// SPDX-License-Identifier: MIT
// DOS (INT 21h): console output and keyboard input, the time of day, files of
// the current directory (a host folder), the program's memory block, its PSP
// and the end of the process. At start it lays out the environment block and
// the PSP with the command tail.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "pc/dos/dos_files.h"
#include "pc/machine.h"

namespace pc {

class KeyboardBios;

class DosServices : public Device {
 public:
  // Where console output goes besides the screen: the host's standard output
  // unless a test replaces it.
  using ConsoleSink = std::function<void(const uint8_t* bytes, size_t n)>;

  explicit DosServices(Machine& m);
  const char* name() const override { return "dos"; }

  void set_console(ConsoleSink sink) { console_ = std::move(sink); }
  DosFiles& files() { return files_; }
  uint16_t block_paragraphs() const { return block_paragraphs_; }

 private:
  void service(Regs& r);
  void fail(Regs& r, uint16_t error);
  void console_out(const uint8_t* bytes, size_t n);
  std::string read_name(FarPtr at) const;
  KeyboardBios* keyboard();
  uint8_t read_char_no_echo();

  void write_handle(Regs& r);
  void read_handle(Regs& r);
  void seek(Regs& r);
  void resize(Regs& r);

  Machine& m_;
  DosFiles files_;
  ConsoleSink console_;
  uint16_t block_paragraphs_;
  int pending_scan_ = -1;  // second byte of an extended key for function 08h
};

}  // namespace pc
