// SPDX-License-Identifier: MIT
#include "tools/kit/side_screens.h"

#include <algorithm>

#include "tools/kit/cp437.h"
#include "tools/kit/kit_error.h"
#include "tools/kit/utf8_text.h"

namespace kit {

namespace {

// Builds two text-mode screens as code page 437 bytes. The menu is composed from raw font bytes:
// box_row pads a row to the inner width, and the finished lines are joined with CR LF and closed
// by one NUL. The boss screen is painted into a Screen, whose methods write character and
// attribute pairs into one array; its strings are UTF-8, which put() decodes and passes through
// cp437_byte. Later painting covers earlier painting, so the order of the calls decides what
// shows.
constexpr int kInner = 52;

std::string box_row(const std::string& inside) {
  std::string row(1, char(0xB3));  // │
  row += inside;
  // The portrait reference takes no room: pad by the visible width.
  int visible = int(inside.size());
  const auto ref = inside.find(char(0xFD));
  // Counts the text before 0xFD and after ".CEL". For 12 blanks and the MUSIC reference, 22 bytes
  // in all, that is 12 + (22 - 18 - 4) = 12, so 40 blanks follow.
  if (ref != std::string::npos) visible = int(ref) + int(inside.size() - inside.find(".CEL") - 4);
  row.append(size_t(std::max(0, kInner - visible)), ' ');
  row += char(0xBA);  // ║
  return row;
}

// Code page 437 as the text mode's font has it (no Hungarian overrides
// there: ő shows as ô, the way such screens looked).
char cp437_byte(char32_t c) {
  if (c < 0x80) return char(c);
  // Searches the font table backwards, from character to byte. It starts at 0x80, so the two
  // triangles, which sit among the control codes, need their own cases below.
  for (int b = 0x80; b < 0x100; ++b)
    if (cp437_char(uint8_t(b)) == c) return char(b);
  if (c == 0x0151) return char(0x93);
  if (c == 0x25BA) return char(0x10);
  if (c == 0x25C4) return char(0x11);
  fail("boss screen: a character code page 437 lacks");
}

struct Screen {
  // Row by row, two bytes a cell: the character, then its attribute. Row 24, column 0 is at byte
  // 3840.
  std::array<uint8_t, 4000> cells{};
  // `utf8` is shown in code page 437 as the text screen's own font draws it.
  void put(int row, int col, const std::string& utf8, uint8_t attr) {
    // Converted first, so that one byte is one column: "Fájl" is five bytes of UTF-8 but takes
    // four cells.
    std::string text;
    for (const SourceLine& l : decode_utf8_lines(utf8, "boss screen"))
      for (char32_t c : l.text) text += cp437_byte(c);
    // Text is cut at the right edge and does not wrap. Rows are not tested, so callers must keep
    // them within 0 to 24.
    for (size_t i = 0; i < text.size() && col + int(i) < 80; ++i) {
      const size_t at = size_t(row * 80 + col + int(i)) * 2;
      cells[at] = uint8_t(text[i]);
      cells[at + 1] = attr;
    }
  }
  void fill(int row, int col, int w, int h, uint8_t ch, uint8_t attr) {
    for (int r = row; r < row + h; ++r)
      for (int c = col; c < col + w && c < 80; ++c) {
        cells[size_t(r * 80 + c) * 2] = ch;
        cells[size_t(r * 80 + c) * 2 + 1] = attr;
      }
  }
  // Draws the border and leaves the inside as it was: fill the area before, and put a title on the
  // top line after. Width and height must be at least 2.
  void frame(int row, int col, int w, int h, uint8_t attr) {
    std::string bar;
    for (int i = 0; i < w - 2; ++i) bar += "═";
    put(row, col, "╔" + bar + "╗", attr);
    for (int r = row + 1; r < row + h - 1; ++r) {
      put(r, col, "║", attr);
      put(r, col + w - 1, "║", attr);
    }
    put(row + h - 1, col, "╚" + bar + "╝", attr);
  }
};

}  // namespace

std::vector<uint8_t> make_music_menu(const std::string& title1, const std::string& title2) {
  // 11 blanks, the square and its blank take 13 columns, and 39 more make the 52 of kInner. Bytes
  // are counted, one to a character.
  for (const std::string* t : {&title1, &title2})
    if (int(t->size()) > kMusicTitleRoom)
      fail("a music title of " + std::to_string(t->size()) + " characters; the menu has room for " +
           std::to_string(kMusicTitleRoom));
  std::vector<std::string> lines(15);
  lines[2] = "\xDA" + std::string(kInner, '\xC4') + "\xB7";  // ┌ ─ ╖
  for (int i = 3; i <= 13; ++i) lines[size_t(i)] = box_row("");
  lines[4] = box_row(std::string(12, ' ') + "\xFDMUSIC.CEL");
  lines[9] = box_row(std::string(11, ' ') + "\xFE " + title1);
  lines[10] = box_row(std::string(11, ' ') + "\xFE " + title2);
  lines[11] = box_row(std::string(11, ' ') + "\xFE" + std::string(6, ' ') + "---  No Music  ---");
  lines[14] = "\xD4" + std::string(kInner, '\xCD') + "\xBC";  // ╘ ═ ╝
  std::vector<uint8_t> out;
  for (const std::string& l : lines) {
    out.insert(out.end(), l.begin(), l.end());
    out.push_back(0x0D);
    out.push_back(0x0A);
  }
  out.push_back(0);
  return out;
}

std::array<uint8_t, 4000> make_boss_screen() {
  Screen s;
  constexpr uint8_t kCyan = 0x30, kPanel = 0x1B, kWhite = 0x0F, kYellow = 0x1E;
  s.fill(0, 0, 80, 25, ' ', kCyan);
  // Menu line.
  s.put(0, 0, "  Bal     Fájl     Parancsok     Beállítások     Jobb" + std::string(27, ' '),
        kCyan);
  // Two file panels.
  for (int p = 0; p < 2; ++p) {
    const int col = p * 40;
    s.fill(1, col, 40, 21, ' ', kPanel);
    s.frame(1, col, 40, 21, kPanel);
    s.put(1, col + 14, p ? " C:\\KONYVEL " : " C:\\MUNKA ", kYellow);
    s.put(2, col + 1, "    Név     │ Méret │  Dátum   │ Idő", kYellow);
  }
  const char* left[] = {
      "..          │ ►UP--◄│ 93.11.02 │ 8:14",  "JELENT  DOC │  14332│ 93.11.29 │ 9:02",
      "LELTAR  DBF │  88064│ 93.11.30 │ 7:45",  "LEVEL12 TXT │   2210│ 93.12.01 │ 8:31",
      "TERV94  WK1 │  31744│ 93.12.01 │ 8:57",  "UGYFEL  DBF │  60416│ 93.11.18 │ 16:10",
      "SZAMLA  PRG │   9876│ 93.10.22 │ 11:20", "HETI    BAT │    128│ 93.09.14 │ 10:02"};
  const char* right[] = {
      "..          │ ►UP--◄│ 93.12.01 │ 7:30",  "BEVETEL WK1 │  45056│ 93.11.30 │ 15:44",
      "KIADAS  WK1 │  39936│ 93.11.30 │ 15:48", "AFA93   WK1 │  22528│ 93.11.26 │ 12:12",
      "MERLEG  TXT │   5120│ 93.11.25 │ 9:40",  "ARCHIV  ZIP │ 412003│ 93.10.31 │ 18:05"};
  for (int i = 0; i < 8; ++i) s.put(3 + i, 1, left[i], kPanel);
  for (int i = 0; i < 6; ++i) s.put(3 + i, 41, right[i], kPanel);
  // Repaints the second file row in the bar's colours, so it must follow the loop that wrote the
  // row.
  s.put(4, 1, "JELENT  DOC │  14332│ 93.11.29 │ 9:02  ", kCyan);  // the cursor bar
  s.put(20, 1, " 8 fájl,  215 040 bájt", kPanel);
  s.put(20, 41, " 6 fájl,  526 648 bájt", kPanel);
  // A help window over the panels.
  s.fill(7, 20, 40, 9, ' ', kWhite);
  s.frame(7, 20, 40, 9, kWhite);
  s.put(7, 34, " Súgó ", kYellow);
  s.put(9, 23, "F3  megnéz      F5  másol", kWhite);
  s.put(10, 23, "F4  szerkeszt   F6  átnevez", kWhite);
  s.put(11, 23, "F7  könyvtár    F8  töröl", kWhite);
  s.put(13, 23, "Esc: vissza a panelekhez", kWhite);
  // The prompt and the function keys.
  s.fill(22, 0, 80, 2, ' ', kWhite);
  s.put(23, 0, "C:\\MUNKA>", kWhite);
  const char* keys[] = {"Súgó",   "Menü",  "Néz",   "Szerk", "Másol",
                        "Mozgat", "Mkdir", "Töröl", "Beáll", "Kilép"};
  int col = 0;
  // Nine keys take 1 + 6 + 1 columns and the tenth 2 + 6, which is 72 + 8 = 80: the line is filled
  // exactly.
  for (int k = 0; k < 10; ++k) {
    const std::string num = std::to_string(k + 1);
    s.put(24, col, num, kWhite);
    col += int(num.size());
    // Six blanks first, so that a shorter label still stands on a block of full width.
    s.put(24, col, "      ", kCyan);
    s.put(24, col, keys[k], kCyan);
    col += 6;
    if (col < 80) s.put(24, col, " ", kWhite), ++col;
  }
  return s.cells;
}

}  // namespace kit
