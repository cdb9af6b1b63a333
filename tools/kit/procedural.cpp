// SPDX-License-Identifier: MIT
#include "tools/kit/procedural.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "tools/kit/kit_error.h"
#include "tools/kit/planar.h"

namespace kit {

namespace {

// Paints pictures from arithmetic, a font and a small seeded number sequence. generate checks the
// size and picks a painter by the kind's name; the painter seeds its own Random, draws its
// parameters from it and then colours pixel by pixel, later shapes covering earlier ones. The
// order of the draws is part of the result: adding, removing or moving one changes what follows
// it. The backdrop takes another path, with no seed, and yields palette indices instead of RGBA.
constexpr double kPi = 3.14159265358979323846;

// A xorshift generator. A state of 0 would stay 0 for good, so each painter ORs 1 into its scaled
// seed.
struct Random {
  uint32_t state;
  uint32_t next() {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    return state;
  }
  // Uses the low 24 bits over 2^24, so the result can be 0 but never reaches 1.
  double unit() { return (next() & 0xFFFFFF) / double(0x1000000); }
};

// Rounds first, then limits: 254.6 gives 255, 300 gives 255 and -3.2 gives 0.
uint8_t clamp8(double v) {
  return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

// A smooth cyclic colour map: cosine palettes with per-seed phases.
Rgb cosine_colour(double t, const double phase[3]) {
  // t counts whole turns, so t and t + 1 give the same colour. A channel is 255 where t plus its
  // phase is whole, and 0 half a turn later.
  return {clamp8(127.5 + 127.5 * std::cos(2 * kPi * (t + phase[0]))),
          clamp8(127.5 + 127.5 * std::cos(2 * kPi * (t + phase[1]))),
          clamp8(127.5 + 127.5 * std::cos(2 * kPi * (t + phase[2])))};
}

void phases(Random& r, double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = r.unit();
}

RgbaImage plasma(int w, int h, uint32_t seed) {
  Random r{seed * 2654435761u | 1};
  double ph[3];
  phases(r, ph);
  const double f1 = 0.01 + r.unit() * 0.02, f2 = 0.01 + r.unit() * 0.02,
               f3 = 0.005 + r.unit() * 0.01;
  const double cx = r.unit() * w, cy = r.unit() * h;
  RgbaImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Four sines sum to between -4 and 4; the division by 4 below keeps t within -1 to 1, at
      // most two turns of the colour map.
      const double v = std::sin(x * f1) + std::sin(y * f2) + std::sin((x + y) * f3) +
                       std::sin(std::hypot(x - cx, y - cy) * 0.02);
      img.set(x, y, cosine_colour(v / 4.0, ph));
    }
  return img;
}

RgbaImage fractal(int w, int h, uint32_t seed, bool julia) {
  Random r{seed * 40503u | 1};
  double ph[3];
  phases(r, ph);
  const std::complex<double> c0(-0.8 + r.unit() * 0.1, 0.156 + r.unit() * 0.05);
  const double cx = julia ? 0.0 : -0.743644, cy = julia ? 0.0 : 0.131826;
  // One step serves both axes, so shapes are not stretched. The full width spans 3.2 units for
  // Julia and 0.012 for Mandelbrot, whatever w is.
  const double scale = julia ? 3.2 / w : 0.012 / w;
  RgbaImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::complex<double> p(cx + (x - w / 2.0) * scale, cy + (y - h / 2.0) * scale);
      // The same iteration draws both sets: Julia starts z at the pixel with a fixed c, Mandelbrot
      // starts at 0 and takes the pixel as c.
      std::complex<double> z = julia ? p : 0.0, c = julia ? c0 : p;
      int n = 0;
      const int limit = 600;
      while (n < limit && std::norm(z) < 256.0) z = z * z + c, ++n;
      // Points that have not escaped within the limit get one dark colour, as the logarithms below
      // count on a norm of at least 256.
      if (n == limit) {
        img.set(x, y, {4, 4, 12});
        continue;
      }
      // Removes the bands between step counts. After n steps a norm of 256 gives n - 1 and one of
      // 65536 gives n - 2, which is where a point escaping one step earlier begins.
      const double smooth = n + 1 - std::log2(std::log2(std::norm(z)) / 2.0);
      img.set(x, y, cosine_colour(smooth / 40.0, ph));
    }
  return img;
}

RgbaImage sunset(int w, int h, uint32_t seed) {
  Random r{seed * 7919u | 1};
  RgbaImage img(w, h);
  const double horizon = h * 0.62, sun_x = w * (0.3 + 0.4 * r.unit()), sun_r = h * 0.16;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb c;
      if (y < horizon) {
        const double t = y / horizon;
        c = {clamp8(40 + 215 * t), clamp8(20 + 120 * t * t), clamp8(90 + 40 * (1 - t))};
        // The sun's centre lies 0.4 radii above the horizon, and this branch paints sky only, so
        // the sea cuts off the lower part of the disc.
        const double d = std::hypot(x - sun_x, y - horizon + sun_r * 0.4);
        if (d < sun_r)
          c = {255, clamp8(230 - 60 * (d / sun_r)), clamp8(120 - 80 * (d / sun_r))};
        else if (d < sun_r * 2.2) {
          // The glow fades from 1 at the disc's edge to 0 at 2.2 radii, where (2.2 - 1) / 1.2 is
          // 1.
          const double g = 1 - (d - sun_r) / (sun_r * 1.2);
          c = {clamp8(c.r + 60 * g), clamp8(c.g + 50 * g), c.b};
        }
      } else {
        // The sea mirrors the sky with ripples.
        const double t = (y - horizon) / (h - horizon);
        const double ripple = std::sin(y * 0.9 + std::sin(x * 0.05) * 2) * 0.5 + 0.5;
        // The reflection narrows from 1.1 sun radii at the horizon to 0.1 at the bottom edge, and
        // the ripple breaks it into strips.
        const bool glint = std::abs(x - sun_x) < sun_r * (1.1 - t) * ripple;
        c = glint ? Rgb{255, clamp8(200 - 80 * t), 110}
                  : Rgb{clamp8(30 + 40 * (1 - t)), clamp8(30 + 30 * ripple), clamp8(80 + 50 * t)};
      }
      img.set(x, y, c);
    }
  // Hills in silhouette on the horizon.
  for (int x = 0; x < w; ++x) {
    // The two waves raise the hills by at most 0.11 of the height, so the row stays inside the
    // picture. The seed shifts the first wave directly, without a draw.
    const double hill = horizon - (std::sin(x * 0.013 + seed) * 0.5 + 0.5) * h * 0.08 -
                        (std::sin(x * 0.041) * 0.5 + 0.5) * h * 0.03;
    for (int y = int(hill); y < int(horizon); ++y) img.set(x, y, {24, 12, 36});
  }
  return img;
}

RgbaImage rings(int w, int h, uint32_t seed) {
  Random r{seed * 1181u | 1};
  double ph[3];
  phases(r, ph);
  RgbaImage img(w, h);
  struct Centre {
    double x, y, f;
  };
  std::vector<Centre> cs;
  for (int i = 0; i < 3; ++i) cs.push_back({r.unit() * w, r.unit() * h, 0.04 + r.unit() * 0.05});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int parity = 0;
      double shade = 0;
      for (const Centre& c : cs) {
        const double d = std::hypot(x - c.x, y - c.y) * c.f;
        // Each centre adds 1 in its odd rings, so overlapping ring sets invert each other.
        parity += int(std::floor(d)) & 1;
        shade += d - std::floor(d);
      }
      // Checkered squares rotated by 30 degrees under the rings.
      const double u = x * std::cos(0.52) + y * std::sin(0.52),
                   v = -x * std::sin(0.52) + y * std::cos(0.52);
      // Coordinates can be negative here. floor keeps the squares around 0 the same size as the
      // rest, and & 1 gives 0 or 1 for negative numbers too, where % 2 could give -1.
      parity += (int(std::floor(u / 48)) + int(std::floor(v / 48))) & 1;
      const Rgb c = cosine_colour(parity / 4.0 + shade / 24.0, ph);
      // Odd parity keeps the full colour, even parity a third of it.
      img.set(x, y, parity & 1 ? c : Rgb{uint8_t(c.r / 3), uint8_t(c.g / 3), uint8_t(c.b / 3)});
    }
  return img;
}

void centred_text(RgbaImage& img, const Font& font, const std::string& text, int y, int scale,
                  Rgb colour, Rgb shadow) {
  const int x = (img.width - text_width(text, scale)) / 2;
  // The shadow goes first, offset by scale pixels each way, so the words cover it.
  draw_text(img, font, text, x + scale, y + scale, shadow, scale, scale);
  draw_text(img, font, text, x, y, colour, scale, scale);
}

RgbaImage title(int w, int h, uint32_t seed, const std::string& text, const Font& font,
                bool second) {
  RgbaImage img = second ? fractal(w, h, seed, true) : sunset(w, h, seed);
  // A darkened band carries the words.
  for (int y = h / 2 - 70; y < h / 2 + 70; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.at(x, y);
      p[0] = uint8_t(p[0] / 3), p[1] = uint8_t(p[1] / 3), p[2] = uint8_t(p[2] / 3);
    }
  // The first bar splits the text into a large line and a smaller one below it; without a bar the
  // whole text is the large line. A later bar stays in the second line.
  const auto nl = text.find('|');
  const std::string first = text.substr(0, nl),
                    rest = nl == std::string::npos ? "" : text.substr(nl + 1);
  centred_text(img, font, first, h / 2 - 60, 5, {255, 236, 120}, {40, 20, 0});
  if (!rest.empty()) centred_text(img, font, rest, h / 2 + 30, 2, {220, 230, 255}, {0, 0, 40});
  return img;
}

// A cartoon face on a transparent background: the seed picks skin, hair,
// eyes and the mouth.
RgbaImage face(int w, int h, uint32_t seed) {
  Random r{seed * 69069u | 1};
  RgbaImage img(w, h);
  // Clears alpha along with the colours, so what no shape covers stays transparent.
  std::fill(img.rgba.begin(), img.rgba.end(), 0);
  const Rgb skins[] = {{240, 200, 170}, {210, 160, 120}, {160, 110, 80}, {250, 220, 190}};
  const Rgb hairs[] = {{40, 30, 20}, {200, 150, 60}, {120, 50, 20}, {30, 30, 40}, {180, 180, 190}};
  const Rgb skin = skins[r.next() % 4], hair = hairs[r.next() % 5];
  // Values in braces are evaluated left to right, so the three draws go to red, green and blue in
  // that order.
  const Rgb shirt = {clamp8(60 + r.unit() * 180), clamp8(60 + r.unit() * 180),
                     clamp8(60 + r.unit() * 180)};
  const double cx = w / 2.0, cy = h * 0.45, rx = w * 0.34, ry = h * 0.36;
  const bool glasses = r.next() % 2, long_hair = r.next() % 2;
  const double smile = 0.3 + r.unit() * 0.5;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Scaled so that the head's outline is the unit circle: d below 1 is inside the face. The
      // shapes in this loop overwrite one another, from shoulders to hair, face and fringe.
      const double dx = (x - cx) / rx, dy = (y - cy) / ry;
      const double d = dx * dx + dy * dy;
      // Shoulders.
      const double sdx = (x - cx) / (w * 0.48), sdy = (y - h * 1.05) / (h * 0.3);
      if (sdx * sdx + sdy * sdy < 1) img.set(x, y, shirt);
      // Hair behind the head.
      const double hdx = (x - cx) / (rx * 1.15), hdy = (y - cy + ry * 0.1) / (ry * 1.12);
      // Short hair stops at the middle of the head; long hair fills the lower half of its ellipse
      // as well.
      if (hdx * hdx + hdy * hdy < 1 && (y < cy || long_hair)) img.set(x, y, hair);
      if (d < 1) {
        // Shades towards the right and below: dx = 0.8 with dy = 0 gives 1 - 0.25 * 0.8 = 0.8 of
        // the skin colour.
        const double light = 1.0 - 0.25 * std::max(0.0, dx + dy * 0.5);
        img.set(x, y, {clamp8(skin.r * light), clamp8(skin.g * light), clamp8(skin.b * light)});
        if (dy < -0.55 && d > 0.2) img.set(x, y, hair);  // fringe
      }
    }
  // Clips to the picture, so a disc may hang over an edge.
  auto disc = [&](double px, double py, double rad, Rgb c) {
    for (int y = int(py - rad); y <= int(py + rad); ++y)
      for (int x = int(px - rad); x <= int(px + rad); ++x)
        if (x >= 0 && y >= 0 && x < w && y < h && std::hypot(x - px, y - py) <= rad)
          img.set(x, y, c);
  };
  const double ex = rx * 0.42, ey = cy - ry * 0.12, er = w * 0.06;
  disc(cx - ex, ey, er, {255, 255, 255});
  disc(cx + ex, ey, er, {255, 255, 255});
  const Rgb iris = {clamp8(r.unit() * 120), clamp8(60 + r.unit() * 120),
                    clamp8(80 + r.unit() * 170)};
  // Irises and pupils share the same one-pixel shift from the eye centres, so both eyes look the
  // same way.
  disc(cx - ex + 1, ey + 1, er * 0.55, iris);
  disc(cx + ex + 1, ey + 1, er * 0.55, iris);
  disc(cx - ex + 1, ey + 1, er * 0.25, {0, 0, 0});
  disc(cx + ex + 1, ey + 1, er * 0.25, {0, 0, 0});
  if (glasses)
    for (double a = 0; a < 2 * kPi; a += 0.02)
      for (int side = -1; side <= 1; side += 2) {
        const int x = int(cx + side * ex + std::cos(a) * er * 1.6),
                  y = int(ey + std::sin(a) * er * 1.6);
        if (x >= 0 && y >= 0 && x < w && y < h) img.set(x, y, {30, 30, 30});
      }
  // 1 - t * t is 0 at the corners and 1 in the middle, so the middle hangs lowest and a larger
  // smile bends it further. Two rows are drawn, hence the test on y + 1.
  for (double t = -1; t <= 1; t += 0.01) {  // the mouth
    const int x = int(cx + t * rx * 0.45),
              y = int(cy + ry * 0.45 + (1 - t * t) * ry * 0.15 * smile);
    if (x >= 0 && y >= 0 && x < w && y + 1 < h)
      img.set(x, y, {150, 40, 50}), img.set(x, y + 1, {150, 40, 50});
  }
  disc(cx, cy + ry * 0.15, w * 0.025,
       {clamp8(skin.r * 0.8), clamp8(skin.g * 0.7), clamp8(skin.b * 0.7)});
  return img;
}

// A round emblem: rays and rings, transparent outside; `text` in the middle.
RgbaImage emblem(int w, int h, uint32_t seed, const std::string& text, const Font& font) {
  Random r{seed * 977u | 1};
  double ph[3];
  phases(r, ph);
  RgbaImage img(w, h);
  std::fill(img.rgba.begin(), img.rgba.end(), 0);
  const double cx = w / 2.0, cy = h / 2.0, rad = std::min(w, h) / 2.0 - 1;
  const int rays = 8 + int(r.next() % 10);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each axis is scaled by its own half size, so a picture that is not square gets an ellipse.
      const double dx = (x - cx) / (w / 2.0 - 1), dy = (y - cy) / (h / 2.0 - 1);
      const double d = std::hypot(dx, dy);
      if (d > 1) continue;
      const double a = std::atan2(dy, dx);
      const bool ray = std::fmod(a / (2 * kPi) * rays + 8, 1.0) < 0.5;
      Rgb c = cosine_colour(d * 0.8 + (ray ? 0.1 : 0.0), ph);
      if (d > 0.92) c = {250, 220, 120};
      img.set(x, y, c);
    }
  (void)rad;
  if (!text.empty()) {
    // The largest whole scale that fits 8 pixels a character plus 4 across and 40 rows a step
    // down, but at least 1. Two characters in 64 x 80 allow 64 / 20 = 3 and 80 / 40 = 2, so 2 is
    // used.
    const int scale = std::max(1, std::min(w / std::max<int>(1, int(text.size()) * 8 + 4), h / 40));
    const int x = int(cx) - text_width(text, scale) / 2, y = int(cy) - 8 * scale;
    draw_text(img, font, text, x + scale, y + scale, {0, 0, 0}, scale, scale);
    draw_text(img, font, text, x, y, {255, 255, 255}, scale, scale);
  }
  return img;
}

}  // namespace

// Feeds the message about unknown kinds; generate chooses by its own comparisons, so a new kind
// must be added in both places.
const std::vector<std::string>& generator_kinds() {
  static const std::vector<std::string> kinds = {"plasma", "mandelbrot", "julia", "sunset", "rings",
                                                 "title",  "title2",     "face",  "emblem"};
  return kinds;
}

RgbaImage generate(const GeneratorSpec& s, const Font& font) {
  // Checked before the kind, so a bad size is reported first even when the name is unknown too.
  if (s.width < 1 || s.height < 1 || s.width > 640 || s.height > 480)
    fail("generator " + s.kind + ": size " + std::to_string(s.width) + " x " +
         std::to_string(s.height) + " is outside 1 x 1 to 640 x 480");
  if (s.kind == "plasma") return plasma(s.width, s.height, s.seed);
  if (s.kind == "mandelbrot") return fractal(s.width, s.height, s.seed, false);
  if (s.kind == "julia") return fractal(s.width, s.height, s.seed, true);
  if (s.kind == "sunset") return sunset(s.width, s.height, s.seed);
  if (s.kind == "rings") return rings(s.width, s.height, s.seed);
  if (s.kind == "title") return title(s.width, s.height, s.seed, s.text, font, false);
  if (s.kind == "title2") return title(s.width, s.height, s.seed, s.text, font, true);
  if (s.kind == "face") return face(s.width, s.height, s.seed);
  if (s.kind == "emblem") return emblem(s.width, s.height, s.seed, s.text, font);
  std::string known;
  for (const auto& k : generator_kinds()) known += (known.empty() ? "" : ", ") + k;
  fail("unknown generator \"" + s.kind + "\" (known: " + known + ")");
}

// The size and the colours 0 to 5 match what encode_planes accepts.
IndexedImage generate_backdrop(const Font& font) {
  IndexedImage img(640, 480);
  img.palette = backdrop_palette();
  // Colour 0 is the light field the dialog's texts stand on; a brown band
  // with the magazine's name above it, green and grey stripes below.
  fill_rect(img, 0, 0, 640, 96, 1);
  fill_rect(img, 0, 96, 640, 4, 4);
  draw_text(img, font, "MURMUR POST #64", 26, 26, 4, 3, 3);
  draw_text(img, font, "MURMUR POST #64", 24, 24, 0, 3, 3);
  // Diagonal stripes repeat colours 3, 5 and 0: at (0, 400) the sum gives 400 / 16 = 25, and 25 %
  // 3 = 1 picks colour 5.
  for (int y = 400; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      img.at(x, y) = ((x + y) / 16) % 3 == 0 ? 3 : ((x + y) / 16) % 3 == 1 ? 5 : 0;
  fill_rect(img, 0, 396, 640, 4, 4);
  return img;
}

}  // namespace kit
