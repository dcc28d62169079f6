// Fonts and text layout as the program expects of its phone's GDI: a logical-font
// record, the one-line text extent, and DrawText with the format bits the program
// uses, drawn with anti-aliasing into a canvas of 8-bit channels.
//
// Backed by FreeType (rasterising), HarfBuzz (shaping) and fontconfig (finding the
// face by name, and a fallback face for each character the face has no glyph for, so
// a Japanese or Cyrillic text shows its glyphs). Debian's fonts-wine Tahoma lives in a
// folder fontconfig does not index; it is added as an application font folder before
// the first match. A face name that is not found falls back to "DejaVu Sans", then to
// fontconfig's sans-serif.
//
// Ampersands are never treated as mnemonic prefixes: the layout draws every character
// as itself (callers still pass DT_NOPREFIX, as the program always does).
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// DrawText format bits (the values of the phone's GDI).
enum : uint32_t {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_NOCLIP = 0x100,
  DT_NOPREFIX = 0x800,
};

// Font weights and the logical-font byte fields the program sets.
enum : int32_t { FW_DONTCARE = 0, FW_NORMAL = 400, FW_MEDIUM = 500, FW_SEMIBOLD = 600, FW_BOLD = 700 };
enum : uint8_t {
  ANSI_CHARSET = 0,
  DEFAULT_CHARSET = 1,
  OUT_DEFAULT_PRECIS = 0,
  OUT_RASTER_PRECIS = 6,
  CLIP_DEFAULT_PRECIS = 0,
  DEFAULT_QUALITY = 0,
  DEFAULT_PITCH = 0,
  FF_DONTCARE = 0,
};

constexpr int kFaceNameLength = 32;  // characters including the terminator
// Heights outside this range (in pixels, either sign) are refused by CreateFontIndirect.
constexpr int kMaxFontHeight = 1024;

struct LogFont {
  int32_t height;  // > 0: cell height (ascent + descent) in pixels; < 0: em height; 0: 16
  int32_t width;   // ignored (0: the face's own proportions)
  int32_t escapement;
  int32_t orientation;
  int32_t weight;  // 100..900; 0 = normal
  uint8_t italic;
  uint8_t underline;
  uint8_t strikeOut;
  uint8_t charSet;
  uint8_t outPrecision;
  uint8_t clipPrecision;
  uint8_t quality;
  uint8_t pitchAndFamily;
  char16_t faceName[kFaceNameLength];
};

struct FontObject;
using FontHandle = FontObject*;

// Null when no face at all can be found or the height is out of range.
FontHandle CreateFontIndirect(const LogFont& font);
bool DeleteFont(FontHandle font);

struct FontMetrics {
  int height;   // line height in pixels (the cell height)
  int ascent;   // baseline below the line top
  int descent;  // height - ascent
};
bool GetFontMetrics(FontHandle font, FontMetrics* out);

// The font file fontconfig chose for the face name and weight (host path), for
// diagnostics. Empty for a null font.
std::string FontFacePath(FontHandle font);

// Characters of the text (length -1: up to the terminator) that no face, neither the
// font's own nor a fallback, has a glyph for. Control characters are not counted.
int CountMissingGlyphs(FontHandle font, const char16_t* text, int length);

// The extent of the text laid out as one line (no line breaks, no wrapping):
// the sum of the advances, and the line height. False for a null font or text.
bool GetTextExtent(FontHandle font, const char16_t* text, int length, int* width, int* height);

// A canvas of 0x00RRGGBB pixels, top row first; stride in pixels.
struct TextCanvas {
  uint32_t* pixels;
  int width;
  int height;
  int stride;
};

struct TextRect {
  int left, top, right, bottom;
};

enum class BackgroundMode : uint8_t { Transparent = 1, Opaque = 2 };

struct TextColours {
  uint32_t text;        // 0xRRGGBB
  uint32_t background;  // 0xRRGGBB, painted behind each line in Opaque mode
  BackgroundMode mode;
};

// Lays the text out in the rectangle and draws it into the canvas (null canvas:
// layout only). Format bits: DT_CENTER centres each line; DT_WORDBREAK breaks lines
// between words (a word wider than the rectangle is broken between characters);
// DT_SINGLELINE draws one line and ignores line ends; otherwise lines break only at
// the line ends in the text (CR LF, CR or LF). The drawing is clipped to the
// rectangle and the canvas (DT_NOCLIP: to the canvas only). Returns the height of the
// laid-out text (lines x line height; an empty text is one empty line), 0 on failure.
int DrawText(TextCanvas* canvas, FontHandle font, const char16_t* text, int length, const TextRect& rect,
             uint32_t format, const TextColours& colours);

// A canvas of 16-bit pixels, top row first; stride in pixels. Each pixel gets the
// 8-bit channels DrawText would give it, cut to five bits each, as RGB555 or, with
// green6, as RGB565 with green moved up one bit (its lowest bit 0).
struct PackedTextCanvas {
  uint16_t* pixels;
  int width;
  int height;
  int stride;
  bool green6;
  // Set by DrawTextPacked: every pixel outside the columns [0, inkRight) and the
  // rows [inkTop, inkBottom) is the background colour (inkRight 0: nothing was
  // drawn; the whole canvas when it is not known).
  int inkRight = 0;
  int inkTop = 0;
  int inkBottom = 0;
};

// DrawText into 16-bit pixels: the whole canvas is first set to the background
// colour, then the text is drawn as DrawText draws it on a canvas of that colour.
// A text measured, laid out and drawn with one font is shaped once. Returns the
// height of the laid-out text, 0 on failure.
int DrawTextPacked(PackedTextCanvas* canvas, FontHandle font, const char16_t* text, int length, const TextRect& rect,
                   uint32_t format, const TextColours& colours);

// Drops every cached face, size and glyph and the fontconfig set, so the next font is
// matched afresh. Fonts still held stay usable. Start-up and tests call it.
void FontSystemReset();

}  // namespace plat
