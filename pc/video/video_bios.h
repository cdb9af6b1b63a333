// SPDX-License-Identifier: MIT
// The video BIOS (INT 10h at F000h): mode set, cursor, teletype and write
// string with the ROM font, DAC and attribute palette services, refresh
// control, and on the VESA card the VBE functions 00h-05h.
#pragma once
#include <cstdint>
#include <optional>

#include "pc/machine.h"
#include "pc/video/vga.h"

namespace pc::video {

class VideoBios : public Device {
 public:
  VideoBios(Machine& m, Vga& vga);
  const char* name() const override { return "video-bios"; }

  // The INT 10h entry, as the vector reaches it.
  void service(Regs& r);

  // Programs the card for a mode; clears video memory when asked.
  void set_mode(const VideoMode& mode, bool clear);
  // The mode a BIOS mode number (AH=00h) names on this card, if any.
  std::optional<VideoMode> find_mode(uint8_t number) const;

  // Cursor of page 0, as the BIOS data area keeps it.
  uint8_t cursor_row() const;
  uint8_t cursor_col() const;
  void set_cursor(uint8_t row, uint8_t col);

  // Text output at the cursor, as AH=0Eh does (colour: foreground in graphics modes).
  void teletype(uint8_t ch, uint8_t colour);

 private:
  void trace_call(const Regs& r);
  // One DAC byte of a BIOS block call: the port access and about 0.3 us of
  // the ROM's loop (8-bit ROM, not shadowed, on a 386).
  static constexpr Nanos kBiosDacByte = 1300;
  void spend_dac_block(const Regs& r);
  void palette_service(Regs& r);
  void write_string(Regs& r);
  void vbe_service(Regs& r);
  void vbe_window(Regs& r);
  void vbe_mode_info(uint16_t mode, FarPtr out, Regs& r);

  // Text geometry of the current mode: characters across and rows down.
  int text_cols() const;
  int text_rows() const;
  void put_char(int row, int col, uint8_t ch, uint8_t colour, bool set_attribute);
  void scroll_up();
  void advance_line(int& row, int& col);

  Machine& m_;
  Vga& vga_;
  FarPtr window_function_{};
};

// Builds the card for the configured adapter code and its BIOS.
void install_video(Machine& m);

}  // namespace pc::video
