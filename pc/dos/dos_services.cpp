// SPDX-License-Identifier: MIT
#include "pc/dos/dos_services.h"

#include <cstdio>
#include <vector>

#include "pc/dos/dos_clock.h"
#include "pc/dos/dos_errors.h"
#include "pc/dos/dos_process.h"
#include "pc/keyboard/keyboard_bios.h"
#include "pc/layout.h"

namespace pc {

using namespace layout;

namespace {

constexpr size_t kEnvSize = 0x1000;         // the environment block's 4 KB
constexpr size_t kMaxName = 128;            // DOS's longest path, with its 0
constexpr size_t kMaxPrint = 0x10000;       // function 09h stops at the segment's end
constexpr uint16_t kVideoModeOff = 0x0049;  // BIOS data area: current video mode

// A name or text as the trace shows it: printable ASCII as is, the rest as \xNN.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out.push_back(char(c));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out + "\"";
}

}  // namespace

DosServices::DosServices(Machine& m)
    : m_(m),
      files_(m.config().dos_dir, m.config().program_name, m.config().program_file),
      console_([](const uint8_t* b, size_t n) {
        std::fwrite(b, 1, n, stdout);
        std::fflush(stdout);
      }),
      block_paragraphs_(uint16_t(kMemoryTopSeg - kPspSeg)) {
  build_environment(m_.mem, kEnvSeg, kEnvSize, m_.config().env, "C:\\" + m_.config().program_name);
  build_psp(m_.mem, kPspSeg, kMemoryTopSeg, kEnvSeg, m_.config().command_tail);
  m_.set_interrupt(
      0x21, kDosSeg, [this](Regs& r) { service(r); }, "dos");
}

KeyboardBios* DosServices::keyboard() {
  return m_.find<KeyboardBios>();
}

void DosServices::fail(Regs& r, uint16_t error) {
  r.ax = error;
  r.cf = true;
}

// The console: the host's standard output and, in graphics modes, the BIOS
// teletype onto the screen, as DOS's console driver writes it.
void DosServices::console_out(const uint8_t* bytes, size_t n) {
  if (n == 0) return;
  console_(bytes, n);
  uint8_t mode = m_.mem.read8(kBdaSeg * 16u + kVideoModeOff);
  bool graphics = mode > 3 && mode != 7;
  if (!graphics) return;
  for (size_t i = 0; i < n; ++i) {
    Regs t;
    t.ax = uint16_t(0x0E00 | bytes[i]);
    t.bx = 0x0007;
    m_.intr(0x10, t);
  }
}

std::string DosServices::read_name(FarPtr at) const {
  std::string name;
  for (size_t i = 0; i < kMaxName; ++i) {
    uint8_t c = m_.mem.r8({at.seg, uint16_t(at.off + i)});
    if (c == 0) return name;
    name.push_back(char(c));
  }
  return name + '\\';  // too long for DOS: refused as a bad path
}

// Function 08h: one character from the keyboard BIOS buffer; an extended key
// gives 0 first and its scan code on the next call.
uint8_t DosServices::read_char_no_echo() {
  if (pending_scan_ >= 0) {
    uint8_t s = uint8_t(pending_scan_);
    pending_scan_ = -1;
    return s;
  }
  uint16_t key = 0;
  if (KeyboardBios* kb = keyboard()) {
    key = kb->wait_key();
  } else {
    Regs k;
    m_.call(m_.vector(0x16), k);
    key = k.ax;
  }
  uint8_t ch = uint8_t(key);
  if (ch == 0 || ch == 0xE0) {
    pending_scan_ = key >> 8;
    return 0;
  }
  return ch;
}

void DosServices::service(Regs& r) {
  const bool traced = m_.trace.on();
  r.cf = false;
  switch (r.ah()) {
    case 0x02: {  // character output
      uint8_t c = r.dl();
      if (traced) m_.trace.printf("int 21 ah=02 dl=%02x", c);
      console_out(&c, 1);
      r.set_al(c);
      return;
    }
    case 0x08: {  // character input without echo
      uint8_t c = read_char_no_echo();
      r.set_al(c);
      if (traced) m_.trace.printf("int 21 ah=08 -> %02x", c);
      return;
    }
    case 0x09: {  // "$"-terminated string at DS:DX
      std::vector<uint8_t> text;
      for (size_t i = 0; i < kMaxPrint; ++i) {
        uint8_t c = m_.mem.r8({r.ds, uint16_t(r.dx + i)});
        if (c == '$') break;
        text.push_back(c);
      }
      if (traced) m_.trace.line("int 21 ah=09 " + quoted(std::string(text.begin(), text.end())));
      console_out(text.data(), text.size());
      r.set_al('$');
      return;
    }
    case 0x0C:  // flush the keyboard buffer; then function AL, of which only "none" is answered
      if (KeyboardBios* kb = keyboard()) kb->flush();
      pending_scan_ = -1;
      if (traced) m_.trace.printf("int 21 ax=%04x", r.ax);
      return;
    case 0x2C: {  // time of day from the BIOS tick count
      DosTime t = dos_time_of_day(m_.mem.r32({kBdaSeg, kTickCountOff}));
      r.cx = uint16_t(t.hours << 8 | t.minutes);
      r.dx = uint16_t(t.seconds << 8 | t.hundredths);
      if (traced) m_.trace.printf("int 21 ah=2c -> cx=%04x dx=%04x", r.cx, r.dx);
      m_.poll_cost();
      return;
    }
    case 0x3C:    // create or truncate
    case 0x3D: {  // open
      std::string name = read_name({r.ds, r.dx});
      uint16_t handle = 0;
      uint16_t err =
          r.ah() == 0x3C ? files_.create(name, handle) : files_.open(name, r.al(), handle);
      if (traced) {
        char args[16] = "";
        if (r.ah() == 0x3C) std::snprintf(args, sizeof args, " cx=%04x", r.cx);
        if (r.ah() == 0x3D && r.al() != 0) std::snprintf(args, sizeof args, " al=%02x", r.al());
        if (err)
          m_.trace.printf("int 21 ah=%02x%s %s -> error %04x", r.ah(), args, quoted(name).c_str(),
                          err);
        else
          m_.trace.printf("int 21 ah=%02x%s %s -> %04x", r.ah(), args, quoted(name).c_str(),
                          handle);
      }
      if (err) return fail(r, err);
      m_.mem.w8({kPspSeg, uint16_t(psp::kHandleTable + handle)}, uint8_t(handle));
      r.ax = handle;
      return;
    }
    case 0x41: {  // delete a file
      std::string name = read_name({r.ds, r.dx});
      uint16_t err = files_.remove(name);
      if (traced) {
        if (err)
          m_.trace.printf("int 21 ah=41 %s -> error %04x", quoted(name).c_str(), err);
        else
          m_.trace.printf("int 21 ah=41 %s -> ok", quoted(name).c_str());
      }
      if (err) return fail(r, err);
      return;
    }
    case 0x3E: {  // close
      uint16_t err = 0;
      if (r.bx >= DosFiles::kFirstHandle) err = files_.close(r.bx);
      if (traced) {
        if (err)
          m_.trace.printf("int 21 ah=3e bx=%04x -> error %04x", r.bx, err);
        else
          m_.trace.printf("int 21 ah=3e bx=%04x -> ok", r.bx);
      }
      if (err) return fail(r, err);
      if (r.bx >= DosFiles::kFirstHandle)
        m_.mem.w8({kPspSeg, uint16_t(psp::kHandleTable + r.bx)}, 0xFF);
      return;
    }
    case 0x3F: read_handle(r); return;   // read from a handle
    case 0x40: write_handle(r); return;  // write to a handle
    case 0x42: seek(r); return;          // move the file pointer
    case 0x4A: resize(r); return;        // resize a memory block
    case 0x4C: {                         // end the process
      if (traced) m_.trace.printf("int 21 ah=4c al=%02x", r.al());
      files_.close_all();
      m_.end_process(r.al());
    }
    case 0x51:  // current PSP (51h and 62h alike)
    case 0x62:
      r.bx = kPspSeg;
      if (traced) m_.trace.printf("int 21 ah=%02x -> %04x", r.ah(), r.bx);
      return;
    default:
      if (traced) m_.trace.printf("int 21 ax=%04x -> unsupported", r.ax);
      return fail(r, dos_error::kInvalidFunction);
  }
}

void DosServices::read_handle(Regs& r) {
  uint16_t got = 0, err = 0;
  if (r.bx < DosFiles::kFirstHandle) {
    // The standard devices: nothing is typed on standard input, nothing comes from AUX.
  } else {
    std::vector<uint8_t> buf(r.cx);
    err = files_.read(r.bx, buf.data(), r.cx, got);
    if (!err) m_.mem.write({r.ds, r.dx}, buf.data(), got);
  }
  if (m_.trace.on()) {
    if (err)
      m_.trace.printf("int 21 ah=3f bx=%04x cx=%04x -> error %04x", r.bx, r.cx, err);
    else
      m_.trace.printf("int 21 ah=3f bx=%04x cx=%04x -> %04x", r.bx, r.cx, got);
  }
  if (err) return fail(r, err);
  r.ax = got;
}

void DosServices::write_handle(Regs& r) {
  std::vector<uint8_t> buf(r.cx);
  m_.mem.read({r.ds, r.dx}, buf.data(), buf.size());
  uint16_t put = 0, err = 0;
  if (r.bx == 1 || r.bx == 2) {  // standard output and standard error: the console
    console_out(buf.data(), buf.size());
    put = r.cx;
  } else if (r.bx < DosFiles::kFirstHandle) {
    put = r.cx;  // standard input, AUX, PRN: taken and dropped
  } else {
    err = files_.write(r.bx, buf.data(), r.cx, put);
  }
  if (m_.trace.on()) {
    if (err)
      m_.trace.printf("int 21 ah=40 bx=%04x cx=%04x -> error %04x", r.bx, r.cx, err);
    else
      m_.trace.printf("int 21 ah=40 bx=%04x cx=%04x -> %04x", r.bx, r.cx, put);
  }
  if (err) return fail(r, err);
  r.ax = put;
}

void DosServices::seek(Regs& r) {
  int32_t distance = int32_t(uint32_t(r.cx) << 16 | r.dx);
  uint32_t pos = 0;
  uint16_t err = r.bx < DosFiles::kFirstHandle ? 0 : files_.seek(r.bx, r.al(), distance, pos);
  if (m_.trace.on()) {
    if (err)
      m_.trace.printf("int 21 ah=42 al=%02x bx=%04x cx:dx=%04x:%04x -> error %04x", r.al(), r.bx,
                      r.cx, r.dx, err);
    else
      m_.trace.printf("int 21 ah=42 al=%02x bx=%04x cx:dx=%04x:%04x -> %04x:%04x", r.al(), r.bx,
                      r.cx, r.dx, unsigned(pos >> 16), unsigned(pos & 0xFFFF));
  }
  if (err) return fail(r, err);
  r.dx = uint16_t(pos >> 16);
  r.ax = uint16_t(pos);
}

// Function 4Ah: the program owns one block, from its PSP up to at most the
// top of conventional memory.
void DosServices::resize(Regs& r) {
  const uint16_t max = uint16_t(kMemoryTopSeg - kPspSeg);
  const uint16_t asked = r.bx;
  uint16_t err = 0;
  if (r.es != kPspSeg)
    err = dos_error::kInvalidBlock;
  else if (asked > max)
    err = dos_error::kInsufficientMemory;
  else
    block_paragraphs_ = asked;
  if (m_.trace.on()) {
    if (err == dos_error::kInsufficientMemory)
      m_.trace.printf("int 21 ah=4a es=%04x bx=%04x -> error %04x bx=%04x", r.es, asked, err, max);
    else if (err)
      m_.trace.printf("int 21 ah=4a es=%04x bx=%04x -> error %04x", r.es, asked, err);
    else
      m_.trace.printf("int 21 ah=4a es=%04x bx=%04x -> ok", r.es, asked);
  }
  if (err == dos_error::kInsufficientMemory) r.bx = max;
  if (err) return fail(r, err);
}

}  // namespace pc
