// SPDX-License-Identifier: MIT
#include "tools/unpack/file_names.h"

#include "tools/kit/utf8_text.h"

namespace issue_out {

namespace {

// The ASCII letter a Latin letter with an accent is written with.
char ascii_of(char32_t c) {
  // Case and punctuation pass through here; safe_name lowers the one and turns the other into
  // separators.
  if (c < 0x80) return char(c);
  static const std::u32string from = U"áàâäãåÁÀÂÄÃÅéèêëÉÈÊËíìîïÍÌÎÏóòôöõőÓÒÔÖÕŐúùûüűÚÙÛÜŰçÇñÑ";
  // Runs parallel to `from`: the letter at a position there is written with the letter at the same
  // position here, so both must change together.
  static const std::string to = std::string(12, 'a') + std::string(8, 'e') + std::string(8, 'i') +
                                std::string(12, 'o') + std::string(10, 'u') + "ccnn";
  const size_t at = from.find(c);
  return at == std::u32string::npos ? '-' : to[at];
}

}  // namespace

std::string safe_name(const std::string& utf8, const std::string& fallback) {
  std::string out;
  std::u32string text;
  try {
    // If decoding throws, `text` stays empty and the fallback is used.
    for (const kit::SourceLine& l : kit::decode_utf8_lines(utf8, "name")) text += l.text + U" ";
  } catch (...) {
  }
  for (char32_t c : text) {
    char a = ascii_of(c);
    if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
    const bool keep = (a >= 'a' && a <= 'z') || (a >= '0' && a <= '9');
    // A run of other characters gives one "-", and none at the start: "(A & B)" becomes "a-b".
    if (keep)
      out += a;
    else if (!out.empty() && out.back() != '-')
      out += '-';
    if (out.size() >= 40) break;
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  if (out.empty()) out = fallback;
  // DOS reserves these names even with an extension behind them, so "con" becomes "con-1".
  static const char* const kDevices[] = {"con",  "prn",  "aux",  "nul",  "com1", "com2",
                                         "com3", "com4", "lpt1", "lpt2", "lpt3", "clock"};
  for (const char* d : kDevices)
    if (out == d) out += "-1";
  return out;
}

// The extension and any folder in `base` count towards uniqueness, so "a.png" and "a.pcx" can both
// be handed out unnumbered.
std::string NamePool::take(const std::string& base, const std::string& extension) {
  std::string name = base + extension;
  for (int n = 2; used.count(name); ++n) name = base + "-" + std::to_string(n) + extension;
  used.insert(name);
  return name;
}

}  // namespace issue_out
