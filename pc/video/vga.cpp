// SPDX-License-Identifier: MIT
// The VGA's ports: register files, DAC, miscellaneous output and input status.
#include "pc/video/vga.h"

namespace pc::video {

namespace {
// Answers the VGA's port accesses from register arrays and keeps the retrace events running. An
// index port selects a register; the data port then offers the access to the chip's hook, and the
// plain array serves it only if the hook declines. A mode set restarts the frame clock that both
// the retrace events and the input status bits depend on. Bit 0 of the miscellaneous output
// decides whether the CRTC, status and feature ports work at 3Bxh or 3Dxh.
constexpr uint16_t kStandardPorts[] = {0x3B4, 0x3B5, 0x3BA, 0x3C0, 0x3C1, 0x3C2, 0x3C4,
                                       0x3C5, 0x3C6, 0x3C7, 0x3C8, 0x3C9, 0x3CA, 0x3CC,
                                       0x3CE, 0x3CF, 0x3D4, 0x3D5, 0x3DA};
}  // namespace

Vga::Vga(Machine& m, std::unique_ptr<SvgaChip> chip)
    : m_(m), chip_(std::move(chip)), vram_(kVideoMemory, 0) {
  for (uint16_t port : kStandardPorts) m_.io.claim(port, 1, this);
  m_.mem.map(0xA0000, 0x20000, this);
  m_.mark_safe_port(0x3DA);
  chip_->attach(*this, m_.io, m_.mem);
  // With a map mask of 0, write8 would store nothing in any plane; with a bit mask of 0, planar
  // writes could only put the latches back.
  seq_[2] = 0x0F;
  gc_[8] = 0xFF;
  set_mode(kMode3);
}

Vga::~Vga() {
  // The pending event's callback holds this pointer, so it must not outlive the card.
  m_.sched.cancel(retrace_event_);
}

// --- register files ------------------------------------------------------

void Vga::write_seq(uint8_t index, uint8_t value) {
  // A value the chip takes does not reach seq_, so seq() still returns the older plain value.
  if (!chip_->seq_write(index, value)) seq_[index] = value;
}
void Vga::write_gc(uint8_t index, uint8_t value) {
  if (!chip_->gc_write(index, value)) gc_[index] = value;
}
void Vga::write_crtc(uint8_t index, uint8_t value) {
  if (!chip_->crtc_write(index, value)) crtc_[index] = value;
}
void Vga::write_misc(uint8_t value) {
  misc_ = value;
  chip_->misc_written(value);
}

uint8_t Vga::seq_in(uint8_t index) {
  if (auto v = chip_->seq_read(index)) return *v;
  return seq_[index];
}
uint8_t Vga::gc_in(uint8_t index) {
  if (auto v = chip_->gc_read(index)) return *v;
  return gc_[index];
}
uint8_t Vga::crtc_in(uint8_t index) {
  if (auto v = chip_->crtc_read(index)) return *v;
  return crtc_[index];
}

void Vga::set_dac_entry(int index, uint8_t r, uint8_t g, uint8_t b) {
  if (index < 0 || index > 255) return;
  dac_[size_t(index) * 3] = r & 0x3F;
  dac_[size_t(index) * 3 + 1] = g & 0x3F;
  dac_[size_t(index) * 3 + 2] = b & 0x3F;
}

// --- frame timing ----------------------------------------------------------

void Vga::set_mode(const VideoMode& mode) {
  mode_ = mode;
  // Only one event id is kept; without the cancel, the old mode's chain of retraces would run on
  // beside the new one.
  m_.sched.cancel(retrace_event_);
  clock_.restart(m_.now(), mode.hz);
  schedule_retrace(0);
}

void Vga::schedule_retrace(uint64_t frame) {
  retrace_event_ = m_.sched.schedule(clock_.retrace_start(frame), [this, frame](Nanos) {
    // Rescheduling comes first, so retrace_event_ already names the next event if retrace_began
    // leads to a mode set that cancels it.
    schedule_retrace(frame + 1);
    m_.retrace_began();
  });
}

// Headless, a program that polls for the retrace would spin for thousands of
// reads per frame; instead a read that would repeat the previous answer moves
// the clock to the next change of the signal, so a wait costs a few reads and
// a scripted run is repeatable.
uint8_t Vga::input_status() {
  attr_flip_ = false;
  auto sample = [this] { return uint8_t(in_retrace() ? 0x09 : 0x00); };
  uint8_t v = sample();
  // If the last read gave 09h and this one would too, the clock jumps to the end of the retrace
  // and the read gives 00h. The initial -1 matches no sample, so the first read never jumps.
  if (!m_.realtime() && v == last_status_) {
    m_.advance_to(clock_.next_edge(m_.now()));
    v = sample();
  }
  last_status_ = v;
  return v;
}

// --- ports -----------------------------------------------------------------

uint8_t Vga::in8(uint16_t port) {
  switch (port) {
    case 0x3C0: return attr_index_;
    case 0x3C1: return attr_[attr_index_ & 0x1F];
    case 0x3C2: return 0x00;  // input status 0
    case 0x3C4: return seq_index_;
    case 0x3C5: return seq_in(seq_index_);
    case 0x3C6: return pel_mask_;
    case 0x3C7: return dac_reading_ ? 0x03 : 0x00;
    case 0x3C8: return dac_write_index_;
    case 0x3C9: {
      m_.spend(kDacAccess);
      uint8_t v = dac_[size_t(dac_read_index_) * 3 + dac_read_step_];
      // After blue the index moves to the next entry and wraps from 255 to 0, so the offset stays
      // at or below 767.
      if (++dac_read_step_ == 3) {
        dac_read_step_ = 0;
        ++dac_read_index_;
      }
      return v;
    }
    case 0x3CA: return feature_;
    case 0x3CC: return misc_;
    case 0x3CE: return gc_index_;
    case 0x3CF: return gc_in(gc_index_);
    case 0x3B4:
    case 0x3D4: return (port == crtc_index_port()) ? crtc_index_ : 0xFF;
    case 0x3B5:
    case 0x3D5: return (port == crtc_index_port() + 1) ? crtc_in(crtc_index_) : 0xFF;
    case 0x3BA:
    case 0x3DA: return (port == crtc_index_port() + 6) ? input_status() : 0xFF;
    default: return 0xFF;
  }
}

void Vga::out8(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C0:
      if (!attr_flip_) {
        attr_index_ = value;
      } else {
        attr_[attr_index_ & 0x1F] = value;
      }
      attr_flip_ = !attr_flip_;
      return;
    case 0x3C2: write_misc(value); return;
    case 0x3C4: seq_index_ = value; return;
    case 0x3C5: write_seq(seq_index_, value); return;
    case 0x3C6: pel_mask_ = value; return;
    case 0x3C7:
      dac_read_index_ = value;
      dac_read_step_ = 0;
      dac_reading_ = true;
      return;
    case 0x3C8:
      dac_write_index_ = value;
      dac_write_step_ = 0;
      dac_reading_ = false;
      return;
    case 0x3C9:
      m_.spend(kDacAccess);
      // The entry changes only on the third byte. After two bytes the old colour still stands, and
      // a write to 3C8h restarts the triplet.
      dac_pending_[dac_write_step_] = value & 0x3F;
      if (++dac_write_step_ == 3) {
        dac_write_step_ = 0;
        set_dac_entry(dac_write_index_, dac_pending_[0], dac_pending_[1], dac_pending_[2]);
        ++dac_write_index_;
      }
      return;
    case 0x3CE: gc_index_ = value; return;
    case 0x3CF:
      write_gc(gc_index_, value);
      // Runs even when the chip's gc_write hook has already taken the value.
      chip_->gc_data_port_written(value);
      return;
    case 0x3B4:
    case 0x3D4:
      if (port == crtc_index_port()) crtc_index_ = value;
      return;
    case 0x3B5:
    case 0x3D5:
      if (port == crtc_index_port() + 1) write_crtc(crtc_index_, value);
      return;
    case 0x3BA:
    case 0x3DA:
      if (port == crtc_index_port() + 6) feature_ = value;
      return;
    default: return;
  }
}

}  // namespace pc::video
