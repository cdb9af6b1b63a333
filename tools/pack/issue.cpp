// SPDX-License-Identifier: MIT
#include "tools/pack/issue.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/common/whole_file.h"

namespace pack {

// Larger than any archive the reader can carry: a payload this big is a mistake.
constexpr std::uintmax_t kLargestFile = 64u << 20;

bool read_file(const std::string& path, Bytes& out) {
  // Only regular files of a sane size: a device such as /dev/zero named in a
  // manifest would otherwise be read for ever.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kLargestFile) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool write_file(const std::string& path, const Bytes& bytes) {
  std::string error;
  return tools::write_whole_file(path, bytes.data(), bytes.size(), error);
}

Issue read_issue(const Manifest& manifest, std::vector<Problem>& problems) {
  Issue issue;
  issue.manifest = manifest.path.string();
  auto load = [&](const std::filesystem::path& path) {
    Payload p;
    p.file = path.string();
    if (!read_file(p.file, p.bytes)) problems.push_back({p.file, "cannot be read"});
    return p;
  };
  if (!manifest.contents.empty()) issue.contents = load(manifest.contents);
  for (const ManifestEntry& e : manifest.entries)
    issue.entries.push_back({e.line, e.kind, load(e.file)});
  for (const ManifestCel& c : manifest.cels) issue.cels.push_back({c.name, load(c.file)});
  for (std::size_t b = 0; b < manifest.blocks.size(); ++b)
    if (!manifest.blocks[b].empty()) issue.blocks[b] = load(manifest.blocks[b]);
  for (const ManifestTable& t : manifest.tables) issue.tables.push_back({t.name, load(t.file)});
  return issue;
}

}  // namespace pack
