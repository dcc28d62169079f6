// Finding faces with fontconfig, opening them at a size, rendering their glyphs.
#include "platform/font_internal.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <initializer_list>

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>

#include "platform/text.h"

namespace plat::font_detail {
namespace {

// Debian's fonts-wine installs Tahoma here, outside the folders fontconfig indexes.
constexpr const char* kWineFontFolder = "/usr/share/wine/fonts";
constexpr const char* kFallbackFamily = "DejaVu Sans";

bool FolderExists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Zero and negative weights count as FW_NORMAL and anything above 1000 is cut to 1000, then the
// result moves to fontconfig's scale, where 400 becomes 80 and 700 becomes 200. The cache keys use
// the converted value, so weights 0 and 400 share an entry.
int FcWeightFor(int weight) {
  if (weight <= 0) weight = FW_NORMAL;
  if (weight > 1000) weight = 1000;
  return FcWeightFromOpenType(weight);
}

// One fontconfig match for a pattern; fills out from the best face.
bool MatchPattern(FcPattern* pattern, FaceRef* out, std::string* family) {
  FontSystemState& fs = FontSystem();
  // FcFontMatch expects a pattern that has been through both substitutions: the configuration's
  // rules first, then defaults for what is still unset. Both change the caller's pattern, which
  // the caller still destroys.
  FcConfigSubstitute(fs.config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(fs.config, pattern, &result);
  if (!match) return false;
  FcChar8* file = nullptr;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
  if (ok) {
    // The string belongs to match, so it is copied before FcPatternDestroy below; the family names
    // are copied for the same reason.
    out->path = reinterpret_cast<const char*>(file);
    int index = 0, weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    out->index = index;
    out->fcWeight = weight;
    if (family) {
      family->clear();
      FcChar8* name = nullptr;
      // Every family name of the face, separated by '\n', for the caller's check.
      for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        family->append(reinterpret_cast<const char*>(name));
        family->push_back('\n');
      }
    }
  }
  FcPatternDestroy(match);
  return ok;
}

FcPattern* BasePattern(int weight, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFor(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  return pattern;
}

// Compares whole entries without regard to case: for the entries "Arial Black" and "Arial",
// "arial" fails on the first and matches the second. A substring search would accept Arial Black
// alone.
bool HasFamily(const std::string& families, const std::string& wanted) {
  size_t start = 0;
  while (start < families.size()) {
    size_t end = families.find('\n', start);
    if (end == std::string::npos) end = families.size();
    if (EqualsNoCase(FromUtf8(families.substr(start, end - start)), FromUtf8(wanted))) return true;
    start = end + 1;
  }
  return false;
}

// fontconfig answers an unknown family with its closest face, so mustHaveFamily turns such a
// substitute into a failure. By then out already holds the rejected face, so it means something
// only when the result is true.
bool MatchFamily(const std::string& family, int weight, bool italic, bool mustHaveFamily, FaceRef* out) {
  FcPattern* pattern = BasePattern(weight, italic);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  std::string families;
  bool ok = MatchPattern(pattern, out, &families);
  FcPatternDestroy(pattern);
  return ok && (!mustHaveFamily || HasFamily(families, family));
}

// Cell height (ascent + descent in font units) as the phone's GDI measures it.
void CellUnits(FT_Face face, int* ascent, int* cell) {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // The sums are tested, not just the table's presence, because GetSizedFace divides by the cell
  // and needs it above zero.
  if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    *ascent = os2->usWinAscent;
    *cell = os2->usWinAscent + os2->usWinDescent;
    return;
  }
  if (face->ascender - face->descender > 0) {
    *ascent = face->ascender;
    *cell = face->ascender - face->descender;
    return;
  }
  *cell = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  *ascent = *cell * 4 / 5;
}

// True when the stem of 'l' (or 'I') is narrower than a bold face's: a regular
// outline under bold metrics.
bool HasThinStems(FT_Face face) {
  for (FT_ULong c : {FT_ULong('l'), FT_ULong('I')}) {
    FT_UInt index = FT_Get_Char_Index(face, c);
    // FT_LOAD_NO_SCALE keeps the outline in font units, comparable with the em at any size. With
    // an em of 2048 the limit is 24576: a stem 184 wide gives 18400 and counts as thin, one 290
    // wide gives 29000 and does not.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) continue;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    // Regular sans-serif stems are about 9% of the em, bold ones 14% and more.
    return (box.xMax - box.xMin) * 100 < static_cast<FT_Pos>(face->units_per_EM) * 12;
  }
  return false;
}

}  // namespace

FtLibrary::~FtLibrary() {
  if (library) FT_Done_FreeType(library);
}

// The shaper was made from the face, so it goes first. The library member is released after this
// body has run, so FreeType is still up when FT_Done_Face is called.
SizedFace::~SizedFace() {
  if (shaper) hb_font_destroy(shaper);
  if (face) FT_Done_Face(face);
}

FontSystemState::~FontSystemState() {
  if (config) FcConfigDestroy(config);
  config = nullptr;
}

FontSystemState& FontSystem() {
  static FontSystemState state;
  return state;
}

bool IsControlChar(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }
bool IsLineEnd(char32_t c) { return c == 0x0D || c == 0x0A; }

// The shared state receives the library and the configuration together, once both exist. A failure
// is remembered, and later calls return false at once until ReleaseFontSystem clears the flag.
bool EnsureFontSystem() {
  FontSystemState& fs = FontSystem();
  if (fs.config) return true;
  if (fs.failed) return false;
  auto library = std::make_shared<FtLibrary>();
  if (FT_Init_FreeType(&library->library) != 0) {
    // Null keeps ~FtLibrary from shutting down a library that never started.
    library->library = nullptr;
    fs.failed = true;
    return false;
  }
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) {
    fs.failed = true;
    return false;
  }
  if (FolderExists(kWineFontFolder)) {
    FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(kWineFontFolder));
  }
  fs.library = library;
  fs.config = config;
  return true;
}

void ReleaseFontSystem() {
  FontSystemState& fs = FontSystem();
  fs.sizes.clear();
  fs.matches.clear();
  fs.fallbackFaces.clear();
  if (fs.config) FcConfigDestroy(fs.config);
  fs.config = nullptr;
  fs.library.reset();  // faces still held by fonts keep it alive
  fs.failed = false;
}

// Does not start the font system itself, so EnsureFontSystem must have succeeded before. A total
// failure is not cached and is searched again on the next call.
bool MatchFace(const std::u16string& family, int weight, bool italic, FaceRef* out) {
  FontSystemState& fs = FontSystem();
  auto key = std::make_tuple(family, FcWeightFor(weight), italic);
  auto found = fs.matches.find(key);
  if (found != fs.matches.end()) {
    *out = found->second;
    return true;
  }
  std::string name = ToUtf8(family);
  bool ok = (!name.empty() && MatchFamily(name, weight, italic, true, out)) ||
            MatchFamily(kFallbackFamily, weight, italic, true, out) ||
            MatchFamily("sans-serif", weight, italic, false, out);
  if (ok) fs.matches[key] = *out;
  return ok;
}

bool FindFallbackFace(char32_t c, int weight, bool italic, FaceRef* out) {
  FontSystemState& fs = FontSystem();
  if (!EnsureFontSystem()) return false;
  // Italic takes bit 0, the fontconfig weight the bits from 1 up, the character those from 16 up.
  // U+4E2D at weight 400, upright, gives 0x4E2D00A0, since 80 << 1 is 0xA0.
  uint64_t key = (static_cast<uint64_t>(c) << 16) | (static_cast<uint64_t>(FcWeightFor(weight)) << 1) | italic;
  auto found = fs.fallbackFaces.find(key);
  if (found != fs.fallbackFaces.end()) {
    *out = found->second;
    return !out->path.empty();
  }
  if (fs.fallbackFaces.size() >= kMaxCachedGlyphs) fs.fallbackFaces.clear();
  FaceRef ref;
  FcPattern* pattern = BasePattern(weight, italic);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcCharSet* charset = FcCharSetCreate();
  FcCharSetAddChar(charset, c);
  FcPatternAddCharSet(pattern, FC_CHARSET, charset);
  // The pattern holds its own reference to the set, so ours can go now.
  FcCharSetDestroy(charset);
  FaceRef candidate;
  if (MatchPattern(pattern, &candidate, nullptr)) {
    // fontconfig returns its best face even when none covers c: check the glyph.
    std::shared_ptr<SizedFace> probe = GetSizedFace(candidate, 16, false);
    if (probe && FT_Get_Char_Index(probe->face, c) != 0) ref = candidate;
  }
  FcPatternDestroy(pattern);
  // An empty ref is stored too, so a character that found no face costs one fontconfig search, not
  // one per lookup.
  fs.fallbackFaces[key] = ref;
  *out = ref;
  return !ref.path.empty();
}

// Returns null when the library is not loaded, the file does not open or the size is refused; none
// of these is cached.
std::shared_ptr<SizedFace> GetSizedFace(const FaceRef& ref, int logHeight, bool wantBold) {
  FontSystemState& fs = FontSystem();
  auto key = std::make_tuple(ref.path, ref.index, logHeight, wantBold);
  auto found = fs.sizes.find(key);
  if (found != fs.sizes.end()) return found->second;
  if (!fs.library) return nullptr;
  if (fs.sizes.size() >= kMaxCachedSizes) {
    // Drop the sizes no font holds any more.
    for (auto it = fs.sizes.begin(); it != fs.sizes.end();) {
      // A count of 1 means the cache is the sole owner. Sizes still held by fonts stay, so the map
      // can grow past kMaxCachedSizes.
      it = it->second.use_count() == 1 ? fs.sizes.erase(it) : std::next(it);
    }
  }
  auto sized = std::make_shared<SizedFace>();
  sized->library = fs.library;
  sized->ref = ref;
  sized->logHeight = logHeight;
  if (FT_New_Face(fs.library->library, ref.path.c_str(), ref.index, &sized->face) != 0) {
    sized->face = nullptr;
    return nullptr;
  }
  FT_Face face = sized->face;
  // FT_Get_Char_Index is called with Unicode code points throughout, which needs this charmap.
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  int ascentUnits = 0, cellUnits = 1;
  CellUnits(face, &ascentUnits, &cellUnits);
  int upem = face->units_per_EM > 0 ? face->units_per_EM : cellUnits;
  int64_t ppem26;
  // A positive height is the whole cell, a negative one the em. With an em of 2048, ascent 1900
  // and cell 2400, height 20 gives 1092 (about 17 pixels per em) and ascent 16; height -20 gives
  // 1280 (20 pixels per em), line height 23 and ascent 19.
  if (logHeight > 0) {
    sized->lineHeight = logHeight;
    ppem26 = static_cast<int64_t>(logHeight) * 64 * upem / cellUnits;
    sized->ascent = static_cast<int>((static_cast<int64_t>(logHeight) * ascentUnits + cellUnits / 2) / cellUnits);
  } else {
    int em = -logHeight;
    ppem26 = static_cast<int64_t>(em) * 64;
    sized->lineHeight = static_cast<int>((static_cast<int64_t>(em) * cellUnits + upem / 2) / upem);
    sized->ascent = static_cast<int>((static_cast<int64_t>(em) * ascentUnits + upem / 2) / upem);
  }
  // One pixel per em is the floor, which also covers a height of 0.
  if (ppem26 < 64) ppem26 = 64;
  // At 72 dpi a point is a pixel, so the 26.6 value is pixels per em.
  if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(ppem26), 72, 72) != 0) return nullptr;
  if (wantBold && (ref.fcWeight < FC_WEIGHT_DEMIBOLD || HasThinStems(face))) {
    sized->embolden = true;
    // One 24th of the scaled em: at 16 pixels per em that is 1024 / 24 = 42, about two thirds of a
    // pixel.
    sized->boldStrength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
    sized->boldAdvance = ref.fcWeight < FC_WEIGHT_DEMIBOLD ? sized->boldStrength : 0;
  }
  // Made last, when the face already has its final size.
  sized->shaper = MakeShaper(face, kLoadFlags);
  fs.sizes[key] = sized;
  return sized;
}

const GlyphImage* RenderGlyph(SizedFace& sized, uint32_t glyph) {
  auto found = sized.glyphs.find(glyph);
  if (found != sized.glyphs.end()) return &found->second;
  // Clearing frees every image handed out from this face, so it waits while a GlyphCacheHold is
  // alive. Adding an entry leaves earlier images where they are.
  if (sized.glyphs.size() >= kMaxCachedGlyphs && FontSystem().glyphHolds == 0) sized.glyphs.clear();
  FT_Face face = sized.face;
  if (FT_Load_Glyph(face, glyph, kLoadFlags) != 0) return nullptr;
  FT_GlyphSlot slot = face->glyph;
  // Thickening works on the outline, so it has to come before FT_Render_Glyph turns the slot into
  // a bitmap.
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE && sized.embolden) {
    FT_Outline_EmboldenXY(&slot->outline, sized.boldStrength, sized.boldStrength);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
  const FT_Bitmap& bitmap = slot->bitmap;
  GlyphImage image;
  image.left = slot->bitmap_left;
  image.top = slot->bitmap_top;
  // A glyph with no pixels, such as a space, keeps zero width and rows and is cached like the
  // others.
  if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer) {
    image.width = static_cast<int>(bitmap.width);
    image.rows = static_cast<int>(bitmap.rows);
    image.coverage.resize(static_cast<size_t>(image.width) * image.rows);
    int pitch = bitmap.pitch;
    for (int y = 0; y < image.rows; ++y) {
      // Coverage is stored top row first without padding. A negative pitch means the bottom row
      // comes first in memory: with 3 rows and pitch -8, row 0 is read from offset 16.
      const uint8_t* row = pitch >= 0 ? bitmap.buffer + static_cast<ptrdiff_t>(y) * pitch
                                      : bitmap.buffer + static_cast<ptrdiff_t>(image.rows - 1 - y) * -pitch;
      std::copy(row, row + image.width, image.coverage.begin() + static_cast<ptrdiff_t>(y) * image.width);
    }
  }
  return &sized.glyphs.emplace(glyph, std::move(image)).first->second;
}

// The full caches are emptied before the count goes up, while the text about to be placed has no
// images in them yet.
GlyphCacheHold::GlyphCacheHold(FontObject& font) {
  if (font.primary && font.primary->glyphs.size() >= kMaxCachedGlyphs) font.primary->glyphs.clear();
  for (const auto& face : font.fallbacks)
    if (face && face->glyphs.size() >= kMaxCachedGlyphs) face->glyphs.clear();
  ++FontSystem().glyphHolds;
}

// Once the count is back at zero RenderGlyph may empty a full cache, so image pointers must not
// outlive the hold.
GlyphCacheHold::~GlyphCacheHold() { --FontSystem().glyphHolds; }

namespace {

// Needs a primary face. It sets missing to true but never to false, so the caller clears it first.
SizedFace* LookUpFace(FontObject& font, char32_t c, bool* missing) {
  SizedFace* primary = font.primary.get();
  if (FT_Get_Char_Index(primary->face, c) != 0) return primary;
  auto found = font.fallbackFor.find(c);
  if (found == font.fallbackFor.end()) {
    SizedFace* chosen = nullptr;
    FaceRef ref;
    if (FindFallbackFace(c, font.logFont.weight, font.logFont.italic != 0, &ref)) {
      std::shared_ptr<SizedFace> sized = GetSizedFace(ref, font.logFont.height, font.wantBold);
      if (sized && FT_Get_Char_Index(sized->face, c) != 0) {
        chosen = sized.get();
        bool held = false;
        // fallbackFor and latinFace keep raw pointers; this list owns the faces behind them. One
        // face often serves many characters, so it is added once.
        for (const auto& f : font.fallbacks) held = held || f == sized;
        if (!held) font.fallbacks.push_back(sized);
      }
    }
    // Only the choices are dropped, not fallbacks, so face pointers already given out stay valid.
    // It comes before emplace because clearing would invalidate found.
    if (font.fallbackFor.size() >= kMaxCachedGlyphs) font.fallbackFor.clear();
    found = font.fallbackFor.emplace(c, chosen).first;
  }
  if (found->second) return found->second;
  *missing = true;
  return primary;
}

}  // namespace

SizedFace* FaceForChar(FontObject& font, char32_t c, bool* missing) {
  *missing = false;
  if (IsControlChar(c)) return nullptr;
  if (c >= 256) return LookUpFace(font, c, missing);
  // Below 256 the answer is kept in two arrays, sparing the charmap and hash lookups. When no face
  // has the character, latinFace holds the primary face and latinKnown is 2, so missing is
  // reported again on later calls.
  if (!font.latinKnown[c]) {
    bool lacking = false;
    font.latinFace[c] = LookUpFace(font, c, &lacking);
    font.latinKnown[c] = lacking ? 2 : 1;
  }
  *missing = font.latinKnown[c] == 2;
  return font.latinFace[c];
}

}  // namespace plat::font_detail
