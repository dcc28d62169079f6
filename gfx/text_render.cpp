// Rendering texts into Surfaces through the platform's font service.
#include "gfx/text_render.h"

#include <algorithm>

// Renders text in two passes: the first lays it out without a canvas to learn the height, the
// second draws into a plane grown to that size. RenderText makes a font, passes it to
// RenderTextWithFont and deletes it afterwards. A caller with several texts in one font can use
// RenderTextWithFont directly and keeps ownership of the font.
plat::FontHandle CreateUiFont(int32_t height, int32_t weight) {
  plat::LogFont font{};
  font.height = height;
  font.weight = weight;
  font.charSet = plat::DEFAULT_CHARSET;
  font.outPrecision = plat::OUT_RASTER_PRECIS;
  font.quality = plat::DEFAULT_QUALITY;
  font.pitchAndFamily = plat::DEFAULT_PITCH | plat::FF_DONTCARE;
  // Stops one short of the array's length, so the zeroed last element still ends the name.
  for (int i = 0; UiFaceName[i] != 0 && i < plat::kFaceNameLength - 1; ++i) font.faceName[i] = UiFaceName[i];
  return plat::CreateFontIndirect(font);
}

namespace {

// Outside the drawn columns and rows every pixel is the background, which is the
// key of the blits when the top-left pixel is background too; the whole Surface
// where it is not.
TextInk InkOf(const Surface& surface, const plat::PackedTextCanvas& canvas, const Display& display,
              uint32_t backgroundColour) {
  const uint16_t p555 = TextPixel555(backgroundColour);
  const uint16_t background = display.formatFlag == FormatFlag565 ? Repack555To565(p555) : p555;
  const TextInk whole{surface.width, 0, surface.height};
  if (surface.pixels[0] != background) return whole;
  TextInk ink{std::clamp(canvas.inkRight, 0, surface.width), std::clamp(canvas.inkTop, 0, surface.height),
              std::clamp(canvas.inkBottom, 0, surface.height)};
  if (ink.right == 0 || ink.bottom <= ink.top) return TextInk{};
  // The part's own top-left pixel is its key: the rows from the top when it is not background.
  if (surface.pixels[size_t(ink.top) * size_t(surface.width)] != background) ink.top = 0;
  return ink;
}

}  // namespace

bool RenderText(Surface& surface, const Display& display, int32_t height, int32_t weight, uint32_t textColour,
                const char16_t* text, uint32_t drawFlags, int32_t boxWidth, int32_t boxHeight,
                int32_t boxWidthAdjust, uint32_t backgroundColour) {
  plat::FontHandle font = CreateUiFont(height, weight);
  if (!font) return false;
  bool ok = RenderTextWithFont(surface, display, font, textColour, text, drawFlags, boxWidth, boxHeight,
                               boxWidthAdjust, backgroundColour);
  plat::DeleteFont(font);
  return ok;
}

bool RenderTextWithFont(Surface& surface, const Display& display, plat::FontHandle font, uint32_t textColour,
                        const char16_t* text, uint32_t drawFlags, int32_t boxWidth, int32_t boxHeight,
                        int32_t boxWidthAdjust, uint32_t backgroundColour, TextInk* ink) {
  if (ink) *ink = TextInk{};
  if (!font || !text) return false;
  const uint32_t flags = drawFlags | plat::DT_NOPREFIX;
  const plat::TextColours colours{textColour & 0xFFFFFF, backgroundColour & 0xFFFFFF, plat::BackgroundMode::Opaque};

  // The bitmap: the one-line extent, or the box.
  int32_t width = 0, height = 0;
  if (boxWidth == 0) {
    if (!plat::GetTextExtent(font, text, -1, &width, &height)) return false;
  } else {
    width = boxWidth + boxWidthAdjust;
    height = boxHeight;
  }
  surface.width = 0;
  surface.height = 0;
  surface.alphaSize = 0;
  if (width <= 0 || width > 16384) return false;

  // The laid-out height becomes the Surface height; every laid-out line is drawn.
  const int32_t h = plat::DrawText(nullptr, font, text, -1, plat::TextRect{0, 0, width, std::max(height, 1)},
                                   flags, colours);
  if (h <= 0 || uint64_t(width) * uint64_t(h) > MaxTextPixels) return false;
  const size_t count = size_t(width) * size_t(h);
  if (!SurfaceGrowPixels(surface, uint64_t(count) * 2)) return false;
  plat::PackedTextCanvas canvas{surface.pixels, width, h, width, display.formatFlag == FormatFlag565};
  plat::DrawTextPacked(&canvas, font, text, -1, plat::TextRect{0, 0, width, h}, flags, colours);
  surface.width = width;
  surface.height = h;
  if (ink) *ink = InkOf(surface, canvas, display, backgroundColour);
  return true;
}
