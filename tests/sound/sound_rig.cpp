// SPDX-License-Identifier: MIT
#include "tests/sound/sound_rig.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/common/options.h"
#include "music/player.h"
#include "pc/dos/dos_services.h"
#include "pc/pic.h"
#include "pc/pit.h"
#include "pc/sound/gus.h"
#include "pc/standard_pc.h"

namespace sound_test {

// Builds a machine and a Program in a temporary folder, runs them on the machine's clock and
// measures the sound that comes out. The constructor attaches the audio capture before a module is
// put in the folder and started; run_for then lets bytes gather, and channel turns them into one
// channel's values. Those values feed fundamental for pitch and onsets for note starts. A frame
// size of 0 would never advance the loop, so it returns an empty result, as does a channel the
// format lacks.
std::vector<double> AudioCapture::channel(int c) const {
  std::vector<double> out;
  const size_t bytes_per_sample = size_t(format.bits / 8);
  const size_t frame = bytes_per_sample * size_t(format.channels);
  if (frame == 0 || c >= format.channels) return out;
  for (size_t i = size_t(c) * bytes_per_sample; i + bytes_per_sample <= bytes.size(); i += frame) {
    // Both widths come out on one scale: an 8-bit 192 and a 16-bit 0x4000 each give 64.0.
    if (format.bits == 8)
      out.push_back(double(bytes[i]) - 128.0);
    else
      out.push_back(double(int16_t(uint16_t(bytes[i] | bytes[i + 1] << 8))) / 256.0);
  }
  return out;
}

SoundRig::SoundRig(RigOptions o) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "mp64-sound-XXXXXX").string();
  // mkdtemp fills in the X's in place, so tmpl then holds the real folder name.
  if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "no temporary folder";
  dir = tmpl;
  pc::MachineConfig config;
  config.dos_dir = dir;
  config.card = o.card;
  config.sb_port = o.sb_port;
  config.sb_irq = o.sb_irq;
  config.sb_dma = o.sb_dma;
  config.gus_port = o.gus_port;
  config.env = o.own_env ? o.env : host::dos_environment(config, {});
  m = pc::make_standard_pc(config);
  if (auto* dos = m->find<pc::DosServices>())
    dos->set_console([this](const uint8_t* b, size_t n) { console.append(b, b + n); });
  m->set_host(&audio);
  p = std::make_unique<Program>(*m, issue);
  p->frame.music_wanted = 1;
}

SoundRig::~SoundRig() {
  // Members are destroyed in reverse order, so audio goes before m; detaching it first leaves the
  // machine no dangling host.
  m->set_host(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

void SoundRig::put_module(const s3m::Module& module, const std::string& name) {
  put_bytes(s3m::write_s3m(module), name);
}

void SoundRig::put_bytes(const std::vector<uint8_t>& bytes, const std::string& name) {
  std::ofstream out(std::filesystem::path(dir) / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void SoundRig::start(const std::string& name) {
  music::start_music(*p, name);
}

void SoundRig::stop() {
  if (auto* gus = m->find<pc::Gus>()) gus->flush();
  music::stop_music(*p);
}

void SoundRig::run_for(pc::Nanos t) {
  // The last idle step may carry the clock past end.
  const pc::Nanos end = m->now() + t;
  while (m->now() < end) m->idle();
}

SoundRig::MachineSnapshot SoundRig::snapshot() {
  MachineSnapshot s;
  s.vectors.assign(m->mem.ram(), m->mem.ram() + 0x400);
  s.master_mask = m->pic.mask(0);
  s.slave_mask = m->pic.mask(1);
  s.pit0 = m->pit().divisor(0);
  s.pit2 = m->pit().divisor(2);
  s.pit2_mode = m->pit().mode(2);
  return s;
}

namespace {

// Squaring and adding both sums makes the result independent of phase; it grows with the signal's
// length.
double power_at(const std::vector<double>& x, double rate, double f) {
  double re = 0, im = 0;
  const double w = 2 * M_PI * f / rate;
  for (size_t i = 0; i < x.size(); ++i) {
    re += x[i] * std::cos(w * double(i));
    im += x[i] * std::sin(w * double(i));
  }
  return re * re + im * im;
}

}  // namespace

double fundamental(const std::vector<double>& signal, double rate, double lo, double hi) {
  // Starting at -1 lets silence, with power 0, settle on lo.
  double best = lo, best_power = -1;
  for (double f = lo; f <= hi; f += 2.0) {
    const double pw = power_at(signal, rate, f);
    if (pw > best_power) best_power = pw, best = f;
  }
  const double coarse = best;
  // The fine scan may leave lo..hi by up to 2 Hz.
  for (double f = coarse - 2.0; f <= coarse + 2.0; f += 0.1) {
    const double pw = power_at(signal, rate, f);
    if (pw > best_power) best_power = pw, best = f;
  }
  return best;
}

// A new onset needs a whole quiet window before it. With window 100, a first loud value at 250 is
// found in 200..299 and reported as 250. The window must be above 0, and a shorter tail is
// ignored.
std::vector<size_t> onsets(const std::vector<double>& signal, size_t window, double threshold) {
  std::vector<size_t> out;
  bool quiet = true;
  for (size_t start = 0; start + window <= signal.size(); start += window) {
    double peak = 0;
    for (size_t i = start; i < start + window; ++i) peak = std::max(peak, std::fabs(signal[i]));
    if (quiet && peak > threshold) {
      size_t i = start;
      while (std::fabs(signal[i]) <= threshold) ++i;
      out.push_back(i);
    }
    quiet = peak <= threshold;
  }
  return out;
}

}  // namespace sound_test
