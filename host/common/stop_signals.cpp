// SPDX-License-Identifier: MIT
#include "host/common/stop_signals.h"

#include <signal.h>

#include <cstdio>
#include <cstring>

#include "pc/machine.h"

namespace host {

namespace {

// The handler stores the signal in g_signal, and StopOnSignal::sync_clock acts on it later,
// outside signal context. g_previous runs parallel to kSignals and is valid while g_installed is
// set.
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t g_signal = 0;
struct sigaction g_previous[3];
bool g_installed = false;

extern "C" void note_signal(int sig) {
  // The first signal wins; later ones do not change the exit code.
  if (g_signal == 0) g_signal = sig;
}

}  // namespace

void install_stop_signals() {
  // A second install would save our own handler as the previous one.
  if (g_installed) return;
  struct sigaction sa {};
  sa.sa_handler = note_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;  // a file write in progress completes
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &sa, &g_previous[i]);
  g_installed = true;
}

void restore_stop_signals() {
  if (!g_installed) return;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_installed = false;
}

int stop_signal() {
  return g_signal;
}

void clear_stop_signal() {
  g_signal = 0;
}

void StopOnSignal::sync_clock(pc::Machine& m) {
  inner_.sync_clock(m);
  if (const int sig = g_signal) {
    std::fprintf(stderr, "\nmp64: stopped by %s\n",
                 sig == SIGTERM  ? "SIGTERM"
                 : sig == SIGINT ? "SIGINT"
                                 : "SIGHUP");
    // SIGINT, signal 2, gives 130.
    m.power_off(128 + sig);
  }
}

}  // namespace host
