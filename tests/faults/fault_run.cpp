// SPDX-License-Identifier: MIT
#include "tests/faults/fault_run.h"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace faults {

namespace fs = std::filesystem;

namespace {

// A run of the reader takes well under a second of wall time; the guard only
// tells a hang from a finished run.
constexpr auto kHangGuard = std::chrono::seconds(120);

}  // namespace

// Tests append further steps to this script, so it has to end in a newline and leave the reader
// back at the contents.
const char kBrowseScript[] =
    "down left\nwait 2s\nup left\nmouse 600 440\nwait 30\nshot contents.png\n"
    "key Enter\nwait 60\nshot article.png\nkey Esc\nwait 30\n";

std::string demo_exe() {
  return std::string(MP64_DEMO_BIN_DIR) + "/MP#64.EXE";
}

// A missing file and an empty one give the same result here; dos_files tells them apart by listing
// names.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces an existing file. The temporary stream closes at the end of the statement, so a run
// started next sees all the bytes.
void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

int Png::lit(int x0, int y0, int x1, int y1) const {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
      n += pixels[size_t(y) * width + x] != 0;
  return n;
}

// mkdtemp replaces the X's in place, so it needs a writable string and not a literal.
FaultRun::FaultRun() {
  std::string tmpl = (fs::temp_directory_path() / "mp64-faults-XXXXXX").string();
  dir_ = mkdtemp(tmpl.data());
}

// A test may have taken away write permission on the DOS folder, which would keep its files from
// being removed; the owner's rights come back first. Errors land in ec instead of being thrown
// from a destructor.
FaultRun::~FaultRun() {
  std::error_code ec;
  fs::permissions(dos(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(dir_, ec);
}

// An already existing folder is no error for create_directory, so each call may try to make it.
std::string FaultRun::dos(const std::string& name) const {
  const std::string folder = dir_ + "/dos";
  std::error_code ec;
  fs::create_directory(folder, ec);
  return name.empty() ? folder : folder + "/" + name;
}

// copy_file throws if the target exists, so a name can be put only once, unless a mount has
// covered the folder since.
void FaultRun::put_program(const std::string& name) const {
  fs::copy_file(demo_exe(), dos(name));
}

Outcome FaultRun::run(const std::string& script, const std::vector<std::string>& options,
                      const std::string& exe) const {
  // The script lies beside the DOS folder, not in it, so it does not show up in dos_files.
  write_file(path("run.script"), script);
  std::vector<std::string> args = {exe.empty() ? demo_exe() : exe,
                                   "--script",
                                   path("run.script"),
                                   "--dos-dir",
                                   dos(),
                                   "--out-dir",
                                   dir_};
  args.insert(args.end(), options.begin(), options.end());
  return spawn(args);
}

Outcome FaultRun::exec(const std::vector<std::string>& options) const {
  std::vector<std::string> args = {demo_exe()};
  args.insert(args.end(), options.begin(), options.end());
  return spawn(args);
}

Outcome FaultRun::spawn(std::vector<std::string> args) const {
  Outcome out;
  const pid_t pid = fork();
  if (pid == 0) {
    // O_TRUNC makes a second run in the same folder replace the output of the first.
    const int fd = open(path("console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(path("errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 1);
    if (err >= 0) dup2(err, 2);
    // These pointers refer to the strings in args, which must stay unchanged until execv; the list
    // has to end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit keeps the child from running the test program's exit
    // handlers or flushing its copied buffers.
    _exit(127);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  for (;;) {
    // WNOHANG returns at once while the child still runs, which lets the loop check the deadline
    // about every 5 ms.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return out;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // This wait blocks until the killed child is reaped, so no zombie stays and its output is
      // complete before it is read.
      waitpid(pid, &status, 0);
      out.hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // After a hang the status would show the SIGKILL sent above, so exit_code stays -1 and signal 0.
  if (!out.hung && WIFEXITED(status)) out.exit_code = WEXITSTATUS(status);
  if (!out.hung && WIFSIGNALED(status)) out.signal = WTERMSIG(status);
  out.console = read_file(path("console.txt"));
  out.errors = read_file(path("errors.txt"));
  return out;
}

Png FaultRun::shot(const std::string& name) const {
  Png out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path(name).c_str())) return out;
  image.format = PNG_FORMAT_RGB_COLORMAP;  // keeps the file's own indices
  // Room for the largest colour map, cut down below to the entries in use: 16 colours leave 48
  // bytes.
  std::vector<uint8_t> colormap(256 * 3);
  std::vector<uint8_t> pixels(size_t(image.width) * image.height);
  // The pixels move into out only after this succeeds, so a file broken halfway gives an empty
  // Png, not a partial one.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, colormap.data())) return out;
  out.width = int(image.width);
  out.height = int(image.height);
  out.pixels = std::move(pixels);
  colormap.resize(size_t(image.colormap_entries) * 3);
  out.palette = std::move(colormap);
  return out;
}

std::map<std::string, std::string> FaultRun::dos_files() const {
  // The map sorts by name, so two snapshots compare equal whatever order the directory lists its
  // entries in.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dos()))
    files[e.path().filename().string()] = e.is_directory() ? "<dir>" : read_file(e.path().string());
  return files;
}

bool ended_cleanly(const Outcome& o) {
  // An exit code of 3 also passes, so tests check for 0 separately; -1 means that no exit was
  // seen.
  return !o.hung && o.signal == 0 && o.exit_code >= 0;
}

}  // namespace faults
