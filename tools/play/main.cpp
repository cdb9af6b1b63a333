// SPDX-License-Identifier: MIT
// mp64play: plays a module with the reader's own player on the stand-in PC,
// headless. The module is put in a DOS folder of its own under the name the
// reader uses, and the player reads it through DOS as the reader does. With a
// card (--card sb|sbpro|sb16|gus) the card's interrupts run the player for
// --seconds of machine time and --wav records what its DAC got.
//
// --log-rows writes one line per row as the player reads it:
//   ORDER PATTERN ROW FRAME
// (decimal; FRAME is the player frame at 22,050 a second at which the row's
// tick began, counted from samples_per_tick).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "base/program.h"
#include "data/issue_data.h"
#include "host/common/options.h"
#include "host/common/stop_signals.h"
#include "host/headless/headless_host.h"
#include "music/player.h"
#include "pc/dos/dos_services.h"
#include "pc/power.h"
#include "pc/sound/gus.h"
#include "pc/sound/sound_blaster.h"
#include "pc/standard_pc.h"
#include "tools/play/play_options.h"

namespace {

constexpr const char* kDosName = "MP#64_1.S3M";

std::optional<pc::CardKind> card_kind(const std::string& name) {
  if (name == "none") return pc::CardKind::None;
  if (name == "sb") return pc::CardKind::Sb;
  if (name == "sbpro") return pc::CardKind::SbPro;
  if (name == "sb16") return pc::CardKind::Sb16;
  if (name == "gus") return pc::CardKind::Gus;
  return std::nullopt;
}

void log_row(void* context, const music::RowEvent& e) {
  std::fprintf(static_cast<std::FILE*>(context), "%u %u %u %llu\n", unsigned(e.order_index),
               unsigned(e.pattern), unsigned(e.row), static_cast<unsigned long long>(e.frame));
}

// A DOS folder of its own, removed at the end.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mp64play-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

// Lets the machine's clock run until a Sound Blaster's first block has ended
// and the next has started (nothing to wait for with another card).
void wait_for_first_block(pc::Machine& m) {
  const pc::SoundBlaster* sb = m.find<pc::SoundBlaster>();
  if (!sb || !sb->transferring()) return;
  const pc::Nanos first = sb->block_start();
  const pc::Nanos give_up = m.now() + pc::kSecond;
  while (sb->block_start() == first && m.now() < give_up) m.idle();
}

int run(const play::Options& o) {
  const std::optional<pc::CardKind> card = card_kind(o.card);
  if (!card) {
    std::fprintf(stderr, "mp64play: unknown card %s\n", o.card.c_str());
    return 2;
  }
  if (*card == pc::CardKind::None && !o.wav.empty()) {
    std::fprintf(stderr, "mp64play: --wav: with --card none no card plays anything to record\n");
    return 2;
  }
  TempFolder folder;
  std::error_code ec;
  if (folder.path.empty() || !std::filesystem::copy_file(o.module, folder.path / kDosName, ec)) {
    std::fprintf(stderr, "mp64play: cannot read %s\n", o.module.c_str());
    return 1;
  }
  std::FILE* log = nullptr;
  if (o.log_rows == "-") {
    log = stdout;
  } else if (!o.log_rows.empty()) {
    log = std::fopen(o.log_rows.c_str(), "w");
    if (!log) {
      std::fprintf(stderr, "mp64play: cannot write %s\n", o.log_rows.c_str());
      return 1;
    }
  }

  pc::MachineConfig config;
  config.dos_dir = folder.path.string();
  config.card = *card;
  // The card's variables as an installation sets them, as the reader gets them.
  config.env = host::dos_environment(config, {});
  auto machine = pc::make_standard_pc(config);
  host::HeadlessSetup setup;
  setup.wav = o.wav;
  host::HeadlessHost headless(setup);
  if (headless.wav_failed()) {
    std::fprintf(stderr, "mp64play: %s\n", headless.wav_error().c_str());
    if (log && log != stdout) std::fclose(log);
    return 1;
  }
  // SIGINT, SIGTERM, SIGHUP stop the machine; the WAV file is then not left.
  host::install_stop_signals();
  host::StopOnSignal stopper(headless);
  machine->set_host(&stopper);
  if (auto* dos = machine->find<pc::DosServices>()) {
    // The player's DOS messages go to the standard error (the standard output may be the log).
    dos->set_console([](const uint8_t* b, size_t n) { std::fwrite(b, 1, n, stderr); });
  }
  data::IssueData issue;
  Program p(*machine, issue);
  p.frame.music_wanted = 1;
  if (log) p.music.row_observer = music::RowObserver{log_row, log};

  // As the reader's start: the card first, then the module. On the reader's
  // machine the module's load takes longer than a block, so a Sound Blaster
  // plays its silent lower half and, at its first interrupt, that half once
  // more before the player fills the other; the module is loaded here only
  // once that first interrupt has come.
  music::player_init(p);
  wait_for_first_block(*machine);
  music::player_load(p, kDosName);
  music::player_start(p);
  p.music.music_playing = 1;
  int status = 0;
  if (!p.music.player.module.present) {
    std::fprintf(stderr, "mp64play: the player could not load %s\n", o.module.c_str());
    status = 1;
  } else if (p.music.player.card == music::kCardNone) {
    // No card: nothing interrupts, so the player is served here, one tick a call.
    const uint64_t frames = uint64_t(o.seconds * music::kMixRate);
    while (p.music.player.frame_clock < frames && !host::stop_signal()) music::player_service(p);
    if (const int sig = host::stop_signal()) machine->power_off(128 + sig);
  } else {
    // A card: its interrupts run the player while the machine's clock runs.
    const pc::Nanos end = machine->now() + pc::Nanos(o.seconds * double(pc::kSecond));
    while (machine->now() < end) machine->idle();
    if (auto* gus = machine->find<pc::Gus>()) gus->flush();
  }
  music::stop_music(p);
  if (!headless.finish()) {
    std::fprintf(stderr, "mp64play: %s; no sound file was left\n", headless.wav_error().c_str());
    status = 1;
  }
  if (log && (std::fflush(log) != 0 || std::ferror(log))) {
    std::fprintf(stderr, "mp64play: cannot write %s\n", o.log_rows.c_str());
    status = 1;
  }
  if (log && log != stdout && std::fclose(log) != 0 && status == 0) {
    std::fprintf(stderr, "mp64play: cannot write %s\n", o.log_rows.c_str());
    status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--help") {
    std::fputs(play::kUsage, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("mp64play %s\n", MP64_VERSION);
    return 0;
  }
  std::string error;
  auto options = play::parse_options(args, error);
  if (!options) {
    std::fprintf(stderr, "mp64play: %s\n%s", error.c_str(), play::kUsage);
    return 2;
  }
  try {
    return run(*options);
  } catch (const pc::ProcessEnd& e) {
    return e.code;
  } catch (const pc::PowerOff& e) {
    return e.exit_code;
  }
}
