// Inside the font service: the process-wide face and glyph caches, the font object
// and the laid-out text. Only platform/font_*.cpp include this.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/font.h"

typedef struct _FcConfig FcConfig;

namespace plat::font_detail {

// The FreeType library, kept alive by every face made with it.
struct FtLibrary {
  FT_Library library = nullptr;
  ~FtLibrary();
};

// A face file chosen by fontconfig.
struct FaceRef {
  std::string path;
  int index = 0;
  int fcWeight = 0;  // fontconfig weight of the face (80 regular, 200 bold)
};

// One anti-aliased glyph: coverage 0..255, placed relative to the pen on the baseline.
struct GlyphImage {
  int left = 0;  // from the pen to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> coverage;
  // The coverages as 16-bit pixels blended for the last colours a one-line text was
  // drawn with (kept with the glyph, made again for other colours).
  struct Packed {
    uint32_t colour = 0, background = 0;
    bool green6 = false, made = false;
    std::vector<uint16_t> pixels;
  };
  mutable Packed packed;
};

// A face opened at one size, with its shaper and rendered glyphs.
struct SizedFace {
  std::shared_ptr<FtLibrary> library;
  FT_Face face = nullptr;
  hb_font_t* shaper = nullptr;
  FaceRef ref;
  int logHeight = 0;        // the logical-font height it was made for
  int lineHeight = 0;       // cell height in pixels
  int ascent = 0;           // pixels from the line top to the baseline
  bool embolden = false;    // synthetic bold for a face lighter than asked for
  FT_Pos boldStrength = 0;  // 26.6, how much the outlines are thickened
  FT_Pos boldAdvance = 0;   // 26.6, added to every advance (0 when the face's advances are bold already)
  std::unordered_map<uint32_t, GlyphImage> glyphs;
  ~SizedFace();
};

}  // namespace plat::font_detail

namespace plat {

struct FontObject {
  LogFont logFont{};
  uint64_t serial = 0;  // one for every font made: the laid-out text of this font is known by it
  bool wantBold = false;
  std::shared_ptr<font_detail::SizedFace> primary;
  // Fallback faces this font has used, and the face chosen for each character that the
  // primary face lacks (null: no face has it).
  std::vector<std::shared_ptr<font_detail::SizedFace>> fallbacks;
  std::unordered_map<char32_t, font_detail::SizedFace*> fallbackFor;
  // The face of each character below 256 once it was asked for (faceKnown), and
  // whether no face has it.
  font_detail::SizedFace* latinFace[256] = {};
  uint8_t latinKnown[256] = {};  // 0 not asked, 1 a face has it, 2 missing
};

}  // namespace plat

namespace plat::font_detail {

constexpr int32_t kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;
constexpr size_t kMaxTextChars = 65536;  // longer texts are laid out up to this length
constexpr size_t kMaxCachedGlyphs = 4096;
constexpr size_t kMaxCachedSizes = 32;

struct FontSystemState {
  std::mutex lock;  // every public call holds it
  std::shared_ptr<FtLibrary> library;
  FcConfig* config = nullptr;
  bool failed = false;  // FreeType or fontconfig could not start
  std::map<std::tuple<std::string, int, int, bool>, std::shared_ptr<SizedFace>> sizes;
  std::map<std::tuple<std::u16string, int, bool>, FaceRef> matches;
  std::unordered_map<uint64_t, FaceRef> fallbackFaces;  // (char, bold) -> face; empty path: none
  uint64_t fontsMade = 0;  // the serial of the last font made
  int glyphHolds = 0;      // GlyphCacheHold records alive: full glyph caches are not emptied
  // fontconfig keeps parts of its set behind encoded offsets, which a leak checker
  // cannot follow: the set is destroyed at exit.
  ~FontSystemState();
};
FontSystemState& FontSystem();

// All below run with FontSystem().lock held.
bool EnsureFontSystem();
void ReleaseFontSystem();
// The face for a name, weight and slant: the name itself when fontconfig has it, else
// "DejaVu Sans", else fontconfig's sans-serif.
bool MatchFace(const std::u16string& family, int weight, bool italic, FaceRef* out);
// A scalable face that has a glyph for c, or false.
bool FindFallbackFace(char32_t c, int weight, bool italic, FaceRef* out);
// A face at the logical height. wantBold: the font asks for bold; the outlines are
// thickened when the face is lighter than that, or when it is a bold face whose stems
// are drawn no thicker than a regular face's (fonts-wine's Tahoma Bold is one).
std::shared_ptr<SizedFace> GetSizedFace(const FaceRef& ref, int logHeight, bool wantBold);
// The HarfBuzz font a sized face shapes with: FreeType's font functions with the
// glyph of each character and the advance of each glyph kept once asked.
hb_font_t* MakeShaper(FT_Face face, int32_t loadFlags);
// Rendered glyph (cached in the face); null when FreeType cannot render it. The
// pointer is valid until the next call.
const GlyphImage* RenderGlyph(SizedFace& face, uint32_t glyph);
// While one is alive, RenderGlyph adds to a full glyph cache instead of emptying
// it, so the images of a text placed before it is drawn stay valid. It empties the
// font's full caches when it is made (so a cache outgrows its limit by one text at
// most).
struct GlyphCacheHold {
  explicit GlyphCacheHold(FontObject& font);
  ~GlyphCacheHold();
  GlyphCacheHold(const GlyphCacheHold&) = delete;
  GlyphCacheHold& operator=(const GlyphCacheHold&) = delete;
};
// The face that draws c for this font: the primary face, a fallback face, or null
// when c is a control character. missing is set when no face has a glyph for c (the
// primary face then draws its .notdef glyph).
SizedFace* FaceForChar(FontObject& font, char32_t c, bool* missing);

bool IsControlChar(char32_t c);
bool IsLineEnd(char32_t c);

// A text shaped into glyphs and broken into lines.
struct ShapedGlyph {
  SizedFace* face;
  uint32_t glyph;
  int32_t advance;  // 26.6
  int32_t xOffset;  // 26.6
  int32_t yOffset;  // 26.6
  uint32_t cluster;  // index of the first character of its cluster
};
struct LaidLine {
  uint32_t start, end;  // characters [start, end)
  int32_t width;        // 26.6; a line ended by the wrap does not count its trailing spaces
};
struct TextLayout {
  std::vector<char32_t> chars;
  std::vector<ShapedGlyph> glyphs;  // in logical run order
  std::vector<int32_t> charAdvance;  // 26.6, the whole cluster's advance on its first character
  std::vector<uint8_t> clusterStart;
  std::vector<LaidLine> lines;
  int missing = 0;
};

// Decodes (length -1: to the terminator) and shapes the text as one line.
void ShapeText(FontObject& font, const char16_t* text, int length, TextLayout* out);
// The same for this thread's last text: a text measured, laid out and drawn with
// one font is shaped once. The layout is valid until the next call on the thread.
TextLayout& ShapedText(FontObject& font, const char16_t* text, int length);
// Breaks the shaped text into lines for a box width in pixels and the format bits.
void BreakLines(TextLayout* layout, int boxWidth, uint32_t format);
// under * (255 - a) + over * a, divided by 255 and rounded, without a division:
// for every x up to 65534, x / 255 == (x + 1 + (x >> 8)) >> 8, and the sum never
// exceeds 255 * 255 + 127.
inline uint32_t BlendChannel(uint32_t under, uint32_t over, uint32_t a) {
  const uint32_t x = under * (255 - a) + over * a + 127;
  return (x + 1 + (x >> 8)) >> 8;
}
// Pixels of a 26.6 width, rounded up.
inline int PixelsCeil(int64_t v) { return static_cast<int>((v + 63) >> 6); }

}  // namespace plat::font_detail
