// SPDX-License-Identifier: MIT
// An issue folder of friendly sources turned into the payload files and the
// manifest that mp64pack packs. The folder's outline.txt names everything:
//
//   mp64kit-outline 1
//   font PSF HEX                  the fonts (defaults: Debian's Uni2-VGA16 and unifont)
//   title1 SOURCE  title2 SOURCE  backdrop SOURCE
//   module1 "Title" SOURCE        module2 "Title" SOURCE    (an .s3m file or @tune)
//   portrait NAME SOURCE          a PNG (transparency allowed) or a generator
//   cover NAME                    a portrait at the top of the first contents page
//   section "Heading"
//   article "Title" "Author" FILE.txt
//   picture "Title" SOURCE
//   column                        the next entry starts a new column
//   hidden                        what follows is the hidden last page
//
// A picture SOURCE is a PNG file or "@kind [WxH] [seed=N] [text=\"...\"]".
#pragma once
#include <string>
#include <vector>

namespace kit {

struct BuildReport {
  int articles = 0, pictures = 0, portraits = 0, contents_pages = 0;
  bool hidden_page = false;
  std::vector<std::string> notes;   // what was chosen, for the build log
  std::vector<std::string> inputs;  // every source file read, for the depfile
};

// Writes OUT_DIR/manifest.txt and the payloads beside it; refuses with a
// KitError naming the source and place of the first fault.
// A source path not found in the issue folder is looked up in each folder of
// `extra_sources` in turn (the build tree's composed modules, for instance).
BuildReport build_issue(const std::string& issue_dir, const std::string& out_dir,
                        const std::vector<std::string>& extra_sources = {});

}  // namespace kit
