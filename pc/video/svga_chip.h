// SPDX-License-Identifier: MIT
// The SVGA extension of the card: one chip per adapter code, each decoding the
// bank registers its real counterpart has into the window's read and write
// bases (byte offsets into video memory), plus the BIOS mode numbers of its
// 256-colour modes and the signatures adapter detection looks at.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "pc/io_bus.h"
#include "pc/memory.h"
#include "pc/regs.h"
#include "pc/video/video_mode.h"

namespace pc::video {

class Vga;

// Video memory on the card: 1 MB. Bank bases wrap inside it.
constexpr uint32_t kVideoMemoryBytes = 0x100000;

class SvgaChip {
 public:
  virtual ~SvgaChip() = default;
  SvgaChip() = default;
  SvgaChip(const SvgaChip&) = delete;
  SvgaChip& operator=(const SvgaChip&) = delete;

  // The adapter code this chip stands in for (0 to 22).
  virtual int code() const = 0;
  virtual const char* name() const = 0;

  // Claims the chip's own ports and writes its signatures into the ROM image.
  virtual void attach(Vga& /*vga*/, IoBus& /*io*/, Memory& /*mem*/) {}

  // Hooks into the VGA register files. A hook that returns true (or a value)
  // has handled the access; otherwise the plain VGA register answers.
  virtual bool seq_write(uint8_t /*index*/, uint8_t /*value*/) { return false; }
  virtual std::optional<uint8_t> seq_read(uint8_t /*index*/) { return std::nullopt; }
  virtual bool gc_write(uint8_t /*index*/, uint8_t /*value*/) { return false; }
  virtual std::optional<uint8_t> gc_read(uint8_t /*index*/) { return std::nullopt; }
  virtual bool crtc_write(uint8_t /*index*/, uint8_t /*value*/) { return false; }
  virtual std::optional<uint8_t> crtc_read(uint8_t /*index*/) { return std::nullopt; }
  // The miscellaneous output register was written (some chips keep a bank bit there).
  virtual void misc_written(uint8_t /*value*/) {}
  // A data byte went to 3CFh (a chip that latches an index there sees it).
  virtual void gc_data_port_written(uint8_t /*value*/) {}

  // The BIOS mode number of one of the chip's 256-colour modes, if it has it.
  virtual std::optional<VideoMode> bios_mode(uint8_t /*number*/) const { return std::nullopt; }
  // A chip-specific BIOS call (INT 10h) that sets a mode, such as Everex's AX=0070h.
  virtual std::optional<VideoMode> bios_extension(const Regs& /*r*/) const { return std::nullopt; }
  // The miscellaneous output value the BIOS writes for a mode, adjusted so that
  // the chip's bank bits there read bank 0.
  virtual uint8_t mode_misc(uint8_t misc) const { return misc; }
  // A mode set puts the bank registers back to bank 0.
  virtual void reset_banks() { read_base_ = write_base_ = 0; }

  // Where the window's offset 0 lies in video memory, for reads and for writes.
  uint32_t read_base() const { return read_base_; }
  uint32_t write_base() const { return write_base_; }

 protected:
  void set_bases(uint64_t read, uint64_t write) {
    read_base_ = uint32_t(read % kVideoMemoryBytes);
    write_base_ = uint32_t(write % kVideoMemoryBytes);
  }
  void set_base(uint64_t both) { set_bases(both, both); }

 private:
  uint32_t read_base_ = 0;
  uint32_t write_base_ = 0;
};

// The chip for an adapter code; codes outside 0 to 22 get a plain VGA with no
// bank registers.
std::unique_ptr<SvgaChip> make_svga_chip(int code);

}  // namespace pc::video
