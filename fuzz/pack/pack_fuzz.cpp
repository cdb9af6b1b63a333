// SPDX-License-Identifier: MIT
// The small fixture issue with one file replaced by the fuzz input (the first
// byte picks which: the manifest, the contents, an entry, a CEL, a block or a
// table). The packer either refuses it with problems or packs it so that every
// stream explodes back to its payload and the tables source is written.
#include <cstdlib>
#include <string>
#include <vector>

#include "dcl/explode.h"
#include "tools/pack/checks.h"
#include "tools/pack/issue.h"
#include "tools/pack/layout.h"
#include "tools/pack/manifest.h"
#include "tools/pack/tables_source.h"

namespace {

const pack::Issue& fixture() {
  static const pack::Issue issue = [] {
    std::vector<pack::Problem> problems;
    pack::Bytes text;
    if (!pack::read_file(MP64_FIXTURE_MANIFEST, text)) std::abort();
    const pack::Manifest m = pack::parse_manifest(std::string(text.begin(), text.end()),
                                                  MP64_FIXTURE_MANIFEST, problems);
    pack::Issue i = pack::read_issue(m, problems);
    if (pack::has_errors(problems)) std::abort();
    return i;
  }();
  return issue;
}

// The payload slots of an issue in a fixed order.
std::vector<pack::Payload*> slots(pack::Issue& issue) {
  std::vector<pack::Payload*> s{&issue.contents};
  for (auto& e : issue.entries) s.push_back(&e.payload);
  for (auto& c : issue.cels) s.push_back(&c.payload);
  for (auto& b : issue.blocks)
    if (!b.file.empty()) s.push_back(&b);
  for (auto& t : issue.tables) s.push_back(&t.payload);
  return s;
}

void expect_stream(const pack::PackedIssue& packed, uint32_t at, const pack::Bytes& payload) {
  if (at >= packed.archive.size()) __builtin_trap();
  std::vector<uint8_t> out;
  if (dcl::explode_buffer(packed.archive.data() + at, packed.archive.size() - at, out) !=
      dcl::kExplodeOk)
    __builtin_trap();
  if (out != payload) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1 || size > 200000) return 0;
  const uint8_t pick = data[0];
  const pack::Bytes bytes(data + 1, data + size);
  std::vector<pack::Problem> problems;
  pack::Issue issue;
  if (pick == 0) {
    // The manifest itself, its paths relative to the fixture's folder.
    const pack::Manifest m = pack::parse_manifest(std::string(bytes.begin(), bytes.end()),
                                                  MP64_FIXTURE_MANIFEST, problems);
    if (pack::has_errors(problems)) return 0;
    issue = pack::read_issue(m, problems);
    if (pack::has_errors(problems)) return 0;
  } else {
    issue = fixture();
    std::vector<pack::Payload*> s = slots(issue);
    s[(pick - 1) % s.size()]->bytes = bytes;
  }
  pack::check_issue(issue, problems);
  for (const pack::Problem& p : problems)
    if (pack::describe(p).empty()) __builtin_trap();
  if (pack::has_errors(problems)) return 0;

  const pack::PackedIssue packed = pack::pack_issue(issue);
  if (packed.block_table[0] != -int32_t(packed.archive.size())) __builtin_trap();
  for (const pack::IssueEntry& e : issue.entries)
    expect_stream(packed, packed.entry_offsets[e.line], e.payload.bytes);
  for (std::size_t i = 0; i < issue.cels.size(); ++i)
    expect_stream(packed, uint32_t(packed.block_table[2]) + packed.cels[i].offset,
                  issue.cels[i].payload.bytes);
  if (pack::tables_source(packed, "fuzz").empty()) __builtin_trap();
  return 0;
}
