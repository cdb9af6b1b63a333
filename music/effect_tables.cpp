// SPDX-License-Identifier: MIT
#include "music/effect_tables.h"

namespace music {

namespace {

// Holds the constant data that the channel effects look up, and applies the retrigger's volume
// change. The four waveforms are put together from the sine values, the random bytes and two
// computed shapes; being a constant expression, the result is ready before any code runs. The
// finetune and retrigger tables are indexed by one nibble of an effect's info byte, which is why
// they have 16 entries.
constexpr std::array<int8_t, 64> kSine = {
    0,    13,   25,   38,   50,   61,   72,   82,  92,  100,  108,  114,  119,  123,  126,  127,
    127,  127,  125,  121,  117,  111,  104,  96,  87,  77,   67,   56,   44,   32,   19,   6,
    -6,   -19,  -32,  -44,  -56,  -67,  -77,  -87, -96, -104, -111, -117, -121, -125, -127, -128,
    -128, -126, -123, -119, -114, -108, -100, -92, -82, -72,  -61,  -50,  -38,  -25,  -13,  0};

constexpr std::array<uint8_t, 64> kRandomBytes = {
    0x6D, 0xD2, 0xD9, 0x90, 0x9E, 0x12, 0x5A, 0x1D, 0x4D, 0xEE, 0x9E, 0x16, 0x2E, 0x1E, 0x33, 0xF4,
    0x06, 0x9E, 0xF3, 0xA5, 0xEE, 0x29, 0x6E, 0xAD, 0xE8, 0xF2, 0x99, 0x7E, 0xA6, 0xA3, 0xB7, 0x1A,
    0x97, 0x99, 0x86, 0xE8, 0x34, 0x5E, 0xAB, 0xD5, 0x8A, 0x68, 0x60, 0xAC, 0x09, 0x12, 0x5D, 0xB7,
    0x8D, 0xD9, 0x05, 0x98, 0xAB, 0xD9, 0xD3, 0x63, 0x3F, 0x88, 0x04, 0xFE, 0x33, 0xB2, 0x87, 0xBB};

constexpr std::array<std::array<int8_t, 64>, 4> make_waveforms() {
  std::array<std::array<int8_t, 64>, 4> w{};
  for (int k = 0; k < 64; ++k) {
    w[kWaveSine][k] = kSine[k];
    // Rises by 4 per step, from -128 at k = 0 through 0 at 32 to 124 at 63, so it stays within
    // int8_t.
    w[kWaveRamp][k] = int8_t(4 * k - 128);
    w[kWaveSquare][k] = k < 32 ? int8_t(127) : int8_t(0);  // 0, not -128, in the low half
    // The byte is taken as signed: D2h (210) becomes -46.
    w[kWaveRandom][k] = int8_t(kRandomBytes[k]);
  }
  return w;
}

}  // namespace

const std::array<std::array<int8_t, 64>, 4> kWaveforms = make_waveforms();

// Entry 8 is 8363. S2y writes the entry straight into the voice's c2spd.
const std::array<uint16_t, 16> kFinetuneTable = {7895, 7941, 7985, 8046, 8107, 8169, 8232, 8280,
                                                 8363, 8413, 8463, 8529, 8581, 8651, 8723, 8757};

const std::array<RetrigChange, 16> kRetrigTable = {{
    {0, 1, 1},    // 0: none
    {-1, 1, 1},   // 1: -1
    {-2, 1, 1},   // 2: -2
    {-4, 1, 1},   // 3: -4
    {-8, 1, 1},   // 4: -8
    {-16, 1, 1},  // 5: -16
    {0, 2, 3},    // 6: times 2/3
    {0, 1, 2},    // 7: times 1/2
    {0, 1, 1},    // 8: none
    {1, 1, 1},    // 9: +1
    {2, 1, 1},    // A: +2
    {4, 1, 1},    // B: +4
    {8, 1, 1},    // C: +8
    {16, 1, 1},   // D: +16
    {0, 3, 2},    // E: times 3/2
    {0, 2, 1},    // F: times 2
}};

// Change 5 on volume 10 gives -6, held at 0; change E on volume 50 gives 75, held at 64.
uint8_t retrig_volume(uint8_t change, uint8_t volume) {
  const RetrigChange& c = kRetrigTable[change & 15];
  // Returns before the limits, so these two entries leave even a volume above 64 as it is.
  if (c.add == 0 && c.times == 1 && c.divided_by == 1) return volume;  // 0 and 8: no change
  // Multiplies before dividing to keep precision: change 6 on volume 40 is 80 / 3 = 26.
  int v = volume * c.times / c.divided_by + c.add;
  if (v < 0) v = 0;
  if (v > 64) v = 64;
  return uint8_t(v);
}

}  // namespace music
