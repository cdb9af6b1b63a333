// SPDX-License-Identifier: MIT
#include "frame/config_file.h"

#include <cstring>

#include "base/dos_calls.h"

namespace frame {

std::optional<ConfigRecord> read_config(Program& p) {
  uint16_t h = dos::open(p.m, kConfigName, 0);
  if (h == dos::kFailed) return std::nullopt;
  uint8_t bytes[5] = {};
  const size_t got = dos::read(p.m, h, bytes, sizeof bytes);
  dos::close(p.m, h);
  // A file cut short (a full disk on the first run) holds no answers: mode
  // word 0 would set a text mode. The dialog runs again instead.
  if (got < sizeof bytes) return std::nullopt;
  ConfigRecord r;
  r.adapter_code = bytes[0];
  r.music_wanted = bytes[1];
  r.mode640x480 = uint16_t(bytes[2] | (bytes[3] << 8));
  r.hidden_page_switch = bytes[4];
  return r;
}

void write_config(Program& p, const ConfigRecord& r) {
  // Created with the archive attribute; only the count written is examined.
  const uint16_t h = dos::create(p.m, kConfigName, dos::kArchiveAttribute);
  if (h == dos::kFailed) return;  // nothing to write through a handle DOS did not give
  const uint8_t bytes[5] = {r.adapter_code, r.music_wanted, uint8_t(r.mode640x480),
                            uint8_t(r.mode640x480 >> 8), 0};
  const size_t written = dos::write(p.m, h, bytes, sizeof bytes);
  dos::close(p.m, h);
  // A record cut short is taken away, so that the next run asks again.
  if (written < sizeof bytes) dos::remove(p.m, kConfigName);
}

}  // namespace frame
