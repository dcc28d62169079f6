// The shaper of a sized face: HarfBuzz's FreeType font functions, with the two
// questions shaping asks for every character (which glyph, how far it advances)
// answered from the face's own tables once asked. The answers are FreeType's
// through HarfBuzz, kept as they came, so a text shapes to the same glyphs at the
// same positions; everything else goes to the FreeType functions unchanged.
#include <hb-ft.h>

#include <array>
#include <climits>
#include <memory>
#include <vector>

#include "platform/font_internal.h"

namespace plat::font_detail {
namespace {

constexpr unsigned kPageBits = 8;
constexpr unsigned kPageSize = 1u << kPageBits;
constexpr uint32_t kMaxCodepoint = 0x10FFFF;
constexpr hb_position_t kUnknownAdvance = INT32_MIN;
// Faces with more glyphs than this keep their advances in HarfBuzz's own cache.
constexpr unsigned kMaxKeptAdvances = 1u << 17;

// What the FreeType functions answered for this face.
struct Answers {
  hb_font_t* parent = nullptr;  // the FreeType font
  // Glyph of each character in pages of 256, made when a character of the page is
  // asked; 0: not asked yet, or no glyph (then the parent is asked every time).
  std::vector<std::unique_ptr<std::array<hb_codepoint_t, kPageSize>>> glyphOf;
  std::vector<hb_position_t> advance;  // by glyph; kUnknownAdvance: not asked yet

  ~Answers() { hb_font_destroy(parent); }
};

hb_bool_t GlyphOf(Answers& a, hb_codepoint_t u, hb_codepoint_t* glyph) {
  if (u > kMaxCodepoint) return hb_font_get_nominal_glyph(a.parent, u, glyph);
  auto& page = a.glyphOf[u >> kPageBits];
  if (page) {
    const hb_codepoint_t known = (*page)[u & (kPageSize - 1)];
    if (known != 0) {
      *glyph = known;
      return true;
    }
  }
  if (!hb_font_get_nominal_glyph(a.parent, u, glyph)) return false;
  if (!page) {
    page = std::make_unique<std::array<hb_codepoint_t, kPageSize>>();
    page->fill(0);
  }
  (*page)[u & (kPageSize - 1)] = *glyph;
  return true;
}

hb_bool_t NominalGlyph(hb_font_t*, void* data, hb_codepoint_t u, hb_codepoint_t* glyph, void*) {
  return GlyphOf(*static_cast<Answers*>(data), u, glyph);
}

unsigned NominalGlyphs(hb_font_t*, void* data, unsigned count, const hb_codepoint_t* firstUnicode,
                       unsigned unicodeStride, hb_codepoint_t* firstGlyph, unsigned glyphStride, void*) {
  Answers& a = *static_cast<Answers*>(data);
  const auto* u = reinterpret_cast<const uint8_t*>(firstUnicode);
  auto* g = reinterpret_cast<uint8_t*>(firstGlyph);
  for (unsigned i = 0; i < count; ++i, u += unicodeStride, g += glyphStride)
    if (!GlyphOf(a, *reinterpret_cast<const hb_codepoint_t*>(u), reinterpret_cast<hb_codepoint_t*>(g))) return i;
  return count;
}

void HAdvances(hb_font_t*, void* data, unsigned count, const hb_codepoint_t* firstGlyph, unsigned glyphStride,
               hb_position_t* firstAdvance, unsigned advanceStride, void*) {
  Answers& a = *static_cast<Answers*>(data);
  const auto* g = reinterpret_cast<const uint8_t*>(firstGlyph);
  auto* out = reinterpret_cast<uint8_t*>(firstAdvance);
  for (unsigned i = 0; i < count; ++i, g += glyphStride, out += advanceStride) {
    const hb_codepoint_t glyph = *reinterpret_cast<const hb_codepoint_t*>(g);
    hb_position_t& to = *reinterpret_cast<hb_position_t*>(out);
    if (glyph < a.advance.size() && a.advance[glyph] != kUnknownAdvance) {
      to = a.advance[glyph];
      continue;
    }
    to = hb_font_get_glyph_h_advance(a.parent, glyph);
    if (glyph < a.advance.size()) a.advance[glyph] = to;
  }
}

hb_font_funcs_t* Functions() {
  static hb_font_funcs_t* funcs = [] {
    hb_font_funcs_t* f = hb_font_funcs_create();
    hb_font_funcs_set_nominal_glyph_func(f, NominalGlyph, nullptr, nullptr);
    hb_font_funcs_set_nominal_glyphs_func(f, NominalGlyphs, nullptr, nullptr);
    hb_font_funcs_set_glyph_h_advances_func(f, HAdvances, nullptr, nullptr);
    hb_font_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

}  // namespace

hb_font_t* MakeShaper(FT_Face face, int32_t loadFlags) {
  hb_font_t* parent = hb_ft_font_create_referenced(face);
  hb_ft_font_set_load_flags(parent, loadFlags);
  hb_font_t* shaper = hb_font_create_sub_font(parent);
  auto answers = std::make_unique<Answers>();
  answers->parent = parent;  // the sub-font holds its own reference as well
  answers->glyphOf.resize((kMaxCodepoint >> kPageBits) + 1);
  const unsigned glyphs = face->num_glyphs > 0 ? static_cast<unsigned>(face->num_glyphs) : 0;
  if (glyphs <= kMaxKeptAdvances) answers->advance.assign(glyphs, kUnknownAdvance);
  hb_font_set_funcs(shaper, Functions(), answers.release(),
                    [](void* data) { delete static_cast<Answers*>(data); });
  return shaper;
}

}  // namespace plat::font_detail
