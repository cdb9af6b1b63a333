// SPDX-License-Identifier: MIT
// mp64dcl: packs a file into a DCL implode stream or unpacks one.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dcl/explode.h"
#include "dcl/implode.h"

namespace {

constexpr const char* kUsage =
    "usage: mp64dcl implode IN OUT [--dict 1024|2048|4096] [--ascii]\n"
    "       mp64dcl explode IN OUT\n"
    "       mp64dcl --help | --version\n"
    "\n"
    "implode  packs IN into a DCL implode stream (default: 4096-byte dictionary,\n"
    "         plain literals; --ascii codes the literals for text)\n"
    "explode  unpacks the stream IN; on broken data it names the failure and the\n"
    "         input offset where decoding stopped, and writes what was decoded\n";

bool read_file(const char* path, std::vector<uint8_t>& out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8_t buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool write_file(const char* path, const std::vector<uint8_t>& data) {
  struct stat st {};
  const bool device = ::stat(path, &st) == 0 && !S_ISREG(st.st_mode);
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  // An empty result writes nothing (fwrite is not given an empty vector's null data).
  bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok && !device) {
    const int saved = errno;
    std::remove(path);  // no half file is left (a device or pipe stays, of course)
    errno = saved;
  }
  return ok;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "mp64dcl: %s\n", message.c_str());
  return 1;
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "mp64dcl: %s\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage_error("no command given");
  if (args[0] == "--help" || args[0] == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args[0] == "--version") {
    std::printf("mp64dcl %s\n", MP64_VERSION);
    return 0;
  }
  const std::string& command = args[0];
  if (command != "implode" && command != "explode")
    return usage_error("unknown command " + command);

  dcl::ImplodeOptions options;
  std::vector<std::string> files;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (command == "implode" && args[i] == "--ascii") {
      options.literal_coding = 1;
    } else if (command == "implode" && args[i] == "--dict") {
      if (++i == args.size()) return usage_error("--dict needs a size");
      if (args[i] == "1024" || args[i] == "2048" || args[i] == "4096") {
        options.dict_bytes = static_cast<unsigned>(std::stoul(args[i]));
      } else {
        return usage_error("dictionary size must be 1024, 2048 or 4096, not " + args[i]);
      }
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return usage_error("unknown option " + args[i]);
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2) return usage_error(command + " needs IN and OUT");

  std::vector<uint8_t> input;
  if (!read_file(files[0].c_str(), input)) {
    return fail("cannot read " + files[0] + ": " + std::strerror(errno));
  }
  std::vector<uint8_t> output;
  int status = 0;
  if (command == "implode") {
    output = dcl::implode(input.data(), input.size(), options);
  } else {
    std::size_t offset = 0;
    const int result = dcl::explode_buffer(input.data(), input.size(), output, &offset);
    if (result != dcl::kExplodeOk) {
      std::fprintf(stderr,
                   "mp64dcl: %s: explode failed with code %d (%s) at input offset %zu"
                   " after %zu output bytes\n",
                   files[0].c_str(), result, dcl::explode_result_name(result), offset,
                   output.size());
      status = 1;
    }
  }
  if (!write_file(files[1].c_str(), output)) {
    return fail("cannot write " + files[1] + ": " + std::strerror(errno));
  }
  return status;
}
