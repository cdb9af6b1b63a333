// SPDX-License-Identifier: MIT
// StormLib's independent DCL codec (Debian libstorm), the trusted peer of the tests and benches.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dcl_test {

// Decodes `in` with StormLib; returns its result code (0 on success).
int storm_explode(const uint8_t* in, std::size_t size, std::vector<uint8_t>& out);

// Encodes with StormLib in binary (plain literal) or ASCII (coded literal) mode.
std::vector<uint8_t> storm_implode(const uint8_t* data, std::size_t size, unsigned dict_bytes,
                                   bool coded_literals);

}  // namespace dcl_test
