// SPDX-License-Identifier: MIT
#include "host/headless/script.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "host/common/cp437.h"
#include "pc/keyboard/key_names.h"

namespace host {

namespace {

// Turns a script's text into one flat list of steps, or into a message saying what is wrong.
// parse_script cuts the text at its newlines, passes each line to tokenize and then its tokens to
// parse_line, which appends to a step list shared by all lines. The small value helpers answer
// nullopt for bad input, their callers put the reason in `why`, and parse_script adds the line
// number. The first error ends the parse, so a caller gets the whole list or none of it.
constexpr uint64_t kMaxWaitSeconds = 7 * 24 * 3600;

// A word of the script as a message shows it: printable ASCII as it is, any
// other byte (escape sequences too) as \xNN, and at most 40 bytes of it.
std::string shown(const std::string& word) {
  constexpr size_t kMaxShown = 40;
  std::string out;
  for (size_t i = 0; i < word.size() && i < kMaxShown; ++i) {
    const uint8_t c = uint8_t(word[i]);
    // The backslash is escaped as well (\x5c), so a "\x" in a message can't be taken for the
    // script's own text.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(char(c));
    } else {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  if (word.size() > kMaxShown) out += "...";
  return out;
}

struct Token {
  std::string text;
  // Lets parse_line refuse "quit" in quotes as a command and insist on quotes for text.
  bool quoted = false;
};

// Splits a line into words and quoted strings ("..." with the escapes
// backslash-quote, double backslash, \r, \n, \t and \xHH). A "#" at the
// start of a word begins a comment.
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& why) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // Counting \r as a blank lets scripts with CR LF line ends parse like the others.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    Token t;
    if (c == '"') {
      // Literal characters are UTF-8 and become code page 437; escapes are
      // code page 437 already.
      t.quoted = true;
      ++i;
      bool closed = false;
      std::string literal;
      bool unmappable = false;
      // Converts the literal run gathered so far. It works on a run because a UTF-8 character may
      // take several bytes, and it must come before an escape is appended, or the two would change
      // order.
      auto flush = [&]() {
        auto bytes = utf8_to_cp437(literal);
        literal.clear();
        if (bytes)
          t.text += *bytes;
        else
          unmappable = true;
      };
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d != '\\') {
          literal.push_back(d);
          continue;
        }
        flush();
        // A backslash as the last byte leaves `closed` false, so the line is reported as an
        // unterminated string.
        if (i >= line.size()) break;
        char e = line[i++];
        switch (e) {
          case '"': t.text.push_back('"'); break;
          case '\\': t.text.push_back('\\'); break;
          case 'r': t.text.push_back('\r'); break;
          case 'n': t.text.push_back('\r'); break;  // a typed line ends with Enter
          case 't': t.text.push_back('\t'); break;
          case 'x': {
            auto hex = [](char h) { return std::isxdigit(uint8_t(h)) != 0; };
            // Here i is already past the x. For \x41 the two digits "41" are read as hexadecimal
            // and append byte 65, the letter A.
            if (i + 2 <= line.size() && hex(line[i]) && hex(line[i + 1])) {
              t.text.push_back(char(std::strtol(line.substr(i, 2).c_str(), nullptr, 16)));
              i += 2;
              break;
            }
            why = "\\x needs two hex digits";
            return false;
          }
          default: why = "unknown escape \\" + shown(std::string(1, e)); return false;
        }
      }
      flush();
      if (unmappable) {
        why = "a character code page 437 does not have";
        return false;
      }
      if (!closed) {
        why = "unterminated string";
        return false;
      }
    } else {
      // A quote inside a bare word is an ordinary character, and the bytes are kept without
      // conversion to code page 437.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        t.text.push_back(line[i++]);
    }
    out.push_back(std::move(t));
  }
  return true;
}

std::optional<long> number(const std::string& s, long max) {
  // Nine digits at most keep the value below 2^31, so strtol can't overflow even where long has 32
  // bits. The largest limit passed in, a week in milliseconds (604800000), has just nine digits.
  if (s.empty() || s.size() > 9) return std::nullopt;
  // Digits only: strtol by itself would also take a sign, leading blanks or trailing letters.
  for (char c : s)
    if (!std::isdigit(uint8_t(c))) return std::nullopt;
  long v = std::strtol(s.c_str(), nullptr, 10);
  return v <= max ? std::optional<long>(v) : std::nullopt;
}

std::optional<pc::Nanos> duration(const std::string& s) {
  auto ends = [&](const char* suffix, size_t n) {
    return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
  };
  // "ms" has to be tested before "s", which it also ends with: "50ms" would otherwise leave "50m"
  // and be refused.
  if (ends("ms", 2)) {
    auto v = number(s.substr(0, s.size() - 2), long(kMaxWaitSeconds * 1000));
    if (v) return pc::Nanos(*v) * pc::kMilli;
  } else if (ends("s", 1)) {
    auto v = number(s.substr(0, s.size() - 1), long(kMaxWaitSeconds));
    if (v) return pc::Nanos(*v) * pc::kSecond;
  } else if (auto v = number(s, long(kMaxWaitSeconds * 60))) {
    // Multiplying before dividing by 60 rounds once for the whole wait, not once per frame. All
    // three forms share the limit of one week.
    return pc::Nanos(*v) * pc::kSecond / 60;
  }
  return std::nullopt;
}

std::optional<pc::MouseButton> button(const std::string& s) {
  if (s == "left") return pc::kLeftButton;
  if (s == "right") return pc::kRightButton;
  return std::nullopt;
}

// One line's steps, or false with the reason.
bool parse_line(const std::vector<Token>& t, int line, std::vector<ScriptStep>& steps,
                std::string& why) {
  // Needs at least one token; parse_script skips the call for blank and comment lines.
  const std::string& cmd = t[0].text;
  const size_t args = t.size() - 1;
  // Stamps the script line on a step, so all the steps one command expands to point back to the
  // same line.
  auto step = [&](ScriptStep::Kind k) {
    ScriptStep s;
    s.kind = k;
    s.line = line;
    return s;
  };
  auto want = [&](size_t lo, size_t hi, const char* form) {
    if (args >= lo && args <= hi) return true;
    why = std::string("usage: ") + form;
    return false;
  };
  if (t[0].quoted) {
    why = "a command expected, not a string";
    return false;
  }
  if (cmd == "wait") {
    if (!want(1, 1, "wait N | wait Nms | wait Ns")) return false;
    auto d = duration(t[1].text);
    if (!d) {
      why = "wait: not a duration: " + shown(t[1].text);
      return false;
    }
    ScriptStep s = step(ScriptStep::Kind::Wait);
    s.duration = *d;
    steps.push_back(s);
  } else if (cmd == "key") {
    if (!want(1, 1, "key NAME")) return false;
    auto code = pc::key_code(t[1].text);
    if (!code) {
      why = "key: unknown key name: " + shown(t[1].text);
      return false;
    }
    ScriptStep s = step(ScriptStep::Kind::Key);
    s.key = *code;
    steps.push_back(s);
  } else if (cmd == "text") {
    if (!want(1, 1, "text \"STRING\"")) return false;
    if (!t[1].quoted) {
      why = "text: the string goes in double quotes";
      return false;
    }
    const std::string* bytes = &t[1].text;  // code page 437 already
    for (size_t i = 0; i < bytes->size(); ++i) {
      // The wait goes between characters, not after the last: "abc" becomes key, wait, key, wait,
      // key, and an empty string adds no steps.
      if (i > 0) {
        ScriptStep w = step(ScriptStep::Kind::Wait);
        w.duration = kFrame;
        steps.push_back(w);
      }
      ScriptStep s = step(ScriptStep::Kind::Key);
      // The cast keeps bytes from 0x80 up from turning negative where char is signed.
      s.key = pc::char_key_code(uint8_t((*bytes)[i]));
      steps.push_back(s);
    }
  } else if (cmd == "mouse" || cmd == "click") {
    bool click = cmd == "click";
    if (!want(click ? 1 : 2, click ? 3 : 2, click ? "click left|right [X Y]" : "mouse X Y"))
      return false;
    size_t first = click ? 2 : 1;
    // The range check above lets two arguments through for click, but an X without its Y is no
    // position.
    if (click && args == 2) {
      why = "usage: click left|right [X Y]";
      return false;
    }
    std::optional<pc::MouseButton> b;
    if (click && !(b = button(t[1].text))) {
      why = "click: left or right, not " + shown(t[1].text);
      return false;
    }
    // True for "mouse X Y" (2 >= 2) and "click left X Y" (3 >= 3), false for a plain "click left"
    // (1 >= 3).
    if (args >= first + 1) {
      auto x = number(t[first].text, 16383), y = number(t[first + 1].text, 16383);
      if (!x || !y) {
        why = cmd + ": X and Y are whole numbers from 0 to 16383";
        return false;
      }
      ScriptStep s = step(ScriptStep::Kind::Mouse);
      s.x = int(*x);
      s.y = int(*y);
      steps.push_back(s);
    }
    // The move is already in the list, so the press lands at the new position. "click left 10 20"
    // gives four steps: mouse, down, wait, up.
    if (click) {
      ScriptStep d = step(ScriptStep::Kind::Down);
      d.button = *b;
      steps.push_back(d);
      ScriptStep w = step(ScriptStep::Kind::Wait);
      w.duration = kClickHold;
      steps.push_back(w);
      ScriptStep u = step(ScriptStep::Kind::Up);
      u.button = *b;
      steps.push_back(u);
    }
  } else if (cmd == "down" || cmd == "up") {
    if (!want(1, 1, "down left|right, up left|right")) return false;
    auto b = button(t[1].text);
    if (!b) {
      why = cmd + ": left or right, not " + shown(t[1].text);
      return false;
    }
    ScriptStep s = step(cmd == "down" ? ScriptStep::Kind::Down : ScriptStep::Kind::Up);
    s.button = *b;
    steps.push_back(s);
  } else if (cmd == "shot") {
    if (!want(1, 1, "shot FILE.png")) return false;
    if (t[1].text.empty()) {
      why = "shot: the file name is empty";
      return false;
    }
    ScriptStep s = step(ScriptStep::Kind::Shot);
    s.path = t[1].text;
    steps.push_back(s);
  } else if (cmd == "quit") {
    if (!want(0, 0, "quit")) return false;
    steps.push_back(step(ScriptStep::Kind::Quit));
  } else {
    why = "unknown command: " + shown(cmd);
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<ScriptStep>> parse_script(const std::string& text, std::string& error) {
  std::vector<ScriptStep> steps;
  if (text.size() > kMaxScriptSize) {
    error = "the script is larger than " + std::to_string(kMaxScriptSize) + " bytes";
    return std::nullopt;
  }
  size_t pos = 0;
  int line_no = 0;
  // With <= the text after the last newline is a line too, even when empty; pos then becomes size
  // + 1 and ends the loop. An empty script is thus one blank line and gives an empty list, not an
  // error.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    const size_t len = (nl == std::string::npos ? text.size() : nl) - pos;
    // Copies at most one byte over the limit, enough to notice an overlong line without copying
    // all of it.
    std::string line = text.substr(pos, std::min(len, kMaxScriptLine + 1));
    pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
    ++line_no;
    if (line.size() > kMaxScriptLine) {
      error = "line " + std::to_string(line_no) + ": longer than " +
              std::to_string(kMaxScriptLine) + " bytes";
      return std::nullopt;
    }
    std::vector<Token> tokens;
    std::string why;
    if (!tokenize(line, tokens, why) ||
        (!tokens.empty() && !parse_line(tokens, line_no, steps, why))) {
      error = "line " + std::to_string(line_no) + ": " + why;
      return std::nullopt;
    }
    // Checking after each line is enough: the line limit bounds how far one text command can
    // overshoot.
    if (steps.size() > kMaxScriptSteps) {
      error = "line " + std::to_string(line_no) + ": the script makes more than " +
              std::to_string(kMaxScriptSteps) + " steps";
      return std::nullopt;
    }
  }
  return steps;
}

}  // namespace host
