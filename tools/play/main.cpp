// SPDX-License-Identifier: MIT
// mp64play: plays a module with the reader's own player on the stand-in PC,
// headless. The module is put in a DOS folder of its own under the name the
// reader uses, and the player reads it through DOS as the reader does.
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
#include <string>
#include <vector>

#include "data/issue_data.h"
#include "frame/program.h"
#include "music/player.h"
#include "pc/dos/dos_services.h"
#include "pc/power.h"
#include "pc/standard_pc.h"
#include "tools/play/play_options.h"

namespace {

constexpr const char* kDosName = "MP#64_1.S3M";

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

int run(const play::Options& o) {
  if (o.card != "none") {
    std::fprintf(stderr,
                 "mp64play: --card %s: the Sound Blaster and UltraSound outputs are not part of "
                 "the player yet; only --card none (the sequencer on its own clock) runs\n",
                 o.card.c_str());
    return 2;
  }
  if (!o.wav.empty()) {
    std::fprintf(stderr, "mp64play: --wav: no sound card output exists yet to record\n");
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
  config.card = pc::CardKind::None;
  auto machine = pc::make_standard_pc(config);
  if (auto* dos = machine->find<pc::DosServices>()) {
    // The player's DOS messages go to the standard error (the standard output may be the log).
    dos->set_console([](const uint8_t* b, size_t n) { std::fwrite(b, 1, n, stderr); });
  }
  data::IssueData issue;
  Program p(*machine, issue);
  p.frame.music_wanted = 1;
  if (log) p.music.row_observer = music::RowObserver{log_row, log};

  music::start_music(p, kDosName);
  int status = 0;
  if (!p.music.player.module.present) {
    std::fprintf(stderr, "mp64play: the player could not load %s\n", o.module.c_str());
    status = 1;
  } else {
    // No card: nothing interrupts, so the player is served here, one tick a call.
    const uint64_t frames = uint64_t(o.seconds * music::kMixRate);
    while (p.music.player.frame_clock < frames) music::player_service(p);
  }
  music::stop_music(p);
  if (log && log != stdout) std::fclose(log);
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
