// SPDX-License-Identifier: MIT
// mp64compose: the composer's notation (docs/composer.md) to an S3M module.
//   mp64compose SOURCE.mus -o OUT.s3m [--quiet]
// Prints the module's title, size and first-pass length unless --quiet.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/common/whole_file.h"
#include "tools/compose/compose_error.h"
#include "tools/compose/module_build.h"
#include "tools/compose/parse_song.h"
#include "tools/compose/song_length.h"

namespace {

// Reads the command line, then takes one source file through parse_song, build_module and
// write_s3m to the output file. The exit status is 0 on success, 1 when the source cannot be read,
// composed or written, and 2 for a wrong command line. ComposeError carries its own file position,
// so main prints its text without the program's name.
constexpr const char* kUsage = "usage: mp64compose SOURCE.mus -o OUT.s3m [--quiet]\n";

// The output file is written after parsing and building have succeeded, so an error in the
// notation leaves an existing output untouched.
int run(const std::string& source, const std::string& output, bool quiet) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "mp64compose: cannot read %s\n", source.c_str());
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const compose::Song song = compose::parse_song(text, source);
  // Without a '/' find_last_of gives npos, and npos + 1 wraps to 0, so dir is empty and "." is
  // used below. "songs/a.mus" gives "songs/".
  std::string dir = source.substr(0, source.find_last_of('/') + 1);
  const s3m::Module module = compose::build_module(song, dir.empty() ? "." : dir);
  const std::vector<uint8_t> bytes = s3m::write_s3m(module);
  std::string error;
  if (!tools::write_whole_file(output, bytes.data(), bytes.size(), error)) {
    std::fprintf(stderr, "mp64compose: %s\n", error.c_str());
    return 1;
  }
  if (!quiet) {
    const compose::SongLength length = compose::first_pass_length(module);
    size_t sample_bytes = 0;
    for (const s3m::Sample& s : module.instruments) sample_bytes += s.data.size();
    // The order count comes from the song and so leaves out the end marks that build_module adds.
    // For 125.4 seconds the minutes are 125 / 60 = 2 and the rest is 5.4, padded to four
    // characters: 2:05.4.
    std::printf("%s: \"%s\", %zu bytes (%zu of samples), %zu orders, %zu patterns, %d:%04.1f\n",
                output.c_str(), module.title.c_str(), bytes.size(), sample_bytes,
                song.orders.size(), module.patterns.size(), int(length.seconds()) / 60,
                length.seconds() - 60 * (int(length.seconds()) / 60));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string source, output;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // A "-o" with nothing after it fails this test and falls through to the usage message, as does
    // a second source name. The word after "-o" is taken as it stands, even if it begins with '-'.
    if (a == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (a == "--quiet") {
      quiet = true;
    } else if (!a.empty() && a[0] != '-' && source.empty()) {
      source = a;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (source.empty() || output.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    return run(source, output, quiet);
  } catch (const compose::ComposeError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
