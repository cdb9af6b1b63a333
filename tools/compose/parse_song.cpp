// SPDX-License-Identifier: MIT
#include "tools/compose/parse_song.h"

#include <cctype>
#include <sstream>

#include "tools/compose/cell_text.h"
#include "tools/compose/line_tokens.h"

namespace compose {

namespace {

// Reads the notation line by line into a Song. Reader::line sends each line by state: while a
// pattern is open it must be a row or 'end', otherwise its first word selects a header handler.
// Names and counts must be given before they are used, so 'channels' comes before channel and
// pattern lines, and a pattern before the orders or 'like' that name it. The first error throws
// ComposeError and ends the parse. parse_song finally checks that the last pattern was closed and
// that channels and orders were given.
constexpr int kMaxPatterns = 100;
constexpr int kMaxOrders = 254;  // one more for the end mark
constexpr int kMaxInstruments = 99;
constexpr size_t kTitleRoom = 27;

// Holds the song being built and the state carried from one line to the next. The handlers change
// song directly, and since an error abandons the whole parse, they need not undo a half-read line.
struct Reader {
  std::string file;
  Song song;
  PatternSpec* open_pattern = nullptr;  // between "pattern" and "end"
  // The last row given in the open pattern, or -1 before the first, which lets row 0 pass the
  // "upwards" test.
  int last_row = -1;

  SourcePos pos(int line, int column) const { return {file, line, column}; }

  [[noreturn]] void fail(int line, int column, const std::string& message) const {
    throw ComposeError(pos(line, column), message);
  }

  // Takes plain digits without a sign. The limit of six digits comes first so that std::stoi
  // cannot overflow, and text that is not a number becomes -1.
  int number(const Token& t, int line, int lo, int hi, const char* what) const {
    bool ok = !t.text.empty() && t.text.size() <= 6;
    for (char c : t.text) ok = ok && std::isdigit(static_cast<unsigned char>(c));
    const int v = ok ? std::stoi(t.text) : -1;
    if (!ok || v < lo || v > hi)
      fail(line, t.column,
           std::string(what) + " is a number from " + std::to_string(lo) + " to " +
               std::to_string(hi));
    return v;
  }

  // Expects at least one word, as w.back() is used for the position; line() returns early on empty
  // lines. Too many words are reported at the first one in excess.
  void need_count(const std::vector<Token>& w, size_t n, int line, const char* usage) const {
    if (w.size() < n)
      fail(line, w.back().column, std::string("too few words; the form is: ") + usage);
    if (w.size() > n) fail(line, w[n].column, std::string("too many words; the form is: ") + usage);
  }

  void need_channels(const Token& t, int line) const {
    if (song.channel_count == 0) fail(line, t.column, "say 'channels N' before this");
  }

  void header_line(const std::vector<Token>& w, int line) {
    const std::string& key = w[0].text;
    if (key == "title") {
      need_count(w, 2, line, "title \"TEXT\"");
      if (w[1].text.size() > kTitleRoom)
        fail(line, w[1].column, "a title has room for 27 characters");
      song.title = w[1].text;
    } else if (key == "speed") {
      need_count(w, 2, line, "speed TICKS");
      song.speed = number(w[1], line, 1, 255, "the speed");
    } else if (key == "tempo") {
      need_count(w, 2, line, "tempo N");
      song.tempo = number(w[1], line, 32, 255, "the tempo");
    } else if (key == "global") {
      need_count(w, 2, line, "global VOLUME");
      song.global_volume = number(w[1], line, 0, 64, "the global volume");
    } else if (key == "master") {
      need_count(w, 2, line, "master VOLUME");
      song.master_volume = number(w[1], line, 16, 127, "the master volume");
    } else if (key == "channels") {
      need_count(w, 2, line, "channels N");
      // A second count is refused because the patterns read so far have rows sized to the first
      // one.
      if (song.channel_count) fail(line, w[0].column, "the channel count is given twice");
      song.channel_count = number(w[1], line, 1, kMaxChannels, "the channel count");
      song.channels.resize(size_t(song.channel_count));
      // Channels alternate from the left by default: the first is left, the second right. A
      // 'channel' line can change this afterwards.
      for (int c = 0; c < song.channel_count; ++c) song.channels[size_t(c)].right = c & 1;
    } else if (key == "channel") {
      channel_line(w, line);
    } else if (key == "instrument") {
      instrument_line(w, line);
    } else if (key == "pattern") {
      pattern_line(w, line);
    } else if (key == "order") {
      order_line(w, line);
    } else {
      fail(line, w[0].column, "unknown word '" + key + "'");
    }
  }

  void channel_line(const std::vector<Token>& w, int line) {
    const char* usage = "channel N left|right [pan 0-15]";
    need_channels(w[0], line);
    // need_count always throws here, since the count is not 3: a line of four words is reported at
    // its fourth. Past this line there are exactly 3 or 5 words, so w[4] exists when a pan is
    // read.
    if (w.size() != 3 && w.size() != 5) need_count(w, 3, line, usage);
    const int c = number(w[1], line, 1, song.channel_count, "the channel");
    ChannelSpec& ch = song.channels[size_t(c - 1)];
    ch.at = pos(line, w[0].column);
    if (w[2].text == "left")
      ch.right = false;
    else if (w[2].text == "right")
      ch.right = true;
    else
      fail(line, w[2].column, "a channel is 'left' or 'right'");
    if (w.size() == 5) {
      if (w[3].text != "pan") fail(line, w[3].column, std::string("the form is: ") + usage);
      ch.pan = number(w[4], line, 0, 15, "the pan");
    }
  }

  void instrument_line(const std::vector<Token>& w, int line) {
    const char* usage = "instrument N \"NAME\" KIND key=value ...";
    if (w.size() < 4) need_count(w, 4, line, usage);
    InstrumentSpec in;
    in.at = pos(line, w[0].column);
    in.number = number(w[1], line, 1, kMaxInstruments, "the instrument number");
    // Demanding the next number in order keeps number N at index N - 1 of song.instruments, and
    // also rules out gaps and repeats.
    if (in.number != int(song.instruments.size()) + 1)
      fail(line, w[1].column,
           "instruments are numbered in order; this one should be " +
               std::to_string(song.instruments.size() + 1));
    if (!w[2].quoted) fail(line, w[2].column, "the instrument's name goes in quotes");
    if (w[2].text.size() > kTitleRoom)
      fail(line, w[2].column, "an instrument name has room for 27 characters");
    in.name = w[2].text;
    in.kind = w[3].text;
    for (size_t i = 4; i < w.size(); ++i) {
      const size_t eq = w[i].text.find('=');
      // Both sides of the '=' must have text. The first '=' divides them, so a value may itself
      // contain one.
      if (eq == std::string::npos || eq == 0 || eq + 1 == w[i].text.size())
        fail(line, w[i].column, "parameters are written key=value");
      const std::string key = w[i].text.substr(0, eq);
      for (const Param& p : in.params)
        if (p.key == key) fail(line, w[i].column, "'" + key + "' is given twice");
      // The stored position is the value's: "gain=1" at column 20 has eq = 4, so the value stands
      // at 20 + 4 + 1 = 25.
      in.params.push_back({key, w[i].text.substr(eq + 1), pos(line, w[i].column + int(eq) + 1)});
    }
    song.instruments.push_back(in);
  }

  void pattern_line(const std::vector<Token>& w, int line) {
    const char* usage = "pattern NAME [like OTHER [transpose N]]";
    need_channels(w[0], line);
    // Any count but 2, 4 or 6 throws here, so the later tests for 4 and 6 words can index without
    // further checks.
    if (w.size() != 2 && w.size() != 4 && w.size() != 6) need_count(w, 2, line, usage);
    const std::string& name = w[1].text;
    if (song.pattern_index.count(name)) fail(line, w[1].column, "pattern '" + name + "' again");
    if (int(song.patterns.size()) >= kMaxPatterns)
      fail(line, w[0].column, "a module holds at most 100 patterns");
    PatternSpec p;
    p.name = name;
    p.at = pos(line, w[0].column);
    // Every row gets a cell for each channel at once, so row lines can be written by index and
    // rows left out stay empty.
    p.cells.assign(kRows, std::vector<CellSpec>(size_t(song.channel_count)));
    if (w.size() >= 4) {
      if (w[2].text != "like") fail(line, w[2].column, std::string("the form is: ") + usage);
      auto found = song.pattern_index.find(w[3].text);
      if (found == song.pattern_index.end())
        fail(line, w[3].column, "no pattern '" + w[3].text + "' before this one");
      // Copies the cells, so rows written in the new pattern do not change the other one. The
      // copies keep their original positions, and a later error about an inherited cell points to
      // the line where it was written.
      p.cells = song.patterns[size_t(found->second)].cells;
      if (w.size() == 6) {
        if (w[4].text != "transpose") fail(line, w[4].column, std::string("the form is: ") + usage);
        const std::string& t = w[5].text;
        int sign = 1;
        size_t from = 0;
        // The sign is taken off first because number() accepts digits alone: "-12" gives sign -1
        // and the magnitude "12" one column further on, which makes -12. The range is therefore
        // -48 to 48.
        if (!t.empty() && (t[0] == '+' || t[0] == '-')) sign = t[0] == '-' ? -1 : 1, from = 1;
        const Token magnitude{t.substr(from), w[5].column + int(from), false};
        const int semis = sign * number(magnitude, line, 0, 48, "the transposition");
        for (auto& row : p.cells)
          for (CellSpec& c : row)
            if (c.note) c.note = transpose_note(*c.note, semis, pos(line, w[5].column));
      }
    }
    song.pattern_index[name] = int(song.patterns.size());
    song.patterns.push_back(p);
    // The pointer stays valid while the pattern is open, because line() then passes nothing to
    // pattern_line, the one place where song.patterns grows.
    open_pattern = &song.patterns.back();
    last_row = -1;
  }

  void order_line(const std::vector<Token>& w, int line) {
    if (w.size() < 2) fail(line, w[0].column, "the form is: order NAME NAME ...");
    // Several order lines add to one list; the position kept is that of the first.
    if (song.orders.empty()) song.order_at = pos(line, w[0].column);
    for (size_t i = 1; i < w.size(); ++i) {
      auto found = song.pattern_index.find(w[i].text);
      if (found == song.pattern_index.end())
        fail(line, w[i].column, "no pattern '" + w[i].text + "' before this order");
      // Tested before each entry is added, so the 255th is refused at its own column.
      if (int(song.orders.size()) >= kMaxOrders)
        fail(line, w[i].column, "the order list holds at most 254 entries");
      song.orders.push_back(found->second);
    }
  }

  // "RR | cell | cell ...": a blank cell keeps what the pattern had.
  void row_line(const std::string& text, int line) {
    // The comment goes first, so a '|' inside it is not taken for a cell.
    const std::string body = strip_comment(text);
    const size_t first_bar = body.find('|');
    // Without a '|' the head is the whole line. A lone row number then reaches the message about
    // missing cells, and several words get the one about the form.
    const std::string head = body.substr(0, first_bar);
    const std::vector<Token> w = split_words(head, pos(line, 0));
    if (w.size() != 1)
      fail(line, w.empty() ? 1 : w[1].column, "a row line is: ROW | cell | cell ...");
    const int row = number(w[0], line, 0, kRows - 1, "the row");
    // Rows must strictly increase, so a repeated row is refused too; skipped rows keep what the
    // pattern had.
    if (row <= last_row)
      fail(line, w[0].column,
           "rows go upwards; this row is not after row " + std::to_string(last_row));
    last_row = row;
    if (first_bar == std::string::npos)
      fail(line, int(head.size()) + 1, "a row needs its cells after a '|'");
    size_t start = first_bar + 1;
    // start may equal the size, which is the empty text after a closing '|'. In "00|C-4|", 7
    // characters long, the cells start at 3 and 7; the second is blank, and start then becomes 8
    // and ends the loop.
    for (int channel = 0; start <= body.size(); ++channel) {
      size_t bar = body.find('|', start);
      if (bar == std::string::npos) bar = body.size();
      const std::string cell_text = body.substr(start, bar - start);
      const bool blank = cell_text.find_first_not_of(" \t\r") == std::string::npos;
      if (!blank) {
        // Tested for cells with text alone, so blank ones past the last channel, such as the one
        // after a closing '|', do no harm.
        if (channel >= song.channel_count)
          fail(line, int(start) + 1,
               "more cells than the song's " + std::to_string(song.channel_count) + " channels");
        // Replaces the whole cell: in a pattern made with 'like', writing "C-4" drops the
        // inherited instrument, volume and effect, and a cell of "..." clears it.
        open_pattern->cells[size_t(row)][size_t(channel)] =
            parse_cell(cell_text, pos(line, int(start) + 1));
      }
      start = bar + 1;
    }
  }

  void line(const std::string& text, int number_of_line) {
    // Splitting the whole line first finds an unterminated quote at its true column, before
    // row_line cuts the line into cells.
    const std::vector<Token> w = split_words(text, pos(number_of_line, 0));
    if (w.empty()) return;
    if (open_pattern) {
      if (w[0].text == "end" && w.size() == 1) {
        open_pattern = nullptr;
        return;
      }
      // A forgotten 'end' shows up here, at the next header line, as that begins with a word and
      // not a digit.
      if (!std::isdigit(static_cast<unsigned char>(w[0].text[0])))
        fail(number_of_line, w[0].column, "inside a pattern only rows and 'end' are written");
      row_line(text, number_of_line);
      return;
    }
    header_line(w, number_of_line);
  }
};

}  // namespace

// Lines are counted from 1. The closing checks give build_module what it relies on: at least one
// channel and one order entry, and every entry is the index of an existing pattern.
Song parse_song(const std::string& text, const std::string& file) {
  Reader r;
  r.file = file;
  r.song.file = file;
  std::istringstream in(text);
  std::string l;
  int n = 0;
  while (std::getline(in, l)) r.line(l, ++n);
  if (r.open_pattern)
    throw ComposeError(r.open_pattern->at, "pattern '" + r.open_pattern->name + "' has no 'end'");
  if (r.song.channel_count == 0) throw ComposeError({file, 0, 0}, "no 'channels' line");
  if (r.song.orders.empty()) throw ComposeError({file, 0, 0}, "no 'order' line");
  return r.song;
}

}  // namespace compose
