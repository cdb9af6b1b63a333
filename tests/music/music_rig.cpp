// SPDX-License-Identifier: MIT
#include "tests/music/music_rig.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "music/module_image.h"
#include "music/player.h"
#include "pc/dos/dos_services.h"
#include "pc/standard_pc.h"

namespace music::testing {

namespace {

// Sets up the player for tests in two ways: MusicRig hands module bytes straight to the loader,
// while DosRig gives the program a PC whose DOS folder is a temporary directory. Both register
// this callback with the address of their rows list, so a rig must stay in place while its player
// runs.
void record_row(void* context, const RowEvent& event) {
  static_cast<std::vector<RowEvent>*>(context)->push_back(event);
}

}  // namespace

MusicRig::MusicRig() : p(std::make_unique<Program>(m, issue)) {
  p->frame.music_wanted = 1;
  p->music.row_observer = RowObserver{record_row, &rows};
}

// player_start comes last because it plays tick 0, which needs the module and the stereo setting.
void MusicRig::start(const std::vector<uint8_t>& bytes, bool stereo) {
  player_init(*p);
  p->music.player.stereo = stereo ? 1 : 0;
  load_module_bytes(*p, bytes.data(), bytes.size());
  player_start(*p);
}

void MusicRig::ticks(int n) {
  for (int i = 0; i < n; ++i) player_service(*p);
}

// The limit ends the wait when no further row is read; rows then keeps its size.
void MusicRig::next_row(int limit) {
  size_t seen = rows.size();
  for (int i = 0; i < limit && rows.size() == seen; ++i) player_service(*p);
}

DosRig::DosRig() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "mp64-music-XXXXXX").string();
  // mkdtemp writes the final name into tmpl itself, so dir is copied only afterwards.
  if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "no temporary folder";
  dir = tmpl;
  pc::MachineConfig config;
  config.dos_dir = dir;
  config.card = pc::CardKind::None;
  m = pc::make_standard_pc(config);
  if (auto* dos = m->find<pc::DosServices>()) {
    dos->set_console([this](const uint8_t* b, size_t n) { console.append(b, b + n); });
  }
  p = std::make_unique<Program>(*m, issue);
  p->frame.music_wanted = 1;
  p->music.row_observer = RowObserver{record_row, &rows};
}

DosRig::~DosRig() {
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

void DosRig::put_file(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(std::filesystem::path(dir) / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

s3m::Module one_channel_module() {
  s3m::Module m;
  m.channels = s3m::Module::default_channels(1);
  s3m::Sample s;
  s.name = "square";
  s.data = s3m::square_wave(6400);
  m.instruments.push_back(s);
  m.patterns.resize(1);
  m.orders = {0};
  return m;
}

}  // namespace music::testing
