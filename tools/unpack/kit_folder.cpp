// SPDX-License-Identifier: MIT
#include "tools/unpack/kit_folder.h"

#include <algorithm>
#include <cctype>

#include "tools/kit/cel.h"
#include "tools/kit/cp437.h"
#include "tools/kit/kept_text.h"
#include "tools/kit/kit_error.h"
#include "tools/kit/pcx.h"
#include "tools/kit/planar.h"
#include "tools/kit/png_io.h"
#include "tools/kit/utf8_text.h"
#include "tools/unpack/file_names.h"

namespace issue_out {

namespace {

std::string text_of(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// Strips spaces only; a string of nothing but spaces becomes empty.
std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Escapes inner quotes so that a title containing them does not end its outline field early.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\\\"") : std::string(1, c);
  return out + "\"";
}

// Only the pair CR LF ends a line; a lone CR or LF stays in the text. Empty lines are kept, so an
// index here is the contents line number the entries use. A final CR LF adds no extra empty line.
std::vector<std::string> split_lines(const Bytes& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == 0x0D && i + 1 < bytes.size() && bytes[i + 1] == 0x0A) {
      lines.push_back(cur), cur.clear(), ++i;
    } else {
      cur += char(bytes[i]);
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// The portrait's own palette at 8 bits (the CEL holds 6-bit values).
kit::IndexedImage cel_image(const Bytes& cel, const std::string& what) {
  kit::IndexedImage img = kit::decode_cel(cel, what);
  for (size_t i = 0; i < 256; ++i) {
    // Repeats the top two of the six bits at the bottom, so the range is filled: 63 becomes 255,
    // 32 becomes 130, 0 stays 0. Shifting right by 2 gives the 6-bit value back.
    auto widen = [](uint8_t v) { return uint8_t(v << 2 | (v & 0x3F) >> 4); };
    img.palette[i] = {widen(cel[32 + i * 3]), widen(cel[33 + i * 3]), widen(cel[34 + i * 3])};
  }
  return img;
}

// Gathers the output in memory. All paths come from one pool or are fixed names, and `picture` and
// `portrait` return the path that the outline must name.
struct Writer {
  Folder files;
  NamePool pool;

  void add(const std::string& path, std::string bytes) {
    files.push_back({path, std::move(bytes)});
  }

  // A PCX picture as a palette PNG; when the kit's encoder would not give
  // these very bytes back from it, the PCX file as well, and the outline
  // names that.
  std::string picture(const Bytes& pcx, const std::string& dir, const std::string& base) {
    const std::string png = pool.take(dir + "/" + base, ".png");
    // Stays false when decoding throws, so the original bytes are then kept as the only copy.
    bool exact = false;
    try {
      const kit::IndexedImage img = kit::decode_pcx(pcx, base);
      add(png, kit::indexed_png_bytes(img));
      // Tested after the PNG is added: a picture that decodes but encodes differently leaves both
      // files in the folder.
      exact = kit::encode_pcx(img) == pcx;
    } catch (const kit::KitError&) {
    }
    if (exact) return png;
    const std::string raw = pool.take(dir + "/" + base, ".pcx");
    add(raw, text_of(pcx));
    return raw;
  }

  // Works as `picture` does, for a CEL. The cleaned name serves only the path; the outline line
  // keeps the directory's own name.
  std::string portrait(const Bytes& cel, const std::string& name) {
    const std::string base = "portraits/" + safe_name(name, "portrait");
    const std::string png = pool.take(base, ".png");
    bool exact = false;
    try {
      const kit::IndexedImage img = cel_image(cel, name);
      add(png, kit::indexed_png_bytes(img, true));
      exact = kit::encode_cel(img) == cel;
    } catch (const kit::KitError&) {
    }
    if (exact) return png;
    const std::string raw = pool.take(base, ".cel");
    add(raw, text_of(cel));
    return raw;
  }
};

}  // namespace

// Drops three byte values, one of them the 0xAB that opens a section line, and the bytes that have
// no character. The result can therefore have fewer characters than the input has bytes.
std::string font_utf8(const std::string& bytes) {
  std::u32string text;
  for (char b : bytes) {
    const auto byte = uint8_t(b);
    if (byte == 0xAB || byte == 0xAC || byte == 0xAD) continue;
    const char32_t c = kit::font_char(byte);
    if (c != 0) text += c;
  }
  return kit::to_utf8(text);
}

// Splits the whole contents at each call; a line number out of range gives an empty string.
std::string contents_line(const IssueImage& image, int line) {
  const std::vector<std::string> lines = split_lines(image.contents);
  return line >= 0 && size_t(line) < lines.size() ? lines[size_t(line)] : std::string();
}

// The entry's kind decides how its line is read. A picture loses a closing "[pic]" and has no
// author. Anything else, a line without an entry included, is split at its last slash: "AC/DC /
// Jane" gives the title "AC/DC" and the author "Jane".
EntryNames entry_names(const IssueImage& image, int line) {
  std::string l = trim(contents_line(image, line));
  EntryNames n;
  const auto entry = std::find_if(image.entries.begin(), image.entries.end(),
                                  [&](const ImageEntry& e) { return e.line == line; });
  if (entry != image.entries.end() && entry->kind == 2) {
    if (l.size() >= 5 && l.compare(l.size() - 5, 5, "[pic]") == 0) l.resize(l.size() - 5);
  } else if (const size_t slash = l.rfind('/'); slash != std::string::npos) {
    // Taken before the line is cut at the slash.
    n.author = font_utf8(trim(l.substr(slash + 1)));
    l.resize(slash);
  }
  n.title = font_utf8(trim(l));
  return n;
}

std::string module_title(const IssueImage& image, int module) {
  for (const data::NamedTable& t : image.tables) {
    if (t.name != "music_menu_text") continue;
    int seen = 0;
    for (const std::string& l : split_lines(t.bytes)) {
      const size_t square = l.find('\xFE');
      // The count rises only on lines holding the 0xFE byte, so module 2 is the second such line,
      // whatever stands between.
      if (square == std::string::npos || ++seen != module) continue;
      std::string title = l.substr(square + 1);
      // Removes what follows the title on its menu line: spaces and bytes from 0xB0 up, in any
      // mixture.
      while (!title.empty() && (title.back() == ' ' || uint8_t(title.back()) >= 0xB0))
        title.pop_back();
      return font_utf8(trim(title));
    }
  }
  // Reached when the menu table is absent or has too few marked lines.
  return "Module " + std::to_string(module);
}

// Builds the outline text alongside the files: each step adds a file and writes the path it got
// into the outline. The pool may number a path, so the outline has to use the returned one, not
// one put together again from the title.
Folder make_kit_folder(const IssueImage& image) {
  Writer w;
  std::string o =
      "mp64kit-outline 1\n"
      "% Unpacked from an MP#64.EXE. contents.txt and the articles marked verbatim\n"
      "% stand as laid out, line for line; without \"verbatim\" an article is\n"
      "% reflowed. Build it again with ./build.sh issue THIS_FOLDER OUTDIR.\n\n";

  o += "title1    " + w.picture(image.blocks[3], "screens", "title1") + "\n";
  o += "title2    " + w.picture(image.blocks[4], "screens", "title2") + "\n";
  // The backdrop has no raw copy to fall back on as the other pictures do, so a wrong size ends
  // the run.
  if (image.blocks[7].size() != kit::kBackdropBytes)
    throw IssueOutError("damaged archive: the backdrop is " +
                        std::to_string(image.blocks[7].size()) + " bytes, not 153,600");
  w.add("screens/backdrop.png", kit::indexed_png_bytes(kit::decode_planes(image.blocks[7])));
  o += "backdrop  screens/backdrop.png\n";
  o += "interface " + w.picture(image.blocks[1], "screens", "interface") + "\n";
  for (int m = 1; m <= 2; ++m) {
    const std::string title = module_title(image, m);
    // The modules are blocks 5 and 6. Two with the same title still get separate files, the second
    // ending in "-2".
    const std::string path =
        w.pool.take("music/" + safe_name(title, "module" + std::to_string(m)), ".s3m");
    w.add(path, text_of(image.blocks[size_t(4 + m)]));
    o += "module" + std::to_string(m) + "   " + quoted(title) + " " + path + "\n";
  }
  o += "\n";

  for (const ImageCel& c : image.cels)
    o += "portrait " + c.name + " " + w.portrait(c.bytes, c.name) + "\n";
  const std::string first = contents_line(image, 0);
  // The first contents line can name a portrait after a 0xFD byte, up to the dot: 0xFD "FACE.CEL"
  // gives "FACE". Without a dot the rest of the line is taken.
  const size_t ref = first.find('\xFD');
  if (ref != std::string::npos) {
    const std::string name = first.substr(ref + 1, first.find('.', ref) - ref - 1);
    // Written only for a portrait that is in the folder, so the outline does not refer to a
    // missing one.
    for (const ImageCel& c : image.cels)
      if (c.name == name) o += "cover " + name + "\n";
  }
  o += "\n";

  const std::string contents = kit::kept_contents_text(text_of(image.contents));
  try {
    // The text is turned back into bytes and compared before it is added. A difference stops the
    // whole unpacking, because the folder has to build back into the same contents.
    if (kit::kept_contents_bytes(contents, "contents.txt") != text_of(image.contents))
      throw IssueOutError("the contents cannot be kept exactly");
  } catch (const kit::KitError& e) {
    throw IssueOutError(std::string("the contents cannot be kept: ") + e.what());
  }
  w.add("contents.txt", contents);
  o += "contents contents.txt\n\n";

  const std::vector<std::string> lines = split_lines(image.contents);
  const int hidden = hidden_from_line(image);
  int last_column = -1;
  bool hidden_said = false;
  // Moves through the entries in step with the lines, which works because they are stored in
  // ascending line order.
  size_t next_entry = 0;
  for (int line = 0; line < int(lines.size()); ++line) {
    const bool is_entry =
        next_entry < image.entries.size() && image.entries[next_entry].line == line;
    // A section is a line without an entry that starts with 0xAB. Other lines get no outline item;
    // they live on in contents.txt.
    const bool is_section =
        !is_entry && !lines[size_t(line)].empty() && uint8_t(lines[size_t(line)][0]) == 0xAB;
    if (!is_entry && !is_section) continue;
    // The upper bound leaves out lines after the last complete column. When nothing is hidden,
    // `hidden` equals that bound and the test cannot hold. "hidden" stands in place of "column"
    // for the item that starts the page.
    if (line >= hidden && line < contents_columns(image) * 20 && !hidden_said) {
      o += "\nhidden\n";
      hidden_said = true;
    } else if (last_column >= 0 && line / 20 != last_column) {
      // One "column" is written however many columns were passed over; the line= value gives the
      // exact place.
      o += "column\n";
    }
    last_column = line / 20;
    const std::string at = " line=" + std::to_string(line) + "\n";
    if (is_section) {
      o += "\nsection " + quoted(font_utf8(trim(lines[size_t(line)].substr(1)))) + at;
      continue;
    }
    // Each entry is used up here, for pictures and articles alike; a path that skipped this would
    // leave later entries unmatched.
    const ImageEntry& e = image.entries[next_entry++];
    const EntryNames n = entry_names(image, line);
    // A title without a usable letter or digit gives a name such as "entry-12".
    const std::string base = safe_name(n.title, "entry-" + std::to_string(line));
    if (e.kind == 2) {
      o += "picture " + quoted(n.title) + " " + w.picture(e.bytes, "pictures", base) + at;
      continue;
    }
    const std::string path = w.pool.take("articles/" + base, ".txt");
    const std::string text = kit::kept_article_text(text_of(e.bytes));
    try {
      // The same round trip as for the contents; it is what entitles the article to "verbatim" in
      // its outline line.
      if (kit::kept_article_bytes(text, path) != text_of(e.bytes))
        throw IssueOutError("entry " + std::to_string(line) + " cannot be kept exactly");
    } catch (const kit::KitError& err) {
      throw IssueOutError("entry " + std::to_string(line) + " cannot be kept: " + err.what());
    }
    w.add(path, text);
    o += "article " + quoted(n.title) + " " + quoted(n.author) + " " + path + " verbatim" + at;
  }
  if (!image.tables.empty()) o += "\n";
  for (const data::NamedTable& t : image.tables) {
    std::string base;
    for (char c : t.name) base += char(std::tolower(uint8_t(c)));
    const std::string path = w.pool.take("tables/" + safe_name(base, "table"), ".bin");
    w.add(path, text_of(t.bytes));
    // The outline keeps the table's exact name, while the file name is cleaned: "music_menu_text"
    // is stored as "music-menu-text.bin".
    o += "table " + t.name + " " + path + "\n";
  }
  // Inserted last because the text is complete only now, but placed first in the folder.
  w.files.insert(w.files.begin(), {"outline.txt", o});
  return w.files;
}

}  // namespace issue_out
