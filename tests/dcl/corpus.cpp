// SPDX-License-Identifier: MIT
#include "tests/dcl/corpus.h"

#include <algorithm>
#include <cmath>

namespace dcl_test {
namespace {

// Makes test files from a seed: noise, wrapped prose, a run-length coded picture, a music module
// and a bitmap in four planes. Each generator starts its own Rng and takes its numbers in a fixed
// order, so the same arguments repeat the same bytes, and a draw added, dropped or moved changes
// what comes after it. Fields of the picture and the module are set with put16, low byte first;
// the module's offsets and lengths are left as zeros and filled in once known. make_corpus names
// the files and fixes their seeds and sizes.
struct Rng {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // n must not be 0, as it is the divisor; the result is from 0 to n - 1.
  unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
  // The top 53 bits over 2 to the 53rd give a value from 0 up to but not including 1, so scaling
  // it by a list's size stays within the list.
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
};

// Overwrites two bytes that must already be there; it does not make the vector longer. Bits above
// the low 16 are dropped.
void put16(std::vector<uint8_t>& v, std::size_t at, unsigned x) {
  v[at] = static_cast<uint8_t>(x);
  v[at + 1] = static_cast<uint8_t>(x >> 8);
}

// Code page 437 spellings: a, á, e, é, i, í, o, ó, ö, ô (for ő), u, ú, ü, û (for ű).
const std::vector<std::string> kVowels = {"a",    "\xA0", "e",    "\x82", "i",    "\xA1", "o",
                                          "\xA2", "\x94", "\x93", "u",    "\xA3", "\x81", "\x96"};
const std::vector<std::string> kConsonants = {"b", "c", "cs", "d",  "f",  "g", "gy", "h",
                                              "j", "k", "l",  "ly", "m",  "n", "ny", "p",
                                              "r", "s", "sz", "t",  "ty", "v", "z",  "zs"};
const std::vector<std::string> kSuffixes = {"",       "",       "",    "nak", "nek",
                                            "ban",    "ben",    "t",   "ok",  "ek",
                                            "r\xA2l", "r\x94l", "val", "vel", "hoz"};

// One to three syllables, each with a vowel, so the word is never empty; make_text reads its first
// letter without asking.
std::string make_word(Rng& rng) {
  std::string w;
  const unsigned syllables = 1 + rng.below(3);
  for (unsigned s = 0; s < syllables; ++s) {
    // The first syllable goes without its consonant one time in three. Later ones always have one,
    // which keeps two vowels from meeting.
    if (s == 0 ? rng.below(3) != 0 : true) w += kConsonants[rng.below(kConsonants.size())];
    // The plain vowels are the common ones.
    w += kVowels[rng.below(3) ? rng.below(7) * 2 % 14 : rng.below(kVowels.size())];
  }
  if (rng.below(2)) w += kConsonants[rng.below(kConsonants.size())];
  return w;
}

}  // namespace

std::vector<uint8_t> make_random(uint64_t seed, std::size_t size) {
  Rng rng{seed};
  std::vector<uint8_t> v(size);
  // Takes the top byte of each 64-bit number, one number for each byte.
  for (auto& b : v) b = static_cast<uint8_t>(rng.next() >> 56);
  return v;
}

std::vector<uint8_t> make_text(uint64_t seed, std::size_t size) {
  Rng rng{seed};
  // The words are drawn before any text, from the same Rng, so another vocabulary size gives
  // another text throughout.
  std::vector<std::string> vocabulary(900);
  for (auto& w : vocabulary) w = make_word(rng);
  constexpr std::size_t kColumns = 76;
  std::vector<uint8_t> out;
  std::string line;
  bool sentence_start = true;
  const auto end_line = [&](bool justify) {
    // Justified lines: spread extra spaces over the gaps, as the packer lays out articles.
    const auto gaps = static_cast<std::size_t>(std::count(line.begin(), line.end(), ' '));
    if (justify && gaps > 0 && line.size() < kColumns) {
      // A line of 70 bytes with 4 gaps lacks 6: each gap gets 6 / 4 = 1 more space and the first 6
      // % 4 = 2 gaps one on top, which makes gaps of 3, 3, 2 and 2 and a line of 76.
      const std::size_t extra = kColumns - line.size();
      std::string spread;
      std::size_t gap = 0;
      for (const char ch : line) {
        spread += ch;
        if (ch != ' ') continue;
        spread.append(extra / gaps + (gap < extra % gaps ? 1 : 0), ' ');
        ++gap;
      }
      line = spread;
    }
    out.insert(out.end(), line.begin(), line.end());
    out.push_back('\r');
    out.push_back('\n');
    line.clear();
  };
  while (out.size() < size) {
    // Zipf-like choice: small indices are far more frequent.
    const double u = rng.unit();
    // The cube pulls the choice towards the front: u = 0.5 gives 0.125 x 900, index 112, so half
    // the draws fall on the first 113 words.
    std::string w = vocabulary[static_cast<std::size_t>(std::pow(u, 3.0) * vocabulary.size())];
    // Only the letters a to z are raised. A word that starts with an accented vowel has a byte
    // outside that range and stays as it is.
    if (sentence_start && w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<char>(w[0] - 32);
    sentence_start = false;
    const unsigned p = rng.below(20);
    if (p == 0) {
      w += ".";
      sentence_start = true;
    } else if (p == 1) {
      w += ",";
    } else if (p == 2) {
      w += kSuffixes[rng.below(kSuffixes.size())];
    }
    // The 1 is for the space before the word. The full line goes out first and the word opens the
    // next one.
    if (line.size() + w.size() + 1 > kColumns) end_line(true);
    if (!line.empty()) line += ' ';
    line += w;
    // One sentence end in eight closes the paragraph: the first call writes the line without
    // stretching it, the second finds it empty and so leaves a blank line.
    if (sentence_start && rng.below(8) == 0) {
      end_line(false);
      end_line(false);
    }
  }
  end_line(false);
  // The loop stops at or past the size asked for, so this only cuts, if need be in the middle of a
  // line.
  out.resize(size);
  return out;
}

std::vector<uint8_t> make_pcx(uint64_t seed, int width, int height) {
  Rng rng{seed};
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height);
  // At 640 x 480 the sun has its centre at 426, 120 and a radius of 60.
  const int cx = width * 2 / 3, cy = height / 4, r = height / 8;
  for (int y = 0; y < height; ++y) {
    const int hill = height / 2;
    for (int x = 0; x < width; ++x) {
      uint8_t c;
      const int ground =
          hill + static_cast<int>(25 * std::sin(x * 0.013) + 12 * std::sin(x * 0.041));
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r) {
        c = 250;  // sun
      } else if (y < ground) {
        // At a height of 480 each shade is 15 rows deep, which gives long runs for the coder
        // below.
        c = static_cast<uint8_t>(16 + y * 32 / height);  // sky bands
      } else {
        // Textured ground: a few shades with noise, the hard part of a real picture.
        c = static_cast<uint8_t>(64 + ((x / 7 + y / 5) % 4) * 8 + rng.below(6));
      }
      // A framed box with "text" stripes, like a caption.
      if (x > 40 && x < 260 && y > height - 90 && y < height - 30) {
        // Comes after the scene's own colour and replaces it. In 8 rows of every 12 about a third
        // of the pixels are 15, the rest of the box is 1.
        c = (y % 12 < 8 && rng.below(3) == 0) ? 15 : 1;
      }
      pixels[static_cast<std::size_t>(y) * width + x] = c;
    }
  }
  // The PCX head is 128 bytes; what is not set stays 0. That includes the left and top edges, so
  // the right and bottom ones at 8 and 10 are the size less one.
  std::vector<uint8_t> out(128, 0);
  out[0] = 0x0A;
  out[1] = 5;
  out[2] = 1;
  out[3] = 8;
  put16(out, 8, width - 1);
  put16(out, 10, height - 1);
  put16(out, 12, 72);
  put16(out, 14, 72);
  out[65] = 1;
  put16(out, 66, width);
  put16(out, 68, 1);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &pixels[static_cast<std::size_t>(y) * width];
    // Each row is coded by itself, so no run crosses into the next.
    for (int x = 0; x < width;) {
      int run = 1;
      while (x + run < width && run < 63 && row[x + run] == row[x]) ++run;
      // A byte with its two top bits set is a run count, with the length in the other six, hence
      // the limit of 63. A single pixel from 0xC0 up would be taken for a count and needs a run of
      // one: a lone 250 is written as C1 FA.
      if (run > 1 || row[x] >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
      out.push_back(row[x]);
      x += run;
    }
  }
  // This byte announces the 256-colour palette, whose 768 bytes must be the last of the file.
  out.push_back(0x0C);
  for (int i = 0; i < 256; ++i) {
    out.push_back(static_cast<uint8_t>(i * 3 % 256));
    out.push_back(static_cast<uint8_t>(255 - i));
    out.push_back(static_cast<uint8_t>((i * i) >> 8));
  }
  return out;
}

std::vector<uint8_t> make_module(uint64_t seed) {
  Rng rng{seed};
  constexpr int kInstruments = 8, kPatterns = 16, kOrders = 24;
  std::vector<uint8_t> out(96, 0);
  const char title[] = "murmur dalocska";
  std::copy(title, title + sizeof title - 1, out.begin());
  out[28] = 0x1A;
  out[29] = 16;
  put16(out, 32, kOrders);
  put16(out, 34, kInstruments);
  put16(out, 36, kPatterns);
  out[44] = 'S', out[45] = 'C', out[46] = 'R', out[47] = 'M';
  out[49] = 64, out[50] = 6, out[51] = 125, out[52] = 0xB0;
  // The first eight channels are in use; 0xFF marks the other 24 as unused.
  for (int ch = 0; ch < 32; ++ch) out[64 + ch] = ch < 8 ? static_cast<uint8_t>(ch) : 0xFF;
  // 24 orders over 16 patterns: 0 to 15, then 0 to 7 again.
  for (int o = 0; o < kOrders; ++o) out.push_back(static_cast<uint8_t>(o % kPatterns));
  // A position and not a pointer, since the vector moves as it grows. The table holds the eight
  // instruments first, then the sixteen patterns.
  const std::size_t pointers = out.size();
  out.resize(out.size() + 2 * (kInstruments + kPatterns), 0);

  // Instrument headers, filled in once the sample offsets are known.
  std::vector<std::size_t> headers;
  // The format gives places in units of 16 bytes, so each block starts on a multiple of 16. The
  // table ends at 168, the first header is at 176 and its entry is 11.
  for (int i = 0; i < kInstruments; ++i) {
    while (out.size() % 16) out.push_back(0);
    headers.push_back(out.size());
    out.resize(out.size() + 80, 0);
  }
  // Patterns: 64 rows of packed events on 8 channels.
  for (int p = 0; p < kPatterns; ++p) {
    while (out.size() % 16) out.push_back(0);
    put16(out, pointers + 2 * (kInstruments + p), static_cast<unsigned>(out.size() / 16));
    const std::size_t start = out.size();
    // Room for the pattern's packed length, which is set after the last row and counts these two
    // bytes too.
    out.resize(out.size() + 2, 0);
    for (int row = 0; row < 64; ++row) {
      for (int ch = 0; ch < 8; ++ch) {
        // Each channel has a beat of every second, third or fourth row, on which it always plays;
        // off the beat it plays one time in four. Only cells off the beat draw a number here.
        if ((row + ch) % (2 + ch % 3) != 0 && rng.below(4) != 0) continue;
        const bool effect = rng.below(3) == 0;
        // The low five bits are the channel. 0x20 announces note and instrument, 0x40 the volume,
        // 0x80 the effect and its info, and the bytes must follow in that order.
        out.push_back(static_cast<uint8_t>(ch | 0x20 | 0x40 | (effect ? 0x80 : 0)));
        // The octave goes in the high four bits: row 13 on channel 1 gives 0x30 + 1 + 16 = 0x41.
        out.push_back(static_cast<uint8_t>(0x30 + (row % 12) + 16 * (ch % 3)));
        out.push_back(static_cast<uint8_t>(1 + ch % kInstruments));
        out.push_back(static_cast<uint8_t>(32 + rng.below(33)));
        if (effect) {
          out.push_back(static_cast<uint8_t>(1 + rng.below(8)));
          out.push_back(static_cast<uint8_t>(rng.below(16) * 16));
        }
      }
      // A zero byte ends the row, even one with no events.
      out.push_back(0);
    }
    put16(out, start, static_cast<unsigned>(out.size() - start));
  }
  // Samples: 8-bit unsigned, decaying tones with harmonics, a noise drum and a square bass.
  for (int i = 0; i < kInstruments; ++i) {
    while (out.size() % 16) out.push_back(0);
    const std::size_t at = out.size();
    // From 6000 to 19999 bytes, which fits the header's 16-bit length.
    const int length = 6000 + static_cast<int>(rng.below(14000));
    const double period = 20.0 + 9.0 * i;
    for (int n = 0; n < length; ++n) {
      const double decay = std::exp(-3.0 * n / length);
      double v;
      if (i == 3) {
        v = (rng.unit() * 2 - 1) * std::exp(-8.0 * n / length);
      } else if (i == 5) {
        // Here the period is half a cycle: instrument 5 has 65 bytes low and then 65 high.
        v = ((n / static_cast<int>(period)) % 2 ? 0.6 : -0.6) * decay;
      } else {
        const double t = 2 * 3.14159265358979323846 * n / period;
        v = (0.6 * std::sin(t) + 0.25 * std::sin(2 * t) + 0.1 * std::sin(3 * t)) * decay;
      }
      // Centres the wave on 128, the silence of unsigned samples.
      out.push_back(static_cast<uint8_t>(std::clamp(128 + static_cast<int>(v * 120), 0, 255)));
    }
    const std::size_t h = headers[static_cast<std::size_t>(i)];
    // The sample's place and length are known now, so the header reserved earlier and its table
    // entry can be filled in.
    put16(out, pointers + 2 * i, static_cast<unsigned>(h / 16));
    out[h] = 1;
    put16(out, h + 14, static_cast<unsigned>(at / 16));
    put16(out, h + 16, static_cast<unsigned>(length));
    out[h + 28] = 64;
    put16(out, h + 32, 8363);
    out[h + 76] = 'S', out[h + 77] = 'C', out[h + 78] = 'R', out[h + 79] = 'S';
  }
  return out;
}

std::vector<uint8_t> make_planar_bitmap(uint64_t seed) {
  Rng rng{seed};
  constexpr int kWidth = 640, kHeight = 480, kRowBytes = kWidth / 8;
  // Thresholds from 0 to 15 for the dither. Each band is 30 rows deep; in its top row the position
  // within the band is 0 and all thresholds but one exceed it, in its last row it is 15 and none
  // does, so one shade gives way to the other step by step.
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::vector<uint8_t> out(4 * kRowBytes * kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // A dithered vertical gradient between blue shades, a frame and some scattered stars.
      int c = (y * 16 / kHeight + (kBayer[y % 4][x % 4] > (y * 16 % kHeight) * 16 / kHeight)) % 2
                  ? 1
                  : 9;
      // The order of these tests matters, as a later one paints over an earlier: the panel, its
      // frame, the text, and last the stars, which leave out pixels of the panel's colour 7.
      if (x > 120 && x < 520 && y > 140 && y < 340) c = 7;
      if ((x > 120 && x < 520) && (y == 140 || y == 339)) c = 15;
      if ((y > 140 && y < 340) && (x == 121 || x == 519)) c = 15;
      if (x > 150 && x < 490 && y > 200 && y < 300 && (y / 2) % 9 < 6 && rng.below(5) < 2) c = 0;
      if (c != 7 && rng.below(500) == 0) c = 14;
      for (int plane = 0; plane < 4; ++plane) {
        if (c & (1 << plane)) {
          // The planes lie one after another, 80 x 480 = 38400 bytes each, with the leftmost pixel
          // in the top bit. Pixel x = 10, y = 1 in plane 2 is bit 0x20 of byte 76800 + 80 + 1.
          out[static_cast<std::size_t>(plane) * kRowBytes * kHeight +
              static_cast<std::size_t>(y) * kRowBytes + x / 8] |=
              static_cast<uint8_t>(0x80 >> (x % 8));
        }
      }
    }
  }
  return out;
}

std::vector<CorpusFile> make_corpus() {
  // Each entry has its own fixed seed, so altering one generator leaves the files of the others as
  // they were.
  return {
      {"article-short.txt", make_text(1, 5800)},
      {"article-long.txt", make_text(2, 47370)},
      {"picture-640.pcx", make_pcx(3, 640, 480)},
      {"picture-320.pcx", make_pcx(4, 320, 200)},
      {"module.s3m", make_module(5)},
      {"backdrop.planar", make_planar_bitmap(6)},
  };
}

}  // namespace dcl_test
