// SPDX-License-Identifier: MIT
// mp64kit: the authoring kit's command line.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/kit/glyph_font.h"
#include "tools/kit/issue_build.h"
#include "tools/kit/kit_error.h"
#include "tools/kit/pcx.h"
#include "tools/kit/png_io.h"
#include "tools/kit/procedural.h"
#include "tools/kit/quantise.h"
#include "tools/kit/utf8_text.h"

namespace {

// Picks a command by its name and argument count and hands the work to the kit's library
// functions. main answers --help and --version itself and passes everything else to run, whose
// result becomes the exit status: 0 for success, 2 when no command matches. Faults travel up as
// exceptions, and main turns them into one message on stderr and status 1.
constexpr char kUsage[] =
    "usage:\n"
    "  mp64kit build ISSUE_DIR OUT_DIR [--sources DIR]... [--depfile FILE]\n"
    "                                                    sources to payloads and manifest.txt\n"
    "  mp64kit png2pcx IN.png OUT.pcx [--no-dither]      one picture, 640x480 or 320x200\n"
    "  mp64kit pcx2png IN.pcx OUT.png\n"
    "  mp64kit generate KIND WxH SEED OUT.png [TEXT]     procedural art\n"
    "  mp64kit psnr A.png B.png                          PSNR in dB of B against A\n"
    "  mp64kit --help | --version\n";

std::vector<uint8_t> load(const std::string& path) {
  const std::string s = kit::read_file(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}

int run(const std::vector<std::string>& a) {
  if (a.size() >= 3 && a[0] == "build") {
    std::vector<std::string> extra;
    std::string depfile;
    // Options come in pairs of name and value; the bound i + 1 < a.size() keeps a[i + 1] valid.
    // --sources adds up in the order given, while a later --depfile replaces an earlier one.
    for (size_t i = 3; i + 1 < a.size(); i += 2) {
      if (a[i] == "--sources")
        extra.push_back(a[i + 1]);
      else if (a[i] == "--depfile")
        depfile = a[i + 1];
    }
    // A fault throws from here, so the summary and the depfile appear only after a successful
    // build.
    const kit::BuildReport r = kit::build_issue(a[1], a[2], extra);
    for (const std::string& n : r.notes) std::printf("mp64kit: %s\n", n.c_str());
    std::printf(
        "mp64kit: %d articles, %d pictures, %d portraits, %d contents pages%s -> %s/manifest.txt\n",
        r.articles, r.pictures, r.portraits, r.contents_pages,
        r.hidden_page ? " (the last one hidden)" : "", a[2].c_str());
    if (!depfile.empty()) {
      // A make rule with one input per continued line, so that a change to any listed source
      // rebuilds the manifest. It has to follow the build, which fills r.inputs.
      std::string dep = a[2] + "/manifest.txt:";
      for (const std::string& in : r.inputs) dep += " \\\n  " + in;
      kit::write_file(depfile, dep + "\n");
    }
    return 0;
  }
  if (a.size() >= 3 && a[0] == "png2pcx") {
    const kit::RgbaImage img = kit::read_png(a[1]);
    // Checked before quantising, with the input path passed along for the message.
    kit::check_picture_size(img.width, img.height, a[1]);
    const bool dither = !(a.size() == 4 && a[3] == "--no-dither");
    const auto pcx = kit::encode_pcx(
        kit::quantise(img, dither ? kit::Dither::FloydSteinberg : kit::Dither::None));
    kit::write_file(a[2], std::string(pcx.begin(), pcx.end()));
    return 0;
  }
  if (a.size() == 3 && a[0] == "pcx2png") {
    kit::write_png(a[2], kit::to_rgba(kit::decode_pcx(load(a[1]), a[1])));
    return 0;
  }
  if (a.size() >= 5 && a[0] == "generate") {
    kit::GeneratorSpec s;
    s.kind = a[1];
    if (std::sscanf(a[2].c_str(), "%dx%d", &s.width, &s.height) != 2)
      throw kit::KitError("size is WxH");
    // The limit is the full 32-bit range; 4294967296 is refused rather than wrapped to 0.
    s.seed = kit::parse_number(a[3], 10, 0xFFFFFFFFu, "generate", "SEED");
    if (a.size() == 6) s.text = a[5];
    std::vector<kit::GlyphSet> fonts;
    for (const std::string& f : kit::default_font_files()) fonts.push_back(kit::read_font_file(f));
    kit::write_png(a[4], kit::generate(s, kit::assemble_font(fonts)));
    return 0;
  }
  if (a.size() == 3 && a[0] == "psnr") {
    std::printf("%.3f\n", kit::psnr(kit::read_png(a[1]), kit::read_png(a[2])));
    return 0;
  }
  // Reached also by a known command with too few arguments, since each branch tests the count
  // together with the name.
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("mp64kit %s\n", MP64_VERSION);
    return 0;
  }
  try {
    return run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mp64kit: %s\n", e.what());
    return 1;
  }
}
