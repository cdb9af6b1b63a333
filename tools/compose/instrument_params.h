// SPDX-License-Identifier: MIT
// Typed reading of an instrument line's key=value parameters, with errors at
// the value's column and an error for every key the instrument's kind does
// not know.
#pragma once
#include <string>
#include <vector>

#include "tools/compose/song.h"

namespace compose {

class InstrumentParams {
 public:
  explicit InstrumentParams(const InstrumentSpec& spec);

  double number(const std::string& key, double fallback, double lo, double hi);
  int integer(const std::string& key, int fallback, int lo, int hi);
  std::string choice(const std::string& key, const std::string& fallback,
                     const std::vector<std::string>& choices);
  std::string text(const std::string& key, const std::string& fallback);
  bool has(const std::string& key) const { return find(key) != nullptr; }
  // Where a key's value stands (the instrument line when the key is absent).
  SourcePos at(const std::string& key) const;
  // Throws for the first key no reader asked for.
  void check_all_used() const;
  const InstrumentSpec& spec() const { return spec_; }

 private:
  const Param* find(const std::string& key) const;
  const InstrumentSpec& spec_;
  std::vector<std::string> used_;
};

}  // namespace compose
