// SPDX-License-Identifier: MIT
// mp64pack: turns an issue manifest into archive.bin and the issue's built-in
// tables, and appends an archive to a reader executable.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/pack/checks.h"
#include "tools/pack/issue.h"
#include "tools/pack/layout.h"
#include "tools/pack/manifest.h"
#include "tools/pack/tables_source.h"

namespace {

// Runs one of three commands and turns its outcome into an exit status. pack and check share
// load_checked, which reads the manifest, then the payloads, then applies the checks, going no
// further once a stage has added an error. An issue that passes goes on to pack_issue, whose
// result is written as the archive and a C++ source, with the dependency list last. append needs
// no manifest and just joins two files.
constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;  // the issue breaks a rule
constexpr int kExitUsage = 2;
constexpr int kExitIo = 3;  // an output could not be written

constexpr char kUsage[] =
    "usage: mp64pack pack MANIFEST OUTDIR [--depfile FILE]\n"
    "       mp64pack check MANIFEST\n"
    "       mp64pack append EXE ARCHIVE OUT\n"
    "       mp64pack --help | --version\n"
    "\n"
    "pack    checks the issue, implodes every stream and writes OUTDIR/archive.bin\n"
    "        and OUTDIR/issue_tables.cpp (defines data::linked_issue()); --depfile\n"
    "        writes the payload files as a make-style dependency list\n"
    "check   only checks the issue\n"
    "append  writes OUT = EXE followed by ARCHIVE (the reader finds it from the end)\n"
    "\n"
    "Exit status: 0 done, 1 the issue was refused, 2 usage error, 3 a file could not be\n"
    "read or written. The manifest format is described in docs/issue-format.md.\n";

// Make-style escaping of one path in a dependency list.
std::string depfile_path(const std::string& path) {
  std::string s;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') s += '\\';
    if (c == '$') s += '$';
    s += c;
  }
  return s;
}

bool write_text(const std::string& path, const std::string& text) {
  return pack::write_file(path, pack::Bytes(text.begin(), text.end()));
}

// Reads and checks the issue; prints every problem. False when refused.
bool load_checked(const std::string& manifest_path, pack::Issue& issue,
                  std::vector<std::string>& deps, int& exit_code) {
  std::vector<pack::Problem> problems;
  pack::Bytes text;
  // An unreadable manifest ends with status 3 here; an unreadable payload is added to the problems
  // by read_issue and ends with status 1.
  if (!pack::read_file(manifest_path, text)) {
    std::fprintf(stderr, "mp64pack: %s: cannot be read\n", manifest_path.c_str());
    exit_code = kExitIo;
    return false;
  }
  const pack::Manifest manifest =
      pack::parse_manifest(std::string(text.begin(), text.end()), manifest_path, problems);
  // Each stage runs only when the one before left no errors, so check_issue is not called on an
  // issue with a payload that failed to load.
  if (!pack::has_errors(problems)) {
    issue = pack::read_issue(manifest, problems);
    if (!pack::has_errors(problems)) pack::check_issue(issue, problems);
  }
  // Printed before the verdict, so warnings show up even when the issue is accepted.
  for (const pack::Problem& p : problems)
    std::fprintf(stderr, "mp64pack: %s\n", pack::describe(p).c_str());
  if (pack::has_errors(problems)) {
    std::fprintf(stderr, "mp64pack: %s: issue refused\n", manifest_path.c_str());
    exit_code = kExitRefused;
    return false;
  }
  // Filled only for an accepted issue. The manifest is listed too, so that a change to it also
  // triggers a rebuild.
  deps.push_back(manifest_path);
  deps.push_back(issue.contents.file);
  for (const auto& e : issue.entries) deps.push_back(e.payload.file);
  for (const auto& c : issue.cels) deps.push_back(c.payload.file);
  // Blocks 0 and 2 have no file of their own, and an empty name must not become a dependency.
  for (const auto& b : issue.blocks)
    if (!b.file.empty()) deps.push_back(b.file);
  for (const auto& t : issue.tables) deps.push_back(t.payload.file);
  return true;
}

int run_pack(const std::string& manifest_path, const std::string& outdir,
             const std::string& depfile) {
  pack::Issue issue;
  std::vector<std::string> deps;
  int code = kExitOk;
  if (!load_checked(manifest_path, issue, deps, code)) return code;
  const pack::PackedIssue packed = pack::pack_issue(issue);
  std::error_code ec;
  // The error code is not looked at: if the folder cannot be made, the writes below fail and
  // report it.
  std::filesystem::create_directories(outdir, ec);
  const std::string archive_path = (std::filesystem::path(outdir) / "archive.bin").string();
  const std::string tables_path = (std::filesystem::path(outdir) / "issue_tables.cpp").string();
  const std::string origin = std::filesystem::path(manifest_path).filename().string();
  if (!pack::write_file(archive_path, packed.archive) ||
      !write_text(tables_path, pack::tables_source(packed, origin))) {
    std::fprintf(stderr, "mp64pack: cannot write into %s\n", outdir.c_str());
    return kExitIo;
  }
  if (!depfile.empty()) {
    // One rule with archive.bin as its target; each dependency goes on its own line, joined by a
    // backslash at the end of the line before. Dependencies are made absolute, so they hold
    // whatever folder make runs in.
    std::string d = depfile_path(archive_path) + ":";
    for (const std::string& dep : deps)
      d += " \\\n  " + depfile_path(std::filesystem::absolute(dep).string());
    d += "\n";
    if (!write_text(depfile, d)) {
      std::fprintf(stderr, "mp64pack: %s: cannot be written\n", depfile.c_str());
      return kExitIo;
    }
  }
  std::printf(
      "mp64pack: %s: %zu entries, %zu CEL images, %llu bytes of streams in %zu archive bytes\n",
      manifest_path.c_str(), issue.entries.size(), issue.cels.size(),
      static_cast<unsigned long long>(packed.payload_bytes), packed.archive.size());
  return kExitOk;
}

int run_check(const std::string& manifest_path) {
  pack::Issue issue;
  std::vector<std::string> deps;
  int code = kExitOk;
  if (!load_checked(manifest_path, issue, deps, code)) return code;
  std::printf("mp64pack: %s: issue is sound\n", manifest_path.c_str());
  return kExitOk;
}

int run_append(const std::string& exe, const std::string& archive, const std::string& out) {
  pack::Bytes program, data;
  if (!pack::read_file(exe, program) || !pack::read_file(archive, data)) {
    std::fprintf(stderr, "mp64pack: cannot read %s or %s\n", exe.c_str(), archive.c_str());
    return kExitIo;
  }
  // The archive goes last with nothing before or after it, so its end is also the end of OUT.
  program.insert(program.end(), data.begin(), data.end());
  if (!pack::write_file(out, program)) {
    std::fprintf(stderr, "mp64pack: %s: cannot be written\n", out.c_str());
    return kExitIo;
  }
  // write_file is given only a path and bytes, so the mode of EXE is copied separately, which
  // keeps OUT executable if EXE was.
  std::error_code ec;
  std::filesystem::permissions(out, std::filesystem::status(exe).permissions(), ec);
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("mp64pack %s\n", MP64_VERSION);
    return kExitOk;
  }
  // A command matches only with its exact argument count; a missing or extra argument falls
  // through to the usage text and status 2. The empty third argument here means that no dependency
  // list is written.
  if (args.size() == 3 && args[0] == "pack") return run_pack(args[1], args[2], {});
  if (args.size() == 5 && args[0] == "pack" && args[3] == "--depfile")
    return run_pack(args[1], args[2], args[4]);
  if (args.size() == 2 && args[0] == "check") return run_check(args[1]);
  if (args.size() == 4 && args[0] == "append") return run_append(args[1], args[2], args[3]);
  std::fputs(kUsage, stderr);
  return kExitUsage;
}
