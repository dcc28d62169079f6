/*
 * Paints an album cover from a colour style, a title and an artist name, without any image files.
 * DemoDrawCover lays down a gradient, blends one geometric pattern over it, writes the two texts
 * on top and unpacks the pixels to RGB bytes. The layers share one Canvas and each blends with
 * what is already there, so their order decides what is seen. The pattern's random values come
 * from the title, so the same arguments give the same pattern each time.
 */
#include "demo/demo_cover.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/font.h"
#include "platform/text.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A square picture stored row by row, so pixels must hold size * size entries. Blend does not
// check x and y; callers keep them within 0 .. size - 1.
struct Canvas {
  int size;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB

  // Blends colour over the pixel with an opacity of 0 .. 1.
  void Blend(int x, int y, uint32_t colour, double opacity) {
    if (opacity <= 0) return;
    const double a = std::min(1.0, opacity);
    uint32_t& p = pixels[static_cast<size_t>(y) * size + x];
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const double under = (p >> shift) & 0xFF, over = (colour >> shift) & 0xFF;
      // Each channel is moved towards the new colour and rounded: from 0 towards 255 at 0.5 gives
      // 127.5, stored as 128. With a capped at 1 the result stays within 8 bits and can't spill
      // into the next channel.
      result |= static_cast<uint32_t>(std::lround(under + (over - under) * a)) << shift;
    }
    p = result;
  }
};

// Gives a at t = 0 and b at t = 1. t is not limited here, so callers must keep it within 0 .. 1 or
// channels would overflow into each other.
uint32_t Mixed(uint32_t a, uint32_t b, double t) {
  uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    result |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return result;
}

// Coverage of a pixel by a shape from its signed distance in pixels (inside < 0).
double Coverage(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

// The 32-bit FNV-1a hash. The bytes are taken as unsigned, so that UTF-8 bytes above 127 give the
// same result whether char is signed or not.
uint32_t Hash(const std::string& text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

// A linear congruential generator that relies on unsigned wrap-around at 32 bits. It is used
// instead of a library generator's distribution so that a seed gives the same sequence everywhere.
struct Random {
  uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    // Drops the 8 lowest bits, the least random ones in such a generator, and scales the other 24
    // to 0 up to but not including 1.
    return (state >> 8) * (1.0 / 16777216.0);
  }
};

void Gradient(Canvas& c, const DemoCoverStyle& style) {
  for (int y = 0; y < c.size; ++y)
    for (int x = 0; x < c.size; ++x) {
      // Mostly top to bottom, a little from left to right.
      const double t = std::clamp((0.8 * y + 0.2 * x) / (c.size - 1), 0.0, 1.0);
      // The weights add up to 1, so t runs from 0 in the top left corner to 1 in the bottom right;
      // the top right corner is at 0.2.
      c.pixels[static_cast<size_t>(y) * c.size + x] = Mixed(style.top, style.bottom, t);
    }
}

// The shape's opacity at the pixel centre (u, v in 0 .. 1 of the side; px is one pixel in those units).
void Shapes(Canvas& c, const DemoCoverStyle& style, uint32_t seed) {
  const int n = c.size;
  // Shapes are laid out in fractions of the side, so they look alike at any size. Dividing a
  // distance by px turns it into pixels, the unit Coverage needs to soften edges over one pixel.
  const double px = 1.0 / n;
  Random random{seed};
  struct Circle {
    double x, y, r, alpha;
  };
  // The random draws are taken in a fixed order: four per circle when the shape needs them, then
  // 16 tile values, then the phase. Adding or moving a draw changes the later values and so the
  // pictures.
  std::vector<Circle> circles;
  if (style.shape == DemoShape::Circles)
    for (int i = 0; i < 7; ++i) circles.push_back({random.Next(), random.Next() * 0.7, 0.05 + 0.2 * random.Next(), 0.25 + 0.45 * random.Next()});
  std::vector<double> tiles(16);
  for (double& t : tiles) t = random.Next();
  const double phase = random.Next() * 2 * kPi;
  const uint32_t light = Mixed(style.accent, 0xFFFFFF, 0.5), dark = Mixed(style.bottom, 0x000000, 0.35);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double u = (x + 0.5) * px, v = (y + 0.5) * px;
      switch (style.shape) {
        case DemoShape::Sun: {
          // A low sun cut by bands in its lower half, over a darker sea.
          const double d = (std::hypot(u - 0.5, v - 0.5) - 0.27) / px;
          // Gaps repeat 28 times per side and widen downwards: at v = 0.6 half of each period is
          // cut out, and from v = 0.66 on the share stays at 0.8.
          const bool band = v > 0.5 && std::fmod((v - 0.5) * 28, 1.0) < std::min(0.8, (v - 0.5) * 5);
          if (!band) c.Blend(x, y, style.accent, Coverage(d));
          if (v > 0.62) c.Blend(x, y, dark, Coverage((0.62 - v) / px) * 0.6);
          break;
        }
        case DemoShape::Circles:
          for (const Circle& k : circles) c.Blend(x, y, k.alpha > 0.5 ? light : style.accent, Coverage((std::hypot(u - k.x, v - k.y) - k.r) / px) * k.alpha);
          break;
        case DemoShape::Stripes: {
          // Measures along a slanted direction of nearly unit length, with 9 periods per side. A
          // stripe covers 0.44 of a period, and dividing by 9 and px below brings the distance
          // back to pixels.
          const double s = (u * 0.5 + v * 0.87) * 9;
          const double f = s - std::floor(s);
          c.Blend(x, y, style.accent, Coverage((std::fabs(f - 0.5) - 0.22) / 9 / px) * 0.5);
          break;
        }
        case DemoShape::Waves:
          for (int k = 0; k < 5; ++k) {
            // Each wave fills everything below its crest. The crests start at 0.3 and step down to
            // 0.7, so later, darker waves are painted over the earlier ones.
            const double crest = 0.3 + 0.1 * k + 0.035 * std::sin(u * 2 * kPi * (1.3 + 0.3 * k) + phase + k);
            c.Blend(x, y, Mixed(style.accent, dark, k / 5.0), Coverage((crest - v) / px) * 0.55);
          }
          break;
        case DemoShape::Mountains: {
          c.Blend(x, y, light, Coverage((std::hypot(u - 0.72, v - 0.22) - 0.09) / px) * 0.9);
          const double far = 0.45 + 0.08 * std::sin(u * 7 + phase) + 0.04 * std::sin(u * 17 + 2 * phase);
          const double near = 0.58 + 0.1 * std::sin(u * 4.3 + 2 + phase) + 0.03 * std::sin(u * 23);
          // The far ridge goes first and the near one over it; swapped, the far ridge would show
          // through on top.
          c.Blend(x, y, style.accent, Coverage((far - v) / px) * 0.5);
          c.Blend(x, y, dark, Coverage((near - v) / px) * 0.85);
          break;
        }
        case DemoShape::Tiles: {
          const int tx = std::min(3, static_cast<int>(u * 4)), ty = std::min(3, static_cast<int>(v * 4));
          const double cx = (tx + 0.5) / 4, cy = (ty + 0.5) / 4;
          // Distance to a rounded square: the half side of 0.09 plus the corner radius of 0.02
          // makes 0.11, inside the cell's half width of 0.125, so neighbouring tiles stay 0.03
          // apart.
          const double dx = std::fabs(u - cx) - 0.09, dy = std::fabs(v - cy) - 0.09;
          const double d = (std::hypot(std::max(dx, 0.0), std::max(dy, 0.0)) - 0.02) / px;
          const double t = tiles[static_cast<size_t>(ty * 4 + tx)];
          c.Blend(x, y, t > 0.5 ? style.accent : light, Coverage(d) * (0.25 + 0.5 * t));
          break;
        }
        case DemoShape::Rings: {
          const double r = std::hypot(u - 0.5, v - 0.42);
          const double ring = std::fabs(std::fmod(r * 12, 1.0) - 0.5) - 0.18;
          // The ring pattern has 12 periods per unit of radius, undone here to get pixels. The
          // opacity fades from 0.8 at the centre outwards, and the maximum keeps it from going
          // negative.
          c.Blend(x, y, style.accent, Coverage(ring / 12 / px) * std::max(0.0, 0.8 - r));
          break;
        }
        case DemoShape::Diamonds:
          for (int k = 0; k < 3; ++k) {
            const double cx = 0.3 + 0.2 * k, cy = 0.4 - 0.05 * k, r = 0.22 - 0.04 * k;
            // The sum of the horizontal and vertical distances is constant along a diamond's edge.
            // The three diamonds move right and up while shrinking, from 0.22 to 0.14.
            const double d = (std::fabs(u - cx) + std::fabs(v - cy) - r) / px;
            c.Blend(x, y, k == 1 ? light : style.accent, Coverage(d) * 0.55);
          }
          break;
      }
    }
}

// Draws the text centred in lines between left and right, its last line ending at
// bottom; returns the top of its first line (bottom when nothing was drawn).
int Text(Canvas& c, const std::string& utf8, int height, int weight, int left, int right, int bottom) {
  plat::LogFont font{};
  font.height = height;
  font.weight = weight;
  font.charSet = plat::DEFAULT_CHARSET;
  plat::CopyText(font.faceName, plat::kFaceNameLength, u"DejaVu Sans");
  const plat::FontHandle handle = plat::CreateFontIndirect(font);
  // A cover without text is still usable, so a missing font is not an error; returning bottom lets
  // the caller place the next text as if this one took no room.
  if (!handle) return bottom;
  const plat::WString text = plat::FromUtf8(utf8);
  const uint32_t format = plat::DT_CENTER | plat::DT_WORDBREAK | plat::DT_NOPREFIX;
  const plat::TextColours white{0xFFFFFF, 0, plat::BackgroundMode::Transparent};
  const plat::TextColours shadow{0x101010, 0, plat::BackgroundMode::Transparent};
  // At most two lines.
  const int laidOut = std::min(2 * height, plat::DrawText(nullptr, handle, text.c_str(), -1, {left, 0, right, 4 * height}, format, white));
  // The measured height sets the top, so the text grows upwards from bottom. At 33 pixels a title
  // may take up to 66; anything beyond that falls outside the rectangle.
  const int top = bottom - laidOut;
  if (laidOut > 0) {
    // Points straight at the canvas pixels, so the text lands in the picture without a copy.
    plat::TextCanvas canvas{c.pixels.data(), c.size, c.size, c.size};
    // A soft shadow a pixel or two down and right, then the text.
    const int o = std::max(1, height / 14);
    plat::DrawText(&canvas, handle, text.c_str(), -1, {left + o, top + o, right + o, bottom + o}, format, shadow);
    plat::DrawText(&canvas, handle, text.c_str(), -1, {left, top, right, bottom}, format, white);
  }
  plat::DeleteFont(handle);
  return top;
}

}  // namespace

bool DemoDrawCover(const DemoCoverStyle& style, const std::string& title, const std::string& artist, int size,
                   DemoImage* out) {
  // Refused sizes leave out untouched. The lower limit also keeps the gradient's divisor, size -
  // 1, away from zero.
  if (size < 16 || size > 1024) return false;
  Canvas c{size, std::vector<uint32_t>(static_cast<size_t>(size) * size)};
  Gradient(c, style);
  Shapes(c, style, Hash(title));
  // The title in the lower part, the artist in small letters above it.
  const int titleHeight = std::max(8, size / 9), artistHeight = std::max(6, size / 16);
  const int margin = size / 14;
  // The title is drawn first because its height is known only then, and the artist line must end
  // just above it. At size 300 the title ends at 279, and if it is 33 high the artist line ends at
  // 246 - 6 = 240.
  const int titleTop = Text(c, title, titleHeight, plat::FW_BOLD, margin, size - margin, size - margin);
  Text(c, artist, artistHeight, plat::FW_NORMAL, margin, size - margin, titleTop - size / 50);
  out->width = size;
  out->height = size;
  out->rgb.resize(static_cast<size_t>(size) * size * 3);
  // Unpacks 0x00RRGGBB into three bytes in the order red, green, blue, with no padding between
  // rows.
  for (size_t i = 0; i < c.pixels.size(); ++i) {
    out->rgb[3 * i] = static_cast<uint8_t>(c.pixels[i] >> 16);
    out->rgb[3 * i + 1] = static_cast<uint8_t>(c.pixels[i] >> 8);
    out->rgb[3 * i + 2] = static_cast<uint8_t>(c.pixels[i]);
  }
  return true;
}
