// Text Surfaces: every text on screen is rendered once, when it changes, into a
// Surface in the display's native format on a solid background colour (no alpha
// plane), and then drawn every frame with OpKeyed, the background being the key.
#pragma once
#include <cstdint>

#include "gfx/display.h"
#include "gfx/layout.h"
#include "gfx/surface.h"
#include "platform/font.h"

// The face every text uses.
constexpr const char16_t* UiFaceName = u"Tahoma";

// Text heights and weights in use.
constexpr int32_t ListRowTextWeight = 500;
constexpr int32_t FlowHeadingTextHeight = 44;

// Colours (0xRRGGBB).
constexpr uint32_t WhiteTextColour = 0xFFFFFF;
constexpr uint32_t DarkTextColour = 0x0A0A0A;
constexpr uint32_t GreyTextColour = 0xB4B4B4;
constexpr uint32_t CreditsTextColour = 0xC8C8C8;
constexpr uint32_t ButtonBackgroundColour = 0xC8C8C8;
constexpr uint32_t BlackBackgroundColour = 0x000000;

// Draw flags the program passes (the platform's DrawText bits); the renderer always
// adds plat::DT_NOPREFIX so that an ampersand is shown as itself.
enum : uint32_t {
  TextLinesOnly = 0,        // left, top, lines break only at the line ends in the text
  TextWordWrap = 16,        // word wrap
  TextCentredWrap = 17,     // centred, word wrap
  TextSingleLine = 32,      // one line
};

// A Tahoma font of the given cell height and weight: zeroed record, default
// character set, raster output precision, default quality, pitch and family.
// The caller deletes it with plat::DeleteFont.
plat::FontHandle CreateUiFont(int32_t height, int32_t weight);

// Renders text into surface for display, with a Tahoma font made for this call.
// boxWidth 0: measured mode, the Surface is the text's one-line extent.
// boxWidth != 0: box mode, the layout box is (boxWidth + boxWidthAdjust) x boxHeight
// and the Surface is that wide and as tall as the laid-out text.
bool RenderText(Surface& surface, const Display& display, int32_t height, int32_t weight, uint32_t textColour,
                const char16_t* text, uint32_t drawFlags, int32_t boxWidth, int32_t boxHeight,
                int32_t boxWidthAdjust, uint32_t backgroundColour);
// The part of a text Surface that an OpKeyed blit can show: every pixel outside
// the columns [0, right) and the rows [top, bottom) is the key colour, and so is
// the pixel (0, top), the key of a blit of that part. right 0: nothing shows.
struct TextInk {
  int32_t right = 0;
  int32_t top = 0;
  int32_t bottom = 0;
};

// The same with a font the caller made; ink, when given, gets the part that shows.
bool RenderTextWithFont(Surface& surface, const Display& display, plat::FontHandle font, uint32_t textColour,
                        const char16_t* text, uint32_t drawFlags, int32_t boxWidth, int32_t boxHeight,
                        int32_t boxWidthAdjust, uint32_t backgroundColour, TextInk* ink = nullptr);

// The rendered pixels come as RGB555 (5 bits a channel, truncated from 8); an RGB565
// display gets each moved up: red and green one bit, the lowest green bit 0.
inline uint16_t TextPixel555(uint32_t rgb) {
  return static_cast<uint16_t>((((rgb >> 19) & 0x1F) << 10) | (((rgb >> 11) & 0x1F) << 5) | ((rgb >> 3) & 0x1F));
}
inline uint16_t Repack555To565(uint16_t p) { return static_cast<uint16_t>((p & 0x1F) | ((p >> 5) << 6)); }

// Largest text Surface rendered (pixels); a larger box fails.
constexpr uint64_t MaxTextPixels = 16u << 20;
