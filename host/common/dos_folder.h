// SPDX-License-Identifier: MIT
// Which host folder is the DOS current directory. A copy of the reader in a
// folder of its own keeps its files beside it, as the original did. An
// installed reader (its folder is not writable, or it is the prefix's
// share/mp64) keeps them in a per-user folder instead, $XDG_DATA_HOME/mp64.
// The program opens its own file by the name "MP#64.EXE" in the current
// directory; where the folder has no such file the DOS services give it the
// running reader, so no link is needed. --dos-dir wins.
#pragma once
#include <optional>
#include <string>

namespace host {

enum class DosFolderKind {
  Given,         // --dos-dir
  BesideReader,  // the reader's own folder
  PerUser,       // $XDG_DATA_HOME/mp64
};

struct DosFolder {
  DosFolderKind kind = DosFolderKind::BesideReader;
  std::string dir;
};

// True for <prefix>/share/mp64, where the install rules put the reader.
bool is_installed_reader_dir(const std::string& reader_dir);

// $XDG_DATA_HOME/mp64 when that is an absolute path, else $HOME/.local/share/mp64
// (both as the base directory rules of XDG read them; a relative value is
// ignored). nullopt when neither gives an absolute folder. Null means unset.
std::optional<std::string> per_user_dos_dir(const char* xdg_data_home, const char* home);

// The folder for a reader at `reader_path` (its own file) when no --dos-dir
// was given. The per-user folder is created on first use; a link named
// "MP#64.EXE" there that leads elsewhere than `reader_path` is taken away.
// nullopt with a message in `error` when it cannot be set up.
std::optional<DosFolder> prepare_dos_folder(const std::string& reader_path, std::string& error);

}  // namespace host
