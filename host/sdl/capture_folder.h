// SPDX-License-Identifier: MIT
// Where the window's screenshots and sound recordings go, and their names.
#pragma once
#include <string>

namespace host {

// $XDG_PICTURES_DIR when it names an absolute folder, else the
// XDG_PICTURES_DIR line of the user's user-dirs.dirs when that folder exists,
// else the DOS folder's parent (the DOS folder itself is the program's).
std::string capture_folder(const std::string& dos_dir);

// The first "mp64_NNNN.EXT" (NNNN from 0001) not yet in the folder.
std::string next_capture_name(const std::string& folder, const std::string& ext);

}  // namespace host
