// orvane-inspect image FILE --fit 0|4 [--box W H] [--format 565|555] --out OUT.png:
// decodes FILE as the program does (format from the bytes, fitted as asked, packed
// into a display of the given format), writes the Surface as a PNG (with the alpha
// plane scaled to 0..255 when there is one) and prints
// {"ok", "width", "height", "alpha"} for the Surface.
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/image_load.h"
#include "gfx/surface.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/text.h"
#include "tools/inspect/inspect.h"

namespace {

const char kUsage[] = "usage: image FILE --fit 0|4 [--box W H] [--format 565|555] --out OUT.png";

// The Surface as 8-bit RGBA: channels widened back from the display's format,
// alpha 0..32 scaled to 0..255 (255 when there is no alpha plane).
std::vector<uint8_t> SurfaceToRgba(const Surface& s, const Display& d) {
  const size_t count = static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
  std::vector<uint8_t> rgba(count * 4);
  const bool rgb565 = d.redShift == 11;
  const bool alpha = SurfaceHasAlpha(s);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = s.pixels[i];
    const uint32_t r = (p >> d.redShift) & 31, b = p & 31;
    const uint32_t g = rgb565 ? (p >> 5) & 63 : (p >> 5) & 31;
    rgba[i * 4] = static_cast<uint8_t>((r << 3) | (r >> 2));
    rgba[i * 4 + 1] = static_cast<uint8_t>(rgb565 ? (g << 2) | (g >> 4) : (g << 3) | (g >> 2));
    rgba[i * 4 + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
    const uint32_t a = alpha ? (s.alpha[i] > 32 ? 32 : s.alpha[i]) : 32;
    rgba[i * 4 + 3] = static_cast<uint8_t>((a * 255 + 16) / 32);
  }
  return rgba;
}

int RunImage(const InspectArgs& args) {
  if (args.positional.size() != 1) return InspectError(kUsage, 2);
  const long fit = args.GetInt("fit", 0);
  const long boxWidth = args.Has("box") ? args.GetInt("box", -1, 0) : 0;
  const long boxHeight = args.Has("box") ? args.GetInt("box", -1, 1) : 0;
  const long format = args.GetInt("format", 565);
  if ((fit != FitNative && fit != FitBox) || (format != 565 && format != 555) ||
      (fit == FitBox && (boxWidth <= 0 || boxHeight <= 0 || boxWidth > plat::kMaxImageSide ||
                         boxHeight > plat::kMaxImageSide))) {
    return InspectError(kUsage, 2);
  }
  std::u16string path;
  if (!InspectInputFile(args.positional[0], &path)) return 1;
  Display display;
  DisplayInit(display);
  if (!DisplayOpenMemory(display, 1, 1, format == 565 ? plat::PixelFormat::Rgb565 : plat::PixelFormat::Rgb555)) {
    return InspectError("no display");
  }
  SurfaceHandle surface;
  const bool ok = LoadImage(surface, display, path.c_str(), static_cast<int32_t>(fit),
                            static_cast<int32_t>(boxWidth), static_cast<int32_t>(boxHeight));
  const bool alpha = ok && SurfaceHasAlpha(surface);
  bool written = true;
  if (ok && args.Has("out")) {
    const std::vector<uint8_t> rgba = SurfaceToRgba(surface, display);
    written = plat::WritePngFile(args.Get("out").c_str(), rgba.data(), surface.width, surface.height, alpha);
  }
  JsonLine line;
  line.AddBool("ok", ok && written).Add("width", surface.width).Add("height", surface.height).AddBool("alpha", alpha);
  if (!ok) line.Add("error", args.positional[0] + ": not a picture that can be decoded");
  if (ok && !written) line.Add("error", "cannot write " + args.Get("out"));
  line.Print();
  DisplayDestroy(display);
  return ok && written ? 0 : 1;
}

}  // namespace

ORVANE_INSPECT_COMMAND("image", "fit:1 box:2 format:1 out:1", "FILE --fit 0|4 [--box W H] [--format 565|555] --out OUT.png",
                       RunImage);
