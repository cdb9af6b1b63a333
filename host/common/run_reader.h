// SPDX-License-Identifier: MIT
// One run of a DOS program on the stand-in PC, from the command line to the
// exit code: options, the machine, the host, the program, its end.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace host {

// The program: what DOS jumps to after loading it. It ends by throwing
// pc::ProcessEnd or pc::PowerOff through the machine.
using ProgramEntry = std::function<void(pc::Machine&)>;

// Exit codes besides the program's own DOS return code.
constexpr int kExitUsage = 2;      // a bad option, script or output file
constexpr int kExitTimeLimit = 3;  // the virtual time limit ended the run

// Writes the issue out (--unpack, --edition) instead of running it; gets the
// options and the file the archive is read from; returns the exit code.
struct HostOptions;
using IssueWriter = std::function<int(const HostOptions&, const std::string& archive_file)>;

// args are argv[1..]; exe_path is the executable's own path (the default DOS
// directory is its folder).
int run_reader(const std::vector<std::string>& args, const std::string& exe_path,
               const ProgramEntry& program, const IssueWriter& writer = {});
// The same from main's arguments.
int run_reader(int argc, char** argv, const ProgramEntry& program, const IssueWriter& writer = {});

}  // namespace host
