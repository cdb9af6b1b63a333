// SPDX-License-Identifier: MIT
// The program writes its exports silently into the DOS folder. When that is
// the per-user folder, which the user did not choose and may not know, the
// host names each finished export on standard error with its full path. The
// program itself still shows nothing.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <thread>

namespace host {

// "MP64CIKK.123" (an article) or "MPPIC123.PCX" (a picture), in any case.
bool is_export_name(std::string_view name);

// The line written for an export: "mp64: exported PATH\n".
std::string export_notice(const std::string& path);

// Watches `dir` from a thread of its own and calls `announce` with the path
// of each export whose file the program has closed after writing, once per
// file: a click held in the export chooser rewrites the same file on every
// pass of its loop, and one line says where it is. Where the host has no
// file watch, nothing is announced.
class ExportNotices {
 public:
  using Announce = std::function<void(const std::string& path)>;
  explicit ExportNotices(std::string dir, Announce announce = default_announce);
  ~ExportNotices();
  ExportNotices(const ExportNotices&) = delete;
  ExportNotices& operator=(const ExportNotices&) = delete;

  // Announces what was finished before the call, then ends the watch.
  void stop();
  // True while the folder is watched.
  bool watching() const { return watch_fd_ >= 0; }

  static void default_announce(const std::string& path);

 private:
  void run();
  bool drain();  // announces the pending events; false when the watch broke

  std::string dir_;
  Announce announce_;
  int watch_fd_ = -1;
  int wake_[2] = {-1, -1};
  std::set<std::string> announced_;  // used by the watch thread only
  std::thread thread_;
};

}  // namespace host
