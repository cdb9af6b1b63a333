// SPDX-License-Identifier: MIT
// Any bytes as an article, a picture or a portrait of an issue, or as the
// archive behind the small fixture issue's tables: the kit folder and the
// edition are made without a fault, and an article always comes back
// exactly from its kept text (make_kit_folder checks that and says so).
#include <cstdlib>
#include <cstring>

#include "data/issue_data.h"
#include "tools/kit/kit_error.h"
#include "tools/unpack/edition.h"
#include "tools/unpack/issue_image.h"
#include "tools/unpack/kit_folder.h"

namespace {

issue_out::IssueImage one_entry_issue(uint8_t kind, const uint8_t* data, std::size_t size) {
  issue_out::IssueImage image;
  for (int line = 0; line < 40; ++line)
    for (char b : std::string(31, line == 1 ? '-' : ' ') + "\r\n")
      image.contents.push_back(uint8_t(b));
  const issue_out::Bytes bytes(data, data + size);
  if (kind == 3) {
    image.cels.push_back({"FACE", bytes});
  } else {
    image.entries.push_back({2, kind, bytes});
  }
  image.blocks[7].assign(153600, 0);
  return image;
}

void write_out(const issue_out::IssueImage& image, const data::IssueData& issue) {
  try {
    issue_out::make_kit_folder(image);
  } catch (const issue_out::IssueOutError& e) {
    if (std::strstr(e.what(), "cannot be kept")) std::abort();  // the kept text lost bytes
  } catch (const kit::KitError&) {
  }
  for (bool unlocked : {false, true}) issue_out::make_edition(image, issue, unlocked);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0] % 4;
  ++data, --size;
  if (mode < 3) {  // 0, 1: an article (kind 1 and any other kind but 2); 2: a picture
    write_out(one_entry_issue(mode == 2 ? 2 : uint8_t(1 + mode * 2), data, size),
              data::IssueData{});
    write_out(one_entry_issue(3, data, size), data::IssueData{});
    return 0;
  }
  // The archive behind the fixture issue's tables, whatever it holds.
  const data::IssueData& issue = data::linked_issue();
  const issue_out::Bytes file(data, data + size);
  try {
    write_out(issue_out::read_issue_image(issue, file), issue);
  } catch (const issue_out::IssueOutError&) {
  }
  return 0;
}
