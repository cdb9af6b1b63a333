// SPDX-License-Identifier: MIT
#include "tests/archive/fixture.h"

#include <cstdlib>

#include "tools/pack/manifest.h"

namespace archive_test {

// Loads the fixture issue once, on first use, and hands out the same read-only object afterwards,
// while FixturePc sets up a PC folder with the prebuilt archive and a program using the linked
// tables.
const pack::Issue& fixture_issue() {
  static const pack::Issue issue = [] {
    std::vector<pack::Problem> problems;
    const std::filesystem::path manifest = std::filesystem::path(MP64_FIXTURE_DIR) / "issue.txt";
    const Bytes text = read_bytes(manifest);
    pack::Issue i = pack::read_issue(
        pack::parse_manifest(std::string(text.begin(), text.end()), manifest, problems), problems);
    // Even a mere warning stops here.
    if (!problems.empty()) std::abort();
    return i;
  }();
  return issue;
}

FixturePc::FixturePc(const std::string& command_tail) : TestPc(command_tail) {
  write_program_file(dir.path, read_bytes(MP64_FIXTURE_ARCHIVE));
  p = make_program(*m, data::linked_issue());
}

}  // namespace archive_test
