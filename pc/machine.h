// SPDX-License-Identifier: MIT
// The stand-in PC: memory, ports, interrupt controllers, timer, vectors and the
// devices that answer the services a DOS program uses. One thread: interrupt
// routines run at safe points and at each device event while the clock moves,
// whenever the interrupt flag is set.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "pc/host.h"
#include "pc/io_bus.h"
#include "pc/machine_config.h"
#include "pc/memory.h"
#include "pc/pic.h"
#include "pc/regs.h"
#include "pc/scheduler.h"
#include "pc/trace.h"

namespace pc {

class Machine;
class Pit;

// A device plugged into the machine. Devices own their ports and memory ranges.
class Device {
 public:
  virtual ~Device() = default;
  virtual const char* name() const = 0;
};

// Code the machine can jump to: a BIOS service, a driver entry, an interrupt
// routine of the program. It is reached through a far pointer like real code.
using Routine = std::function<void(Regs&)>;

class Machine {
 public:
  explicit Machine(MachineConfig config = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig& config() const { return config_; }
  MachineConfig& config() { return config_; }

  Memory mem;
  IoBus io;
  Scheduler sched;
  Pic pic;
  Trace trace;

  // --- devices -----------------------------------------------------------
  template <class T>
  T& add(std::unique_ptr<T> device) {
    T& ref = *device;
    devices_.push_back(std::move(device));
    return ref;
  }
  template <class T>
  T* find() const {
    for (auto& d : devices_)
      if (auto* p = dynamic_cast<T*>(d.get())) return p;
    return nullptr;
  }
  Pit& pit() { return *pit_; }

  // --- code and vectors ---------------------------------------------------
  // Places a routine at a fresh address of the given segment and returns it.
  // BIOS and drivers use segment F000h and C000h; the program its own code segment.
  FarPtr add_routine(uint16_t segment, Routine routine, std::string name = {});
  // Installs a routine as the handler of interrupt n (writes the vector table).
  FarPtr set_interrupt(uint8_t n, uint16_t segment, Routine routine, std::string name = {});
  FarPtr vector(uint8_t n) const {
    const uint32_t at = n * 4u;
    if (mem.is_plain(at)) {  // the table is plain RAM: read it without the byte calls
      const uint8_t* v = mem.ram() + at;
      return {uint16_t(v[2] | v[3] << 8), uint16_t(v[0] | v[1] << 8)};
    }
    return {mem.read16(at + 2), mem.read16(at)};
  }
  void set_vector(uint8_t n, FarPtr target);
  const std::string* routine_name(FarPtr target) const;

  // Software interrupt (INT n): a safe point, then the routine the vector names.
  void intr(uint8_t n, Regs& r);
  // A far call (CALL FAR), as to the XMS driver's entry.
  void far_call(FarPtr target, Regs& r);
  // Same without the trace line and without a safe point: for routines calling
  // routines (a BIOS handler chaining to another).
  void call(FarPtr target, Regs& r);

  // --- the processor's interrupt flag -------------------------------------
  void cli() { if_ = false; }
  void sti() { if_ = true; }
  bool interrupts_enabled() const { return if_; }

  // --- port I/O as the program does it: traced --------------------------
  uint8_t inb(uint16_t port);
  void outb(uint16_t port, uint8_t value) {
    if (trace.on()) trace_out(port, value, false);
    io.out8(port, value);
  }
  uint16_t inw(uint16_t port);
  void outw(uint16_t port, uint16_t value) {
    if (trace.on()) trace_out(port, value, true);
    io.out16(port, value);
  }
  // Reads of these ports are safe points (the retrace status).
  void mark_safe_port(uint16_t port) { safe_ports_.push_back(port); }

  // --- time --------------------------------------------------------------
  Nanos now() const { return now_; }
  // Moves the clock forward (never back) and runs what became due.
  void advance_to(Nanos t);
  void advance(Nanos dt) { advance_to(now_ + dt); }
  // Runs due device events and delivers pending interrupts.
  void safe_point() {
    if (safe_depth_ == 0) run_safe_point();  // device events and routines do not nest
  }
  // A polling service call (key check, mouse read, time of day): costs a
  // little virtual time headless, may yield a little in a window.
  void poll_cost();
  // A blocking wait that found nothing: time moves to the next event.
  void idle();
  // Work that takes time on the real machine (a slow port, a BIOS loop):
  // headless the clock moves on by `cost`, in a window the machine waits for
  // the wall clock to get there. Events on the way run as the clock passes them.
  void spend(Nanos cost);
  // Called by the display device at the start of each vertical retrace.
  void retrace_began();

  Host* host() const { return host_; }
  void set_host(Host* host);
  bool realtime() const { return host_ && host_->realtime(); }

  // --- ends -----------------------------------------------------------------
  [[noreturn]] void end_process(uint8_t code);
  [[noreturn]] void power_off(int exit_code = 0);
  bool process_ended() const { return ended_; }
  uint8_t return_code() const { return return_code_; }

 private:
  void run_safe_point();
  void deliver_interrupts() {
    if (if_ && pic.raised()) take_interrupts();
  }
  void take_interrupts();
  void run_to_target();
  const Routine* routine_at(FarPtr target) const;
  const Routine* vector_routine(uint8_t n, FarPtr target);
  void run_routine(const Routine* routine, FarPtr target, Regs& r, uint8_t vector_for_trace,
                   bool traced);
  void trace_out(uint16_t port, uint16_t value, bool word);

  MachineConfig config_;
  std::vector<std::unique_ptr<Device>> devices_;
  Pit* pit_ = nullptr;
  // Each routine in a place of its own, which stays put while it runs even if
  // its address is given to a new routine (the old one is kept in replaced_).
  std::unordered_map<uint32_t, std::unique_ptr<Routine>> routines_;
  std::vector<std::unique_ptr<Routine>> replaced_;
  // The routine each vector named when last taken, by the vector's far pointer: an interrupt
  // finds its routine without a look-up while the vector stays. Cleared when a routine is added.
  struct VectorRoutine {
    bool known = false;
    FarPtr target;
    const Routine* routine = nullptr;  // null: no code there
  };
  std::array<VectorRoutine, 256> vector_routines_{};
  std::unordered_map<uint32_t, std::string> routine_names_;
  std::unordered_map<uint16_t, uint16_t> next_routine_off_;
  std::vector<uint16_t> safe_ports_;
  Host* host_ = nullptr;
  Nanos now_ = 0;
  Nanos target_ = 0;  // where the clock is going; now_ once it got there
  bool if_ = true;
  int safe_depth_ = 0;
  bool ended_ = false;
  uint8_t return_code_ = 0;
};

}  // namespace pc
