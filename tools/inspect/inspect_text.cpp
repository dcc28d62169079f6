// orvane-inspect text TEXT --height H --weight W --flags F [--box W H --adjust A]
// [--colour RRGGBB --background RRGGBB] --out OUT.png: renders TEXT (UTF-8) as the
// program renders its texts (Tahoma, on an RGB565 display) and writes the Surface as
// a PNG. Prints {"ok", "width", "height", "alpha"} for the resulting Surface.
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/surface.h"
#include "gfx/text_render.h"
#include "platform/image.h"
#include "platform/text.h"
#include "tools/inspect/inspect.h"

namespace {

// The length is checked first and the parse must then end at the terminator, so "12345G" fails.
// *colour is written only on success, which lets the caller's default survive. "FF8000" gives
// 0xFF8000, with red in the high byte.
bool ParseColour(const std::string& text, uint32_t* colour) {
  if (text.size() != 6) return false;
  char* end = nullptr;
  unsigned long value = std::strtoul(text.c_str(), &end, 16);
  if (!end || *end != 0) return false;
  *colour = static_cast<uint32_t>(value);
  return true;
}

// The Surface's RGB565 pixels as 8-bit RGBA.
std::vector<uint8_t> SurfaceRgba(const Surface& s) {
  std::vector<uint8_t> rgba(size_t(s.width) * s.height * 4);
  for (size_t i = 0; i < size_t(s.width) * s.height; ++i) {
    uint16_t p = s.pixels[i];
    uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
    // Repeating the top bits in the freed low bits spreads each channel over the full 0 to 255: a
    // 5-bit 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132. A plain shift would leave white
    // at 248.
    rgba[i * 4 + 0] = uint8_t((r << 3) | (r >> 2));
    rgba[i * 4 + 1] = uint8_t((g << 2) | (g >> 4));
    rgba[i * 4 + 2] = uint8_t((b << 3) | (b >> 2));
    // Surface alpha runs from 0 to 32. 16 becomes 128, but 32 * 8 = 256 would wrap to 0 in a byte,
    // so full opacity is mapped to 255 separately.
    rgba[i * 4 + 3] = SurfaceHasAlpha(s) ? uint8_t(s.alpha[i] >= 32 ? 255 : s.alpha[i] * 8) : 255;
  }
  return rgba;
}

int RunText(const InspectArgs& args) {
  const char* usage =
      "usage: text TEXT --height H --weight W --flags F [--box W H --adjust A] [--colour RRGGBB --background "
      "RRGGBB] --out OUT.png";
  if (args.positional.size() != 1) {
    return InspectError(usage, 2);
  }
  const long height = args.GetInt("height", 26);
  const long weight = args.GetInt("weight", 400);
  const long flags = args.GetInt("flags", 0);
  // A box value that is missing or not a number becomes -1, which the range check below refuses,
  // while leaving out --box altogether gives a valid 0.
  const long boxWidth = args.Has("box") ? args.GetInt("box", -1, 0) : 0;
  const long boxHeight = args.Has("box") ? args.GetInt("box", -1, 1) : 0;
  const long adjust = args.GetInt("adjust", 0);
  uint32_t colour = 0xFFFFFF, background = 0x000000;
  if ((args.Has("colour") && !ParseColour(args.Get("colour"), &colour)) ||
      (args.Has("background") && !ParseColour(args.Get("background"), &background))) {
    return InspectError("colours are six hex digits RRGGBB", 2);
  }
  // The ranges are tested on the long values, before the casts to 32 bits in the RenderText call
  // could cut them short. A negative height is accepted down to -kMaxFontHeight.
  if (height < -plat::kMaxFontHeight || height > plat::kMaxFontHeight || weight < 0 || weight > 1000 || flags < 0 ||
      boxWidth < 0 || boxHeight < 0 || boxWidth > 16384 || boxHeight > 16384 || adjust < -16384 || adjust > 16384) {
    return InspectError(usage, 2);
  }

  Display display;
  DisplayInit(display);
  if (!DisplayOpenMemory(display, 16, 16, plat::PixelFormat::Rgb565)) {
    return InspectError("no display");
  }
  SurfaceHandle surface;
  const plat::WString text = plat::FromUtf8(args.positional[0]);
  const bool ok = RenderText(surface, display, int32_t(height), int32_t(weight), colour, text.c_str(),
                             uint32_t(flags), int32_t(boxWidth), int32_t(boxHeight), int32_t(adjust), background);
  // Starts true so that without --out the result depends on the rendering alone.
  bool written = true;
  if (ok && args.Has("out")) {
    std::vector<uint8_t> rgba = SurfaceRgba(surface);
    written = plat::WritePngFile(args.Get("out").c_str(), rgba.data(), surface.width, surface.height,
                                 SurfaceHasAlpha(surface));
  }
  // The line is printed on failure too, so a caller can read "ok" as well as the exit code.
  JsonLine line;
  line.AddBool("ok", ok && written).Add("width", surface.width).Add("height", surface.height);
  line.AddBool("alpha", SurfaceHasAlpha(surface));
  if (!written) line.Add("error", "cannot write " + args.Get("out"));
  line.Print();
  DisplayDestroy(display);
  return ok && written ? 0 : 1;
}

}  // namespace

// The option string gives each name with its number of values, the form OptionArity reads; box:2
// must match the indices 0 and 1 read in RunText.
ORVANE_INSPECT_COMMAND("text", "height:1 weight:1 flags:1 box:2 adjust:1 colour:1 background:1 out:1",
                       "TEXT --height H --weight W --flags F [--box W H --adjust A] [--colour RRGGBB "
                       "--background RRGGBB] --out OUT.png",
                       RunText);
