// SPDX-License-Identifier: MIT
#include "pc/machine.h"

#include <algorithm>

#include "pc/pit.h"
#include "pc/power.h"

namespace pc {

namespace {
constexpr Nanos kPollCost = 20 * kMicro;  // one polling service call, headless
constexpr Nanos kIdleStep = 1 * kMilli;   // longest jump of a blocking wait with nothing queued
}  // namespace

Machine::Machine(MachineConfig config) : config_(std::move(config)) {
  pic.attach(io);
  pit_ = &add(std::make_unique<Pit>(*this));
}

Machine::~Machine() = default;

FarPtr Machine::add_routine(uint16_t segment, Routine routine, std::string name) {
  uint16_t& off = next_routine_off_[segment];
  if (off == 0) off = 0x0100;
  FarPtr at{segment, off};
  off = uint16_t(off + 0x10);
  // The address holds an IRET, as a stub would, for code that inspects it.
  mem.write8(at.linear(), 0xCF);
  std::unique_ptr<Routine>& place = routines_[at.linear()];
  if (place) replaced_.push_back(std::move(place));
  place = std::make_unique<Routine>(std::move(routine));
  vector_routines_.fill(VectorRoutine{});
  if (!name.empty()) routine_names_[at.linear()] = std::move(name);
  return at;
}

FarPtr Machine::set_interrupt(uint8_t n, uint16_t segment, Routine routine, std::string name) {
  FarPtr at = add_routine(segment, std::move(routine), std::move(name));
  set_vector(n, at);
  return at;
}

void Machine::set_vector(uint8_t n, FarPtr target) {
  mem.write16(n * 4u, target.off);
  mem.write16(n * 4u + 2, target.seg);
}

const std::string* Machine::routine_name(FarPtr target) const {
  auto it = routine_names_.find(target.linear());
  return it == routine_names_.end() ? nullptr : &it->second;
}

const Routine* Machine::routine_at(FarPtr target) const {
  auto it = routines_.find(target.linear());
  return it == routines_.end() ? nullptr : it->second.get();
}

const Routine* Machine::vector_routine(uint8_t n, FarPtr target) {
  VectorRoutine& v = vector_routines_[n];
  if (!v.known || !(v.target == target)) v = VectorRoutine{true, target, routine_at(target)};
  return v.routine;
}

// The routine runs where it is stored: a routine that adds routines, or gives its own
// address to another, keeps running from its own place.
void Machine::run_routine(const Routine* routine, FarPtr target, Regs& r, uint8_t vec,
                          bool traced) {
  if (!routine) {
    // No code at that address: behaves like an IRET stub.
    if (traced) trace.printf("int %02x -> no handler at %04x:%04x", vec, target.seg, target.off);
    return;
  }
  (*routine)(r);
}

void Machine::intr(uint8_t n, Regs& r) {
  safe_point();
  bool saved = if_;
  const FarPtr target = vector(n);
  run_routine(vector_routine(n, target), target, r, n, true);
  if_ = saved;  // IRET restores the caller's flags
}

void Machine::far_call(FarPtr target, Regs& r) {
  safe_point();
  run_routine(routine_at(target), target, r, 0, true);
}

void Machine::call(FarPtr target, Regs& r) {
  run_routine(routine_at(target), target, r, 0, false);
}

uint8_t Machine::inb(uint16_t port) {
  if (std::find(safe_ports_.begin(), safe_ports_.end(), port) != safe_ports_.end()) safe_point();
  uint8_t v = io.in8(port);
  if (trace.on()) trace.printf("inb %04x %02x", port, v);
  return v;
}

void Machine::trace_out(uint16_t port, uint16_t value, bool word) {
  if (word)
    trace.printf("outw %04x %04x", port, value);
  else
    trace.printf("outb %04x %02x", port, value);
}

uint16_t Machine::inw(uint16_t port) {
  uint16_t v = io.in16(port);
  if (trace.on()) trace.printf("inw %04x %04x", port, v);
  return v;
}

void Machine::set_host(Host* host) {
  host_ = host;
  if (host_) host_->attach(*this);
}

// Inside a safe point (a host bringing the clock up to the wall clock, an
// event or an interrupt routine waiting) only the target moves: the loop of
// the outermost safe point walks the clock there, event by event.
void Machine::advance_to(Nanos t) {
  if (t > target_) target_ = t;
  safe_point();
}

void Machine::take_interrupts() {
  while (if_ && pic.raised()) {
    int vec = pic.acknowledge();
    if (vec < 0) break;
    Regs r{};
    if_ = false;  // the processor clears IF when it takes an interrupt
    const FarPtr target = vector(uint8_t(vec));
    run_routine(vector_routine(uint8_t(vec), target), target, r, uint8_t(vec), false);
    if_ = true;  // IRET
  }
}

void Machine::run_safe_point() {
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(x) { ++d; }
    ~Depth() { --d; }
  } depth(safe_depth_);
  if (host_) host_->sync_clock(*this);
  run_to_target();
}

// The clock stops at every event on its way to the target: the event runs
// with the clock at its own time, and an interrupt it raises is taken there,
// before the clock moves on, as a processor breaks into whatever loop it runs.
void Machine::run_to_target() {
  for (;;) {
    deliver_interrupts();
    Scheduler::Due event;
    if (!sched.take_due(std::max(now_, target_), event)) break;
    if (event.when > now_) now_ = event.when;
    event.run();
  }
  if (target_ > now_) now_ = target_;
  deliver_interrupts();
}

void Machine::poll_cost() {
  if (realtime()) {
    safe_point();
    return;
  }
  advance(kPollCost);
}

void Machine::idle() {
  Nanos next = std::min(sched.next_time(), now_ + kIdleStep);
  if (next <= now_) next = now_ + 1;
  if (realtime()) {
    host_->idle(*this, next);
    safe_point();
    return;
  }
  advance_to(next);
}

void Machine::spend(Nanos cost) {
  if (!realtime()) {
    advance(cost);
    return;
  }
  if (safe_depth_ > 0) return;  // an interrupt routine's own work: not paced
  const Nanos until = now_ + cost;
  while (now_ < until) safe_point();
}

void Machine::retrace_began() {
  if (host_) host_->retrace(*this);
}

void Machine::end_process(uint8_t code) {
  ended_ = true;
  return_code_ = code;
  throw ProcessEnd{code};
}

void Machine::power_off(int exit_code) {
  throw PowerOff{exit_code};
}

}  // namespace pc
