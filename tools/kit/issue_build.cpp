// SPDX-License-Identifier: MIT
#include "tools/kit/issue_build.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "tools/kit/article.h"
#include "tools/kit/cel.h"
#include "tools/kit/glyph_font.h"
#include "tools/kit/interface.h"
#include "tools/kit/kept_text.h"
#include "tools/kit/kit_error.h"
#include "tools/kit/outline.h"
#include "tools/kit/pcx.h"
#include "tools/kit/planar.h"
#include "tools/kit/png_io.h"
#include "tools/kit/procedural.h"
#include "tools/kit/quantise.h"
#include "tools/kit/side_screens.h"
#include "tools/kit/tunes.h"
#include "tools/kit/utf8_text.h"

namespace fs = std::filesystem;

namespace kit {

namespace {

std::string bytes_of(const std::vector<uint8_t>& v) {
  return std::string(v.begin(), v.end());
}

// "@kind [WxH] [seed=N] [text=...]" (the words already split).
GeneratorSpec parse_spec(const std::string& source, const std::string& where_, int width,
                         int height) {
  // text= takes the rest of the source, blanks included.
  const auto text_at = source.find("text=");
  // Drops the @ and stops short of text=. In "@cover 320x200 text=Hi" text= is at 15, so 14
  // characters are taken from position 1: "cover 320x200 ".
  const std::string options =
      source.substr(1, text_at == std::string::npos ? std::string::npos : text_at - 1);
  std::vector<std::string> words = split_words(options, where_, 0);
  if (words.empty()) fail(where_ + ": a generator needs a kind");
  GeneratorSpec s;
  // The caller's size is the default; a WxH option replaces it below.
  s.width = width, s.height = height;
  s.kind = words[0];
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    int a = 0, b = 0;
    if (std::sscanf(w.c_str(), "%dx%d", &a, &b) == 2)
      s.width = a, s.height = b;
    else if (w.rfind("seed=", 0) == 0)
      s.seed = parse_number(w.substr(5), 10, 0xFFFFFFFFu, where_, "generator option seed=");
    else
      fail(where_ + ": generator option \"" + w + "\" is not WxH, seed=N or text=...");
  }
  // Only this part may hold blanks, so it never goes through split_words. The bar is passed on
  // unconverted, and lines are joined with nothing between them.
  if (text_at != std::string::npos)
    for (const SourceLine& l : decode_utf8_lines(source.substr(text_at + 5), where_))
      for (size_t c = 0; c < l.text.size(); ++c)
        s.text +=
            l.text[c] == U'|' ? std::string("|") : to_font_bytes(l.text[c], where_, 1, int(c) + 1);
  return s;
}

// Carries what the steps of one build share: where sources are sought, the font that generators
// write with, the growing report and the manifest lines. build_issue must set extra before the
// first path_of and font before the first generated picture.
struct Builder {
  std::string dir, out;
  std::vector<std::string> extra;
  // Made from dir, so it has to stay declared after it: members are initialised in the order of
  // their declaration, whatever order the constructor lists them in.
  const std::string outline_file;
  BuildReport report;
  Font font{};
  std::vector<std::string> manifest;

  Builder(std::string d, std::string o)
      : dir(std::move(d)), out(std::move(o)), outline_file(dir + "/outline.txt") {}

  // Finds a source in the issue's directory first, then in the extra ones in their order. If none
  // has it, the path in the issue's directory is returned, so a later read error names that one.
  // Each call adds an input to the report, so a source looked up twice is listed twice.
  std::string path_of(const std::string& rel) {
    std::string p = (fs::path(dir) / rel).string();
    std::error_code ec;
    if (!fs::exists(p, ec)) {
      for (const std::string& e : extra) {
        const std::string q = (fs::path(e) / rel).string();
        if (fs::exists(q, ec)) {
          p = q;
          break;
        }
      }
    }
    report.inputs.push_back(p);
    return p;
  }

  // A picture source: a PNG file or a generator.
  RgbaImage picture(const std::string& source, const std::string& what, int line, int w = 640,
                    int h = 480) {
    if (source.empty()) fail(where(outline_file, line, 1) + ": " + what + " has no source");
    if (source[0] == '@') {
      // The size w x h serves only generators that name none themselves; a PNG below keeps its
      // own.
      return generate(parse_spec(source, where(outline_file, line, 1), w, h), font);
    }
    return read_png(path_of(source));
  }

  // Only the source is lowered, so ending must be given in lower case. The cast to uint8_t keeps
  // bytes above 7Fh from reaching tolower as negative values, which it doesn't allow.
  bool has_ending(const std::string& source, const char* ending) {
    const std::string e = ending;
    if (source.size() < e.size()) return false;
    std::string tail = source.substr(source.size() - e.size());
    for (char& c : tail) c = char(std::tolower(uint8_t(c)));
    return tail == e;
  }

  // A palette PNG as it stands, or nothing (a generator, another PNG).
  std::optional<IndexedImage> indexed(const std::string& source) {
    if (source.empty() || source[0] == '@' || !has_ending(source, ".png")) return std::nullopt;
    return read_indexed_png(path_of(source));
  }

  // A full-screen picture as PCX bytes: a .pcx file as it stands, a palette
  // PNG in its own palette, anything else quantised.
  std::vector<uint8_t> picture_pcx(const std::string& source, const std::string& what, int line,
                                   IndexedImage* shape = nullptr) {
    // The three cases run from the least change to the most, and only the last one loses colours.
    // shape, when given, receives the decoded picture so that the caller can check its size;
    // without it a .pcx file is copied undecoded.
    std::vector<uint8_t> pcx;
    if (!source.empty() && source[0] != '@' && has_ending(source, ".pcx")) {
      const std::string p = path_of(source);
      const std::string raw = read_file(p);
      pcx.assign(raw.begin(), raw.end());
      if (shape) *shape = decode_pcx(pcx, p);
      return pcx;
    }
    if (auto img = indexed(source)) {
      if (shape) *shape = *img;
      return encode_pcx(*img);
    }
    const IndexedImage q = quantise(picture(source, what, line));
    if (shape) *shape = q;
    return encode_pcx(q);
  }

  void emit(const std::string& line) { manifest.push_back(line); }
  // Returns the name so that the call can stand inside emit: the file is written before its
  // manifest line is added.
  std::string write(const std::string& name, const std::string& bytes) {
    write_file((fs::path(out) / name).string(), bytes);
    return name;
  }
};

// One masthead text in font bytes, refused when it has no room.
std::string masthead_text(const Builder& b, const std::string& utf8, size_t room, const char* what,
                          int line) {
  std::string bytes;
  for (const SourceLine& l : decode_utf8_lines(utf8, b.outline_file))
    for (size_t c = 0; c < l.text.size(); ++c)
      bytes += to_font_bytes(l.text[c], b.outline_file, line, int(c) + 1);
  // The length is compared after conversion, because the room is counted in glyph cells and one
  // character may take several bytes in UTF-8.
  if (bytes.size() > room)
    fail(where(b.outline_file, line, 1) + ": the masthead's " + what + " has room for " +
         std::to_string(room) + " characters; it has " + std::to_string(bytes.size()));
  return bytes;
}

// The rooms follow from where make_interface draws. Eleven letters of 24 pixels from x = 20 put
// the number at 298, and its 4 characters of 16 pixels end at 362, before the tagline at 430. That
// ends at 430 + 25 * 8 = 630 at most, and the signature at 560 + 9 * 8 = 632.
Masthead masthead_of(const Builder& b, const MastheadSource& m) {
  Masthead out;
  out.name = masthead_text(b, m.name, kMastheadNameRoom, "name", m.line);
  out.number = masthead_text(b, m.number, kMastheadNumberRoom, "number", m.line);
  out.tagline = masthead_text(b, m.tagline, kMastheadTaglineRoom, "tagline", m.line);
  out.signature =
      masthead_text(b, m.signature, kMastheadSignatureRoom, "signature", m.signature_line);
  // Only the name is required; the other three texts may be empty.
  if (out.name.empty()) fail(where(b.outline_file, m.line, 1) + ": the masthead's name is empty");
  return out;
}

}  // namespace

// The order of the steps matters: the font comes before anything generated, all portraits before
// the palette fitted to them, that palette before the portraits are encoded, and their sizes
// before the articles that look them up. Files are written along the way and the manifest at the
// end.
BuildReport build_issue(const std::string& issue_dir, const std::string& out_dir,
                        const std::vector<std::string>& extra_sources) {
  fs::create_directories(out_dir);
  Builder b(issue_dir, out_dir);
  b.extra = extra_sources;
  // The outline is read directly and not through path_of, so it is added to the inputs by hand.
  // The same goes for the font files below.
  b.report.inputs.push_back(b.outline_file);
  const IssueOutline o = parse_outline(read_file(b.outline_file), b.outline_file);

  // Tables the outline names are carried as they stand, and then only those.
  const bool kept_tables = !o.tables.empty();
  std::map<std::string, std::string> kept;
  // All tables are read now, though they are written near the end, because the font and the main
  // palette among them are needed on the way.
  for (const NamedSource& t : o.tables) kept[t.name] = read_file(b.path_of(t.source));

  // The font first: the generators write with it.
  if (kept.count("glyph_font")) {
    const std::string& f = kept["glyph_font"];
    // The copy below fills an array of fixed size, so the table must have exactly 256 * 16 = 4096
    // bytes.
    if (f.size() != b.font.size())
      fail(b.outline_file + ": the glyph_font table is " + std::to_string(f.size()) +
           " bytes; a font is 4096");
    std::copy(f.begin(), f.end(), b.font.begin());
  } else {
    // Reached also when tables are kept but glyph_font isn't among them. The font is then
    // assembled for the generators alone and not written out. These paths are opened as they
    // stand, without a search in the issue's directories.
    const std::vector<std::string> font_files = o.fonts.empty() ? default_font_files() : o.fonts;
    std::vector<GlyphSet> fonts;
    for (const std::string& f : font_files) {
      fonts.push_back(read_font_file(f));
      b.report.inputs.push_back(f);
    }
    FontReport fr;
    b.font = assemble_font(fonts, &fr);
    for (size_t i = 0; i < font_files.size(); ++i)
      b.report.notes.push_back("font: " + std::to_string(fr.taken[i]) + " glyphs from " +
                               font_files[i] +
                               (fr.chars[i].empty() ? "" : " (" + fr.chars[i] + ")"));
  }
  b.emit("mp64-issue 1");
  b.emit("# Written by mp64kit from " + b.outline_file + "; edit the sources, not this.");
  if (!kept_tables)
    b.emit("table glyph_font " + b.write("font.bin", std::string(b.font.begin(), b.font.end())));

  // Portraits, true colour; the interface's free palette entries are fitted to them.
  std::map<std::string, RgbaImage> portraits;
  std::map<std::string, std::vector<uint8_t>> ready_cels;  // .cel files and palette PNGs
  // max_width starts at 1 so that the sheet below has a pixel even without portraits.
  int total_height = 0, max_width = 1;
  for (const NamedSource& p : o.portraits) {
    RgbaImage img;
    // A .cel file keeps its bytes and a palette PNG its indices; neither is fitted to the main
    // palette later. Their true-colour copies are still needed for the palette and the sizes.
    if (b.has_ending(p.source, ".cel")) {
      const std::string path = b.path_of(p.source);
      const std::string raw = read_file(path);
      ready_cels[p.name].assign(raw.begin(), raw.end());
      img = to_rgba(decode_cel(ready_cels[p.name], path));
    } else if (auto cel = b.indexed(p.source)) {
      ready_cels[p.name] = encode_cel(*cel);
      img = to_rgba(*cel);
    } else {
      img = b.picture(p.source, "portrait " + p.name, p.line, 96, 112);
    }
    if (img.width > 640 || img.height > 480)
      fail(where(b.outline_file, p.line, 1) + ": portrait " + p.name +
           " is larger than the screen");
    // Both sizes are taken before img is moved into the map.
    total_height += img.height;
    max_width = std::max(max_width, img.width);
    portraits.emplace(p.name, std::move(img));
  }
  if (!kept_tables && !portraits.count("MUSIC"))
    fail(b.outline_file + ": the music chooser needs a portrait named MUSIC");
  if (portraits.size() > 64)
    fail(b.outline_file + ": at most 64 portraits fit the reader's directory");
  // One tall sheet with the portraits under each other, so that a single palette is made over all
  // of them. A new RgbaImage is opaque white; it is cleared to transparent black so that the strip
  // beside narrow portraits doesn't bring in white. Portraits 96 and 120 wide leave 24 such
  // columns beside the first.
  RgbaImage all(max_width, std::max(1, total_height));
  std::fill(all.rgba.begin(), all.rgba.end(), 0);
  int y0 = 0;
  for (const auto& [name, img] : portraits) {
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) std::copy_n(img.at(x, y), 4, all.at(x, y0 + y));
    y0 += img.height;
  }
  std::array<bool, 256> fixed{};
  interface_fixed_palette(fixed);
  int free_entries = 0;
  // Must count just as make_interface fills: it takes one portrait colour for each entry from 1 on
  // that isn't fixed. With 67 fixed entries, 0 among them, that gives 256 - 67 = 189.
  for (size_t i = 1; i < 256; ++i) free_entries += !fixed[i];
  std::optional<Interface> ui;
  // Drawn when its picture or its tables are needed. An outline that gives both an interface and
  // tables skips it, so ui may be dereferenced below only where the interface is empty or no
  // tables are kept.
  if (o.interface.empty() || !kept_tables)
    ui = make_interface(make_palette(all, free_entries), b.font, masthead_of(b, o.masthead));
  if (!o.interface.empty())
    b.emit("interface " +
           b.write("interface.pcx", bytes_of(b.picture_pcx(o.interface, "interface", 0))));
  else
    b.emit("interface " + b.write("interface.pcx", bytes_of(encode_pcx(ui->picture))));
  std::array<uint8_t, 768> main_palette{};
  // A kept palette goes before the drawn one, since the portraits have to be fitted to the palette
  // that the issue will carry.
  if (kept.count("main_palette") && kept["main_palette"].size() == 768)
    std::copy_n(kept["main_palette"].begin(), 768, main_palette.begin());
  else if (ui)
    main_palette = ui->main_palette;
  if (!kept_tables) {
    b.emit("table main_palette " +
           b.write("main_palette.bin", std::string(main_palette.begin(), main_palette.end())));
    b.emit("table button_images " + b.write("buttons.bin", bytes_of(ui->button_images)));
    std::string pointers;
    // Four images of 256 bytes joined in the order of make_pointer_images, 1024 bytes in all.
    for (const auto& p : ui->pointers) pointers.append(p.begin(), p.end());
    b.emit("table pointer_images " + b.write("pointers.bin", pointers));
  }

  // Portraits are drawn in MainPalette; 0 is their transparency.
  Palette main{};
  // Widens the 6-bit values for matching colours. The largest, 63, becomes 252, so a component of
  // 255 that main_palette_of cut to 63 comes back as 252.
  for (size_t i = 0; i < 256; ++i)
    main[i] = {uint8_t(main_palette[i * 3] << 2), uint8_t(main_palette[i * 3 + 1] << 2),
               uint8_t(main_palette[i * 3 + 2] << 2)};
  std::map<std::string, PortraitSize> sizes;
  // The portraits map is sorted by name, so the loop goes over the outline's own list to keep its
  // order.
  for (const NamedSource& p : o.portraits) {  // the directory in outline order
    const std::string& name = p.name;
    const RgbaImage& img = portraits.at(name);
    const auto ready = ready_cels.find(name);
    const std::vector<uint8_t> cel =
        ready != ready_cels.end()
            ? ready->second
            : encode_cel(remap(img, main, {1, 255}, Dither::FloydSteinberg, 0));
    b.emit("cel " + name + " " + b.write("cel_" + name + ".cel", bytes_of(cel)));
    sizes[name] = {img.width, img.height};
    ++b.report.portraits;
  }
  // Checked only now that sizes holds every portrait.
  if (!o.contents.cover.empty() && !sizes.count(o.contents.cover))
    fail(b.outline_file + ": the cover names portrait " + o.contents.cover +
         ", which is not given");
  const PortraitLookup lookup = [&](const std::string& name) -> std::optional<PortraitSize> {
    const auto it = sizes.find(name);
    if (it == sizes.end()) return std::nullopt;
    return it->second;
  };

  // Contents and entries.
  ContentsLayout layout;
  if (o.kept_contents.empty()) {
    layout = layout_contents(o.contents);
  } else {
    const std::string src = b.path_of(o.kept_contents);
    layout.text = kept_contents_bytes(read_file(src), src);
    // Each line of the kept text takes kContentsWidth characters and 2 bytes more, so the line
    // count follows from the length alone.
    const int lines = int(layout.text.size() / (kContentsWidth + 2));
    for (const OutlineItem& item : o.contents.items) {
      if (item.type == OutlineItem::Type::Hidden) layout.hidden_page = true;
      if (item.type != OutlineItem::Type::Entry) continue;
      // Lines count from 0: with 50 of them, 49 is the last that an entry may name.
      if (item.at >= lines)
        fail(where(b.outline_file, item.line, 1) + ": line=" + std::to_string(item.at) +
             " is past the contents' " + std::to_string(lines) + " lines");
      // Keeps a pointer into the items of o, which therefore must outlive layout.
      layout.entries.push_back({item.at, &item});
    }
    // Brings kept entries into line order; those on the same line stay in the order of the
    // outline.
    std::stable_sort(layout.entries.begin(), layout.entries.end(),
                     [](const auto& x, const auto& y) { return x.line < y.line; });
    layout.columns = lines / kColumnLines;
  }
  std::string contents = layout.text;
  contents += '\0';
  b.emit("contents " + b.write("contents.txt", contents));
  for (const ContentsLayout::Placed& e : layout.entries) {
    char name[32];
    if (e.item->entry == EntryType::Article) {
      const std::string src = b.path_of(e.item->source);
      std::snprintf(name, sizeof name, "article_%03d.txt", e.line);
      b.emit("entry " + std::to_string(e.line) + " article " +
             b.write(name, e.item->verbatim ? kept_article_bytes(read_file(src), src)
                                            : convert_article(read_file(src), src, lookup)));
      ++b.report.articles;
    } else {
      IndexedImage shape;
      const std::vector<uint8_t> pcx =
          b.picture_pcx(e.item->source, "picture", e.item->line, &shape);
      // Comes before the write, so a picture of a refused size leaves no file.
      check_picture_size(shape.width, shape.height, where(b.outline_file, e.item->line, 1));
      std::snprintf(name, sizeof name, "picture_%03d.pcx", e.line);
      b.emit("entry " + std::to_string(e.line) + " picture " + b.write(name, bytes_of(pcx)));
      ++b.report.pictures;
    }
  }
  // Two columns make a page.
  b.report.contents_pages = layout.columns / 2;
  b.report.hidden_page = layout.hidden_page;

  // Title pictures, the setup backdrop.
  for (int t = 1; t <= 2; ++t) {
    IndexedImage shape;
    const std::vector<uint8_t> pcx =
        b.picture_pcx(t == 1 ? o.title1 : o.title2, "title", 0, &shape);
    if (shape.width != 640 || shape.height != 480)
      fail(b.outline_file + ": title pictures are 640 x 480");
    b.emit("title" + std::to_string(t) + " " +
           b.write("title" + std::to_string(t) + ".pcx", bytes_of(pcx)));
  }
  IndexedImage backdrop;
  // Only this exact word calls the special generator. Any other source with an @ goes through
  // picture to the general ones in the last branch.
  if (o.backdrop == "@backdrop")
    backdrop = generate_backdrop(b.font);
  else if (auto planes = b.indexed(o.backdrop)) {
    if (planes->width != 640 || planes->height != 480)
      fail(b.outline_file + ": the setup backdrop is 640 x 480");
    // A palette backdrop goes out with its indices unchanged, so they must fit the 16 colours
    // already; the last branch instead matches the picture to backdrop_palette.
    for (uint8_t v : planes->pixels)
      if (v > 15) fail(b.outline_file + ": a palette backdrop uses colours 0 to 15 only");
    backdrop = *planes;
  } else {
    const RgbaImage img = b.picture(o.backdrop, "backdrop", 0);
    if (img.width != 640 || img.height != 480)
      fail(b.outline_file + ": the setup backdrop is 640 x 480");
    backdrop = remap(img, backdrop_palette(), {0, 6}, Dither::FloydSteinberg);
  }
  b.emit("backdrop " + b.write("backdrop.bin", bytes_of(encode_planes(backdrop))));

  // Music: the modules, and the chooser's menu that names them.
  std::string titles[2];
  for (int m = 0; m < 2; ++m) {
    const NamedSource& src = m == 0 ? o.module1 : o.module2;
    std::string bytes;
    // The placeholder tunes are numbered from 1, like the modules in the manifest.
    if (src.source == "@tune")
      bytes = bytes_of(make_placeholder_tune(m + 1));
    else
      bytes = read_file(b.path_of(src.source));
    b.emit("module" + std::to_string(m + 1) + " " +
           b.write("module" + std::to_string(m + 1) + ".s3m", bytes));
    if (kept_tables) continue;  // the menu, if any, is among the tables
    // The chooser shows the titles with the issue's font, so they are converted like the masthead.
    for (const SourceLine& l : decode_utf8_lines(src.name, b.outline_file))
      for (size_t c = 0; c < l.text.size(); ++c)
        titles[m] += to_font_bytes(l.text[c], b.outline_file, src.line, int(c) + 1);
  }
  if (!kept_tables) {
    b.emit("table music_menu_text " +
           b.write("music_menu.bin", bytes_of(make_music_menu(titles[0], titles[1]))));
    const auto boss = make_boss_screen();
    b.emit("table boss_screen_image " +
           b.write("boss_screen.bin", std::string(boss.begin(), boss.end())));
  }
  // Does nothing when the outline names no tables; otherwise these are the only table lines, since
  // the generated ones above were skipped.
  for (const NamedSource& t : o.tables)
    b.emit("table " + t.name + " " + b.write("table_" + t.name + ".bin", kept[t.name]));

  // Written last, when the files it names are in place. A build that fails earlier writes no
  // manifest.
  std::string text;
  for (const std::string& line : b.manifest) text += line + "\n";
  write_file((fs::path(out_dir) / "manifest.txt").string(), text);
  return b.report;
}

}  // namespace kit
