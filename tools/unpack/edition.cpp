// SPDX-License-Identifier: MIT
#include "tools/unpack/edition.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "tools/kit/cel.h"
#include "tools/kit/cp437.h"
#include "tools/kit/kit_error.h"
#include "tools/kit/pcx.h"
#include "tools/kit/png_io.h"
#include "tools/kit/utf8_text.h"
#include "tools/unpack/file_names.h"
#include "tools/unpack/web_font.h"

namespace issue_out {

namespace {

// Turns a loaded issue into a set of web files: article and picture pages, PNG images, music, a
// style sheet, a font and a search index. make_edition drives one Edition, whose file list, name
// pool, portrait map and search text are shared by its methods. Portraits come first because
// article pages look them up, page names are fixed before the pages are built because neighbours
// link to each other, and the search text is closed after the last article. The result is a list
// of paths with their contents, index.html first.
constexpr uint8_t kHeadingByte = 0xAB, kNormalByte = 0xAC, kEmphasisByte = 0xAD;
constexpr uint8_t kPortraitByte = 0xFD;
constexpr int kLinesPerPage = 20;
constexpr int kMaxPages = 100;
constexpr char kMasthead[] = "Murmur Post #64";

// Works byte by byte, which leaves UTF-8 sequences whole. The apostrophe is not escaped, so
// attribute values built from this must stand in double quotes, as they do throughout the page
// builders.
std::string html_escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// One glyph as text: the font's character, an empty glyph as a blank.
std::string glyph_text(uint8_t b) {
  const char32_t c = kit::font_char(b);
  return kit::to_utf8(std::u32string(1, c == 0 ? U' ' : c));
}

std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\', out += c;
    } else if (uint8_t(c) < 0x20) {
      char u[8];
      std::snprintf(u, sizeof u, "\\u%04x", unsigned(uint8_t(c)));
      out += u;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Two is a minimum width: 7 gives "07" and 100 gives "100".
std::string two_digits(int n) {
  char s[16];
  std::snprintf(s, sizeof s, "%02d", n);
  return s;
}

// Palette components have 6 bits. Shifting up by two and refilling the low bits from the top ones
// reaches the full range: 63 becomes 255 and 32 becomes 130.
std::string hex_colour(const std::array<uint8_t, 768>& palette, int index) {
  char s[16];
  auto widen = [](uint8_t v) { return unsigned((v & 0x3F) << 2 | (v & 0x3F) >> 4); };
  std::snprintf(s, sizeof s, "#%02x%02x%02x", widen(palette[size_t(index) * 3]),
                widen(palette[size_t(index) * 3 + 1]), widen(palette[size_t(index) * 3 + 2]));
  return s;
}

// The three vectors run in parallel, one element per line; end_line in article_pages pushes to
// them together, and readers use one index for them all.
struct Page {
  std::vector<std::string> lines;  // HTML of each line
  std::vector<std::string> text;   // the same lines as plain text
  std::vector<bool> heading;       // the line starts in the heading colour
};

// `source` points into the IssueImage's entries, so that image must outlive the Entry. `image`
// stays empty until the picture has been decoded, and picture_page takes empty to mean there is
// nothing to show.
struct Entry {
  const ImageEntry* source = nullptr;
  EntryNames names;
  std::string page;   // "articles/x.html" or "pictures/x.html"
  std::string image;  // pictures: "pictures/x.png"
};

// Holds references to the issue, not copies, so both arguments must outlive it. The methods build
// on state left by earlier calls, which makes their order matter.
struct Edition {
  const IssueImage& image;
  const data::IssueData& issue;
  Folder files;
  NamePool pool;
  // Keyed by the cel's own name as bytes, which is what an article's portrait reference spells
  // before its dot. The value is relative to the edition's root.
  std::map<std::string, std::string> portrait_files;  // name -> "portraits/x.png"

  Edition(const IssueImage& i, const data::IssueData& d) : image(i), issue(d) {}

  // Wraps a finished body in the page frame. The title is escaped here, but `body` goes in as it
  // is and must already be HTML. `root` leads back to the top folder: "" for index.html, "../" for
  // pages one folder down.
  std::string document(const std::string& title, const std::string& root, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"hu\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           html_escape(title) + "</title>\n<link rel=\"stylesheet\" href=\"" + root +
           "style.css\">\n</head>\n<body>\n" + body + "</body>\n</html>\n";
  }

  std::string masthead(const std::string& root) {
    return "<header class=\"masthead\"><p><a href=\"" + root + "index.html\">" + kMasthead +
           "</a></p></header>\n";
  }

  // The portraits as the reader draws them: in the interface's palette,
  // colour 0 left out.
  void write_portraits() {
    // The interface palette is widened from 6 to 8 bits once and then replaces whatever palette
    // each decoded cel carries.
    kit::Palette main{};
    for (size_t i = 0; i < 256; ++i) {
      auto widen = [](uint8_t v) { return uint8_t((v & 0x3F) << 2 | (v & 0x3F) >> 4); };
      main[i] = {widen(issue.main_palette[i * 3]), widen(issue.main_palette[i * 3 + 1]),
                 widen(issue.main_palette[i * 3 + 2])};
    }
    for (const ImageCel& c : image.cels) {
      try {
        kit::IndexedImage img = kit::decode_cel(c.bytes, c.name);
        img.palette = main;
        // The name is taken after decoding has succeeded, so a cel that fails leaves neither a
        // file nor a map entry, and references to it produce no image.
        const std::string path = pool.take("portraits/" + safe_name(c.name, "portrait"), ".png");
        files.push_back({path, kit::indexed_png_bytes(img, true)});
        portrait_files[c.name] = path;
      } catch (const kit::KitError&) {
        // A portrait the reader could not draw either: no image.
      }
    }
  }

  // An image reference at byte `at` (just past FDh): the <img>, and `at` moved past it.
  std::string portrait_ref(const Bytes& text, size_t& at, size_t end, int column,
                           const std::string& root) {
    std::string name;
    while (at < end && text[at] != '.' && text[at] != 0) name += char(text[at++]);
    // Skips the dot and a three-letter extension, held to `end` for a reference cut short. With a
    // dot at 14, reading resumes at 18. This happens before the lookup, so an unknown portrait's
    // name does not leak into the article's text.
    at = std::min(end, at + 4);
    const auto it = portrait_files.find(name);
    if (it == portrait_files.end()) return {};
    return "<img class=\"portrait\" src=\"" + root + it->second + "\" alt=\"" +
           html_escape(font_utf8(name)) + "\" style=\"left: " + std::to_string(column) + "ch\">";
  }

  // The article's pages as the reader lays them out: a page starts after
  // every 20th CR (its LF passed over), drawing stops at 1Ah or NUL.
  std::vector<Page> article_pages(const Bytes& bytes, const std::string& root) {
    // A NUL ends the article for good, so page starts are sought only before it. Without one,
    // `end` is the size of the data.
    const size_t end = std::find(bytes.begin(), bytes.end(), 0) - bytes.begin();
    std::vector<size_t> starts = {0};
    int crs = 0;
    // Counts CRs over the whole text. If the 20th CR is at byte 400, the next page starts at 402;
    // the clamp covers a CR that is the last byte. The loop stops once kMaxPages starts are known,
    // and text beyond the last page's 20 lines is then left out.
    for (size_t i = 0; i < end && starts.size() < size_t(kMaxPages); ++i)
      if (bytes[i] == 0x0D && ++crs % kLinesPerPage == 0) starts.push_back(std::min(end, i + 2));
    std::vector<Page> pages;
    for (size_t start : starts) {
      Page page;
      std::string line, text;
      // Declared per page, so a colour does not carry over a page break, though it does carry over
      // line ends.
      std::string colour;  // "" normal, "h" heading, "e" emphasis
      bool open_span = false, line_heading = false, line_started = false;
      int column = 0;
      // Only closes the running span and notes the new colour. The next glyph opens a span if one
      // is needed, so colour bytes with no text after them leave no empty tags.
      auto set_colour = [&](const std::string& c) {
        if (open_span) line += "</span>", open_span = false;
        colour = c;
      };
      auto glyph = [&](const std::string& html) {
        if (!colour.empty() && !open_span) {
          line += "<span class=\"" + colour + "\">";
          open_span = true;
        }
        line += html;
      };
      // Closes the span so that each line is complete HTML by itself, but leaves `colour` set: the
      // next line's first glyph opens a new span in the same colour.
      auto end_line = [&] {
        if (open_span) line += "</span>", open_span = false;
        page.lines.push_back(line);
        page.text.push_back(text);
        page.heading.push_back(line_heading);
        line.clear(), text.clear();
        line_started = false, line_heading = false;
        column = 0;
      };
      size_t i = start;
      for (; i < end && bytes[i] != 0x1A; ++i) {
        const uint8_t b = bytes[i];
        if (b == 0x0A) continue;
        // Only the first byte of a line, line feeds aside, decides whether it is a heading. A line
        // that merely continues in the heading colour from the one above does not count.
        if (!line_started) line_heading = b == kHeadingByte, line_started = true;
        if (b == 0x0D) {
          end_line();
          if (int(page.lines.size()) == kLinesPerPage) break;
          continue;
        }
        if (b == kHeadingByte)
          set_colour("h");
        else if (b == kEmphasisByte)
          set_colour("e");
        else if (b == kNormalByte)
          set_colour("");
        else if (b == kPortraitByte) {
          // Steps past the marker, lets portrait_ref move `i` to the first byte after the
          // reference, then steps back one because the loop's own increment follows. The portrait
          // takes up no column, as the style sheet places it absolutely.
          ++i;
          line += portrait_ref(bytes, i, end, column, root);
          --i;
        } else {
          // Escaping is done per glyph for the HTML, while `text` gets the plain character for the
          // search index, which has its own escaping.
          glyph(html_escape(glyph_text(b)));
          text += glyph_text(b);
          ++column;
        }
      }
      // Keeps a last line that has no CR. A line holding nothing but a colour byte also counts, as
      // line_started is set; a page starting at `end` gets no lines.
      if (int(page.lines.size()) < kLinesPerPage && (!line.empty() || line_started)) end_line();
      pages.push_back(std::move(page));
    }
    return pages;
  }

  // search.json: every shown article's lines, page by page, for the web
  // page's text view and search.
  std::string search_index = "[";

  // Appends one object to the open array. The text starts as a lone "[", so a size above 1 means
  // an earlier article is there and a comma is due.
  void index_article(const Entry& e, const std::vector<Page>& pages) {
    search_index += std::string(search_index.size() > 1 ? ",\n" : "\n") +
                    "{\"entry\": " + std::to_string(e.source->line) +
                    ", \"title\": " + json_string(e.names.title) +
                    ", \"author\": " + json_string(e.names.author) +
                    ", \"href\": " + json_string(e.page) + ", \"pages\": [";
    for (size_t p = 0; p < pages.size(); ++p) {
      search_index += p ? ", [" : "[";
      for (size_t l = 0; l < pages[p].text.size(); ++l)
        search_index += (l ? ", " : "") + json_string(pages[p].text[l]);
      search_index += "]";
    }
    search_index += "]}";
  }

  std::string article_page(const Entry& e, const Entry* prev, const Entry* next) {
    const std::string root = "../";
    const std::vector<Page> pages = article_pages(e.source->bytes, root);
    // A side effect of building the page: calling this method twice for one article would list it
    // twice in the search index, and the order of calls is the order of the index.
    index_article(e, pages);
    // Built once and placed both above and below the article. `prev` and `next` are null at the
    // ends of the list, which drops that link.
    std::string turn = "<nav class=\"turn\" aria-label=\"Lapozás\">";
    if (prev)
      turn += "<a rel=\"prev\" href=\"" + root + prev->page + "\">&larr; " +
              html_escape(prev->names.title) + "</a> ";
    turn += "<a href=\"" + root + "index.html\">Tartalom</a>";
    if (next)
      turn += " <a rel=\"next\" href=\"" + root + next->page + "\">" +
              html_escape(next->names.title) + " &rarr;</a>";
    turn += "</nav>\n";
    std::string body =
        masthead(root) + turn + "<main>\n<h1>" + html_escape(e.names.title) + "</h1>\n";
    if (!e.names.author.empty())
      body += "<p class=\"author\">" + html_escape(e.names.author) + "</p>\n";
    char number[32];
    std::snprintf(number, sizeof number, "MP64CIKK.%03d", e.source->line);
    body += "<p class=\"export\">Mentve: " + std::string(number) + "</p>\n";
    const std::string total = two_digits(int(pages.size()));
    for (size_t p = 0; p < pages.size(); ++p) {
      const std::string id = "page-" + std::to_string(p + 1);
      body += "<section class=\"page\" id=\"" + id + "\" aria-labelledby=\"" + id +
              "-number\">\n<h2 class=\"page-number\" id=\"" + id + "-number\">" +
              two_digits(int(p) + 1) + "/" + total + "</h2>\n<div class=\"lines\">\n";
      for (size_t l = 0; l < pages[p].lines.size(); ++l) {
        // Heading lines become h3 elements, giving the page a real outline, and share the "line"
        // class so that their height and spacing match the rest.
        const char* tag = pages[p].heading[l] ? "h3" : "div";
        body +=
            std::string("<") + tag + " class=\"line\">" + pages[p].lines[l] + "</" + tag + ">\n";
      }
      body += "</div>\n</section>\n";
    }
    body += "</main>\n" + turn;
    return document(e.names.title + " - " + kMasthead, root, body);
  }

  // Without an image the size arguments go unused and the page carries just the title and the
  // export name.
  std::string picture_page(const Entry& e, int width, int height) {
    const std::string root = "../";
    char number[32];
    std::snprintf(number, sizeof number, "MPPIC%03d.PCX", e.source->line);
    std::string body = masthead(root) + "<main>\n<h1>" + html_escape(e.names.title) + "</h1>\n";
    if (!e.image.empty())
      body += "<p><img class=\"picture\" src=\"" + root + e.image + "\" width=\"" +
              std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" alt=\"" +
              html_escape(e.names.title) + "\"></p>\n";
    body += "<p class=\"export\">Mentve: " + std::string(number) + "</p>\n";
    body += "<nav class=\"turn\"><a href=\"" + root + "index.html\">Tartalom</a></nav>\n</main>\n";
    return document(e.names.title + " - " + kMasthead, root, body);
  }

  // Colours come from the issue's palette through hex_colour, so they follow the issue. A
  // portrait's `left` is given in ch, which lines up with the text columns only while the font is
  // monospaced and .line stays the positioned parent.
  std::string style() {
    const auto& p = issue.main_palette;
    return "/* The issue's colours: the interface's working area, text, headings, emphasis. */\n"
           "@font-face { font-family: \"MP64\"; src: url(\"font/mp64.ttf\") format(\"truetype\"); "
           "}\n"
           ":root { --back: " +
           hex_colour(p, 46) + "; --text: " + hex_colour(p, 4) +
           "; --heading: " + hex_colour(p, 73) + "; --emphasis: " + hex_colour(p, 83) +
           "; --shadow: " + hex_colour(p, 7) +
           "; }\n"
           "body { background: var(--back); color: var(--text); margin: 1em auto; max-width: "
           "80ch;\n"
           "  font: 16px/15px \"MP64\", monospace; padding: 0 1ch; }\n"
           "h1, h2, h3, p, ul { font: inherit; margin: 0; padding: 0; }\n"
           "h1 { color: var(--heading); margin: 1em 0 0.5em; }\n"
           "h2 { color: var(--heading); margin: 1em 0 0.5em; }\n"
           "a { color: inherit; }\n"
           "ul { list-style: none; }\n"
           ".masthead { color: var(--heading); text-align: center; margin-bottom: 1em; }\n"
           ".lines { position: relative; }\n"
           ".line { white-space: pre; height: 15px; position: relative; overflow: visible; }\n"
           ".line .h, h3.line { color: var(--heading); }\n"
           ".line .e { color: var(--emphasis); }\n"
           ".line .h ~ .e, h3.line .e { color: var(--emphasis); }\n"
           ".portrait { position: absolute; top: 0; image-rendering: pixelated; }\n"
           ".page { margin-bottom: 2em; }\n"
           ".page-number { text-align: right; }\n"
           ".turn, .author, .export { margin: 0.5em 0; }\n"
           ".picture { max-width: 100%; height: auto; image-rendering: pixelated; }\n";
  }
};

}  // namespace

Folder make_edition(const IssueImage& image, const data::IssueData& issue, bool unlocked) {
  Edition ed(image, issue);
  ed.write_portraits();
  const int hidden = hidden_from_line(image);
  const int shown_lines = unlocked ? contents_columns(image) * kLinesPerPage : hidden;

  // Entries in contents order, each with its page.
  std::vector<Entry> entries;
  for (const ImageEntry& e : image.entries) {
    if (e.line >= shown_lines) continue;
    Entry en;
    en.source = &e;
    en.names = entry_names(image, e.line);
    // The line number supplies a fallback name, such as "entry-7", for safe_name.
    const std::string base = safe_name(en.names.title, "entry-" + std::to_string(e.line));
    en.page = ed.pool.take((e.kind == 2 ? "pictures/" : "articles/") + base, ".html");
    entries.push_back(en);
  }
  // These pointers refer to elements of `entries`, which must not grow from here on. Pictures are
  // left out, so an article's previous and next links skip over them.
  std::vector<const Entry*> articles;
  for (const Entry& e : entries)
    if (e.source->kind != 2) articles.push_back(&e);
  for (size_t a = 0; a < articles.size(); ++a)
    ed.files.push_back(
        {articles[a]->page, ed.article_page(*articles[a], a ? articles[a - 1] : nullptr,
                                            a + 1 < articles.size() ? articles[a + 1] : nullptr)});
  for (Entry& e : entries) {
    if (e.source->kind != 2) continue;
    int width = 0, height = 0;
    try {
      const kit::IndexedImage img = kit::decode_pcx(e.source->bytes, e.names.title);
      // Removes the five characters of ".html", so pictures/x.html is paired with pictures/x.png.
      e.image = e.page.substr(0, e.page.size() - 5) + ".png";
      ed.files.push_back({e.image, kit::indexed_png_bytes(img)});
      width = img.width, height = img.height;
    } catch (const kit::KitError&) {
      // Not a picture the kit can read: the page says its name and number only.
    }
    ed.files.push_back({e.page, ed.picture_page(e, width, height)});
  }

  // index.html: the masthead with the cover, the contents by section, the music.
  std::string body = "<header class=\"masthead\">\n<h1>" + std::string(kMasthead) + "</h1>\n";
  const std::string first = contents_line(image, 0);
  const size_t ref = first.find(char(kPortraitByte));
  if (ref != std::string::npos) {
    // The cover's name runs from the marker to the next dot, or to the end of the line if there is
    // none, since substr cuts an overlong count.
    const std::string name = first.substr(ref + 1, first.find('.', ref) - ref - 1);
    const auto it = ed.portrait_files.find(name);
    if (it != ed.portrait_files.end())
      body +=
          "<p><img src=\"" + it->second + "\" alt=\"" + html_escape(font_utf8(name)) + "\"></p>\n";
  }
  body += "</header>\n<main>\n<nav aria-label=\"Tartalom\">\n";
  bool open_list = false;
  // Index of the next entry to list. The walk below depends on entries being in ascending line
  // order, one to a line: an entry whose line has been passed would hold back all those after it.
  size_t next = 0;
  auto close_list = [&] {
    if (open_list) body += "</ul>\n</section>\n";
    open_list = false;
  };
  for (int line = 0; line < shown_lines; ++line) {
    const std::string l = contents_line(image, line);
    const bool section = !l.empty() && uint8_t(l[0]) == kHeadingByte;
    const bool entry = next < entries.size() && entries[next].source->line == line;
    // A heading line starts a new section, and an entry met before any heading opens one without a
    // title, so list items are never outside a list.
    if (section || (entry && !open_list)) {
      close_list();
      body += "<section class=\"section\">\n";
      if (section) {
        std::string heading = font_utf8(l.substr(1));
        // For a heading of blanks only, find_first_not_of returns npos; the min turns that into
        // the length and leaves an empty heading.
        heading = heading.substr(std::min(heading.size(), heading.find_first_not_of(' ')));
        while (!heading.empty() && heading.back() == ' ') heading.pop_back();
        body += "<h2>" + html_escape(heading) + "</h2>\n";
      }
      body += "<ul>\n";
      open_list = true;
    }
    if (!entry) continue;
    const Entry& e = entries[next++];
    body += "<li><a href=\"" + e.page + "\">" + html_escape(e.names.title) + "</a>";
    if (!e.names.author.empty())
      body += " <span class=\"author\">/" + html_escape(e.names.author) + "</span>";
    if (e.source->kind == 2) body += " <span class=\"kind\">[kép]</span>";
    body += "</li>\n";
  }
  close_list();
  body += "</nav>\n<section class=\"music\">\n<h2>Zene</h2>\n<ul>\n";
  for (int m = 1; m <= 2; ++m) {
    const std::string title = module_title(image, m);
    const std::string path =
        ed.pool.take("music/" + safe_name(title, "module" + std::to_string(m)), ".s3m");
    // The two modules are blocks 5 and 6 of the image, copied byte for byte.
    ed.files.push_back({path, std::string(image.blocks[size_t(4 + m)].begin(),
                                          image.blocks[size_t(4 + m)].end())});
    body += "<li><a href=\"" + path + "\" download>" + html_escape(title) + "</a> (S3M)</li>\n";
  }
  body += "</ul>\n</section>\n</main>\n";
  // Built last, since it needs the entries and music paths, but put at the front of the list.
  ed.files.insert(ed.files.begin(), {"index.html", ed.document(kMasthead, "", body)});
  ed.files.push_back({"style.css", ed.style()});
  // Closes the array, so it has to follow the last article_page call. With no articles the result
  // is still a valid empty array.
  ed.files.push_back({"search.json", ed.search_index + "\n]\n"});
  ed.files.push_back({"font/mp64.ttf", glyph_font_ttf(issue.glyph_font, "MP64")});
  return ed.files;
}

}  // namespace issue_out
