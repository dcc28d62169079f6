// Font objects: creation from a logical-font record, metrics, extents, reset.
#include "platform/font_internal.h"

namespace plat {

using font_detail::FontSystem;

// The system lock is held through matching and sizing. It is not recursive, so code already
// holding it must not call this.
FontHandle CreateFontIndirect(const LogFont& logFont) {
  if (logFont.height > kMaxFontHeight || logFont.height < -kMaxFontHeight) return nullptr;
  std::lock_guard<std::mutex> hold(FontSystem().lock);
  if (!font_detail::EnsureFontSystem()) return nullptr;
  auto font = std::make_unique<FontObject>();
  // Taken before matching can fail, so a failed creation leaves a gap in the numbers.
  font->serial = ++FontSystem().fontsMade;
  font->logFont = logFont;
  if (font->logFont.height == 0) font->logFont.height = 16;
  if (font->logFont.weight <= 0) font->logFont.weight = FW_NORMAL;
  // A weight of 600 or more asks for bold; 500 does not.
  font->wantBold = font->logFont.weight >= FW_SEMIBOLD;
  // A name may fill all 32 units without a terminator, so the count is bounded by the array as
  // well.
  size_t nameLength = 0;
  while (nameLength < kFaceNameLength && logFont.faceName[nameLength] != 0) ++nameLength;
  std::u16string family(logFont.faceName, nameLength);
  font_detail::FaceRef ref;
  if (!font_detail::MatchFace(family, font->logFont.weight, font->logFont.italic != 0, &ref)) return nullptr;
  font->primary = font_detail::GetSizedFace(ref, font->logFont.height, font->wantBold);
  if (!font->primary) return nullptr;
  // Ownership passes to the caller, who gives it back through DeleteFont; the early returns above
  // free the object themselves.
  return font.release();
}

bool DeleteFont(FontHandle font) {
  if (!font) return false;
  std::lock_guard<std::mutex> hold(FontSystem().lock);
  delete font;
  return true;
}

bool GetFontMetrics(FontHandle font, FontMetrics* out) {
  if (!font || !out) return false;
  // primary needs no null check, since creation hands out no font without one.
  out->height = font->primary->lineHeight;
  out->ascent = font->primary->ascent;
  out->descent = out->height - out->ascent;
  return true;
}

std::string FontFacePath(FontHandle font) { return font ? font->primary->ref.path : std::string(); }

int CountMissingGlyphs(FontHandle font, const char16_t* text, int length) {
  if (!font || !text) return 0;
  std::lock_guard<std::mutex> hold(FontSystem().lock);
  font_detail::TextLayout layout;
  font_detail::ShapeText(*font, text, length, &layout);
  return layout.missing;
}

bool GetTextExtent(FontHandle font, const char16_t* text, int length, int* width, int* height) {
  if (!font || !text) return false;
  std::lock_guard<std::mutex> hold(FontSystem().lock);
  // The layout is held by reference, so it is read while the lock is still held.
  const font_detail::TextLayout& layout = font_detail::ShapedText(*font, text, length);
  int64_t total = 0;
  for (const font_detail::ShapedGlyph& g : layout.glyphs) total += g.advance;
  // Rounded up once, after the sum, so that fractions are not rounded up glyph by glyph; a
  // negative sum gives width 0.
  if (width) *width = font_detail::PixelsCeil(total < 0 ? 0 : total);
  if (height) *height = font->primary->lineHeight;
  return true;
}

void FontSystemReset() {
  std::lock_guard<std::mutex> hold(FontSystem().lock);
  font_detail::ReleaseFontSystem();
}

}  // namespace plat
