// SPDX-License-Identifier: MIT
#include "tools/unpack/issue_out.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tools/kit/kit_error.h"
#include "tools/unpack/edition.h"
#include "tools/unpack/folder_out.h"
#include "tools/unpack/issue_image.h"
#include "tools/unpack/kit_folder.h"

namespace issue_out {

// Reads, decompresses and builds the whole folder in memory before write_folder touches the disk,
// so a damaged archive leaves no output behind. Both kinds of error end as a message on stderr and
// the result 2.
int run(const Request& request, const data::IssueData& issue) {
  const char* what = request.product == Product::KitFolder ? "--unpack" : "--edition";
  try {
    check_target(request.dir);  // before the work, so a wrong folder is told at once
    std::ifstream in(request.archive_file, std::ios::binary);
    if (!in) throw IssueOutError(request.archive_file + ": cannot be read");
    // Read whole, because the archive is located from the end of the file.
    const Bytes file{std::istreambuf_iterator<char>(in), {}};
    const IssueImage image = read_issue_image(issue, file);
    const Folder folder = request.product == Product::KitFolder
                              ? make_kit_folder(image)
                              : make_edition(image, issue, request.unlocked);
    write_folder(request.dir, folder);
    std::printf("mp64: %s: %zu files in %s\n", what, folder.size(), request.dir.c_str());
    return 0;
  } catch (const IssueOutError& e) {
    std::fprintf(stderr, "mp64: %s: %s\n", what, e.what());
  } catch (const kit::KitError& e) {
    // A KitError comes from the kit's own decoders and encoders, which know nothing of the
    // archive, so the message gets that context here.
    std::fprintf(stderr, "mp64: %s: damaged archive: %s\n", what, e.what());
  }
  return 2;
}

}  // namespace issue_out
