// SPDX-License-Identifier: MIT
// What the host checks before the machine starts, so that a mistake in the
// command line is said once and ends the run with exit code 2 instead of a
// run that shows black screens or writes nothing.
#pragma once
#include <optional>
#include <string>

namespace host {

// "" when `dir` is an existing folder, else what is wrong with it.
std::string check_dos_dir(const std::string& dir);

// The script's text, or nullopt with what is wrong in `error`: it must be a
// regular file (not a folder, a device or a pipe) of at most 1 MB.
std::optional<std::string> read_script_file(const std::string& path, std::string& error);

// "" when a file can be written at `path`, else what is wrong: `path` is not
// a folder, and an existing file or device takes writes; a new file, or one
// replaced through a temporary beside it (`via_temporary`), needs a folder
// that takes a new file. Nothing is left behind.
std::string check_output_path(const std::string& path, bool via_temporary);

}  // namespace host
