// SPDX-License-Identifier: MIT
#include "tools/compose/instrument_params.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace compose {

namespace {

// Looks up an instrument's parameters by key and converts them, throwing at the value's position
// when one does not fit. The reading methods note the key in used_ before they look for it, so a
// key counts as known even when the line leaves it out. After the last read, check_all_used
// compares the line's keys with that list. has() and at() do not note the key, so testing for a
// parameter is not enough to make it accepted.
std::string show(double v) {
  std::string s = std::to_string(v);
  // Trims zeros after the point and then the point itself: 0.050000 becomes 0.05 and 1000.000000
  // becomes 1000. Stopping at the point keeps the zeros of the whole part.
  while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
    const bool dot = s.back() == '.';
    s.pop_back();
    if (dot) break;
  }
  return s;
}

}  // namespace

// Keeps a reference, so the spec must outlive this object.
InstrumentParams::InstrumentParams(const InstrumentSpec& spec) : spec_(spec) {}

const Param* InstrumentParams::find(const std::string& key) const {
  for (const Param& p : spec_.params)
    if (p.key == key) return &p;
  return nullptr;
}

SourcePos InstrumentParams::at(const std::string& key) const {
  const Param* p = find(key);
  return p ? p->at : spec_.at;
}

// The fallback is returned as it is, without a range check; lo and hi bind only a value written in
// the line.
double InstrumentParams::number(const std::string& key, double fallback, double lo, double hi) {
  used_.push_back(key);
  const Param* p = find(key);
  if (!p) return fallback;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(p->value.c_str(), &end);
  // An unmoved end means no number was found, and a character left at end refuses values such as
  // "5ms". The isfinite test is needed for "nan", which would pass both range comparisons.
  if (end == p->value.c_str() || *end != '\0' || errno || !std::isfinite(v) || v < lo || v > hi)
    throw ComposeError(p->at, key + " is a number from " + show(lo) + " to " + show(hi));
  return v;
}

// Reads through number(), which also notes the key and checks the range. "64.0" is accepted as 64,
// while "6.5" is refused.
int InstrumentParams::integer(const std::string& key, int fallback, int lo, int hi) {
  const double v = number(key, fallback, lo, hi);
  if (v != std::floor(v)) throw ComposeError(at(key), key + " is a whole number");
  return int(v);
}

std::string InstrumentParams::choice(const std::string& key, const std::string& fallback,
                                     const std::vector<std::string>& choices) {
  used_.push_back(key);
  const Param* p = find(key);
  if (!p) return fallback;
  if (std::find(choices.begin(), choices.end(), p->value) == choices.end()) {
    std::string list;
    for (const std::string& c : choices) list += (list.empty() ? "" : ", ") + c;
    throw ComposeError(p->at, key + " is one of " + list);
  }
  return p->value;
}

std::string InstrumentParams::text(const std::string& key, const std::string& fallback) {
  used_.push_back(key);
  const Param* p = find(key);
  return p ? p->value : fallback;
}

void InstrumentParams::check_all_used() const {
  for (const Param& p : spec_.params)
    if (std::find(used_.begin(), used_.end(), p.key) == used_.end()) {
      SourcePos key_at = p.at;
      // The stored position is that of the value, so the key's length and the '=' are taken off:
      // for "gain=1" at column 20 the value is at 25, and 25 - 5 gives 20 again.
      key_at.column -= int(p.key.size()) + 1;
      throw ComposeError(key_at,
                         "a " + spec_.kind + " instrument has no parameter '" + p.key + "'");
    }
}

}  // namespace compose
