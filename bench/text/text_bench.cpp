// A list row text of 40 characters: rendering it into its Surface against the same
// text drawn by FreeType and HarfBuzz used directly (same face file and size, a
// reused shaping buffer, a glyph cache, glyphs blended straight into the 16-bit
// row); rendering it with the row font made for the row, as a fill does when one row
// scrolls into view; and the row cache hit that saves all of it. The ratios are
// printed after the table (medians of the repetitions).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_ratio.h"
#include "gfx/display.h"
#include "gfx/program_screen.h"
#include "gfx/surface.h"
#include "gfx/text_render.h"
#include "gfx/text_rows.h"

namespace {

struct Fixture;
const Fixture* g_fixture = nullptr;

struct Fixture {
  Display& display = Screen().display;
  std::vector<std::u16string> paths;
  SurfaceHandle row;
  plat::FontHandle font = nullptr;
  Fixture() {
    // The row cache draws on the program's screen: a 480 x 640 memory display.
    ResetProgramScreen();
    ProgramScreen& screen = Screen();
    DisplayOpenMemory(screen.display, 480, 640, plat::PixelFormat::Rgb565);
    screen.displayOpen = true;
    screen.layout.ScreenWidth = 480;
    screen.layout.ScreenHeight = 640;
    screen.layout.RowHeight = ListRowHeight;
    for (int i = 0; i < 500; ++i) {
      // "\Storage Card\Music\Album 3\07 - The Long And Winding Road, Live.mp3": 40 characters of name.
      char name[96];
      std::snprintf(name, sizeof name, "\\Storage Card\\Music\\Album %d\\%02d - The Long And Winding Road, Live.mp3",
                    i / 12, i % 12 + 1);
      paths.emplace_back(name, name + std::char_traits<char>::length(name));
    }
    font = CreateUiFont(ListTextHeight, ListRowTextWeight);
    g_fixture = this;
    RowSource source;
    source.first = &paths[0];
    source.count = int32_t(paths.size());
    source.next = [](const void* n) -> const void* {
      auto p = static_cast<const std::u16string*>(n);
      return p + 1 < g_fixture->paths.data() + g_fixture->paths.size() ? p + 1 : nullptr;
    };
    source.prev = [](const void* n) -> const void* {
      auto p = static_cast<const std::u16string*>(n);
      return p > g_fixture->paths.data() ? p - 1 : nullptr;
    };
    source.path = [](const void* n) { return static_cast<const std::u16string*>(n)->c_str(); };
    InvalidateRowTextCache(source, 640 / 56 - 2);
    FillRowTextCache(0);
  }
  static Fixture& Get() {
    static Fixture f;
    return f;
  }
  const char16_t* Name(size_t i) const {
    const std::u16string& path = paths[i % paths.size()];
    return path.c_str() + path.rfind(u'\\') + 1;
  }
};

// ---- The baseline: FreeType and HarfBuzz used directly.
struct DirectText {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_font_t* shaper = nullptr;
  hb_buffer_t* buffer = nullptr;
  int ascent = 0;
  struct Glyph {
    int left, top, width, rows;
    std::vector<uint8_t> coverage;
  };
  std::unordered_map<uint32_t, Glyph> glyphs;
  std::vector<uint16_t> pixels;

  // The face file the font service chose, at the size it uses for a cell height.
  bool Open(const std::string& path, int cellHeight) {
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, path.c_str(), 0, &face) != 0) return false;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (!os2) return false;
    const int cell = os2->usWinAscent + os2->usWinDescent;
    FT_Set_Char_Size(face, 0, FT_F26Dot6(int64_t(cellHeight) * 64 * face->units_per_EM / cell), 72, 72);
    ascent = (cellHeight * os2->usWinAscent + cell / 2) / cell;
    shaper = hb_ft_font_create_referenced(face);
    hb_ft_font_set_load_flags(shaper, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP);
    buffer = hb_buffer_create();
    return true;
  }
  ~DirectText() {
    if (buffer) hb_buffer_destroy(buffer);
    if (shaper) hb_font_destroy(shaper);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  const Glyph& Get(uint32_t index) {
    auto found = glyphs.find(index);
    if (found != glyphs.end()) return found->second;
    Glyph g{0, 0, 0, 0, {}};
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0 &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& b = face->glyph->bitmap;
      g = Glyph{face->glyph->bitmap_left, face->glyph->bitmap_top, int(b.width), int(b.rows), {}};
      g.coverage.resize(size_t(g.width) * size_t(g.rows));
      for (int y = 0; y < g.rows; ++y)
        std::copy(b.buffer + y * b.pitch, b.buffer + y * b.pitch + g.width, g.coverage.begin() + y * g.width);
    }
    return glyphs.emplace(index, std::move(g)).first->second;
  }
  // Shapes the text and blends it into a width x height RGB565 row on the background.
  void Render(const char16_t* text, int width, int height, uint32_t fg, uint32_t bg) {
    auto pack = [](uint32_t r, uint32_t g, uint32_t b) { return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); };
    const uint32_t fr = fg >> 16 & 0xFF, fgg = fg >> 8 & 0xFF, fb = fg & 0xFF;
    pixels.assign(size_t(width) * size_t(height), pack(bg >> 16 & 0xFF, bg >> 8 & 0xFF, bg & 0xFF));
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text), -1, 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    int64_t pen = 0;
    for (unsigned i = 0; i < count; pen += pos[i].x_advance, ++i) {
      const Glyph& g = Get(info[i].codepoint);
      const int x0 = int((pen + pos[i].x_offset + 32) >> 6) + g.left, y0 = ascent - g.top;
      for (int y = std::max(0, y0); y < std::min(height, y0 + g.rows); ++y) {
        const uint8_t* cov = g.coverage.data() + (y - y0) * g.width;
        uint16_t* out = pixels.data() + size_t(y) * size_t(width);
        for (int x = std::max(0, x0); x < std::min(width, x0 + g.width); ++x) {
          const uint32_t a = cov[x - x0];
          if (a == 0) continue;
          const uint16_t p = out[x];
          const uint32_t r = (p >> 11) << 3, gg = ((p >> 5) & 0x3F) << 2, b = (p & 0x1F) << 3;
          auto mix = [a](uint32_t under, uint32_t over) {
            const uint32_t v = under * (255 - a) + over * a + 128;
            return (v + (v >> 8)) >> 8;
          };
          out[x] = pack(mix(r, fr), mix(gg, fgg), mix(b, fb));
        }
      }
    }
  }
};

DirectText& Direct() {
  static DirectText d;
  static bool opened = d.Open(plat::FontFacePath(Fixture::Get().font), ListTextHeight);
  (void)opened;
  return d;
}

// Every name drawn once both ways before anything is measured, so that both glyph
// caches hold every glyph.
void WarmUp() {
  Fixture& f = Fixture::Get();
  for (size_t i = 0; i < f.paths.size(); ++i) {
    RenderTextWithFont(f.row, f.display, f.font, DarkTextColour, f.Name(i), TextLinesOnly, 480, ListRowHeight, 0,
                       WhiteTextColour);
    if (Direct().buffer) Direct().Render(f.Name(i), 480, ListTextHeight, DarkTextColour, WhiteTextColour);
  }
}

void RenderRowText(benchmark::State& state) {
  Fixture& f = Fixture::Get();
  size_t i = 0;
  for (auto _ : state) {
    RenderTextWithFont(f.row, f.display, f.font, DarkTextColour, f.Name(i++), TextLinesOnly, 480, ListRowHeight, 0,
                       WhiteTextColour);
    benchmark::DoNotOptimize(f.row.pixels);
  }
  if (f.row.width != 480 || f.row.height != ListTextHeight) state.SkipWithError("unexpected row size");
}
BENCHMARK(RenderRowText);

void DirectFreeTypeHarfBuzz(benchmark::State& state) {
  Fixture& f = Fixture::Get();
  DirectText& d = Direct();
  if (!d.buffer) {
    state.SkipWithError("the face did not open");
    return;
  }
  size_t i = 0;
  for (auto _ : state) {
    d.Render(f.Name(i++), 480, ListTextHeight, DarkTextColour, WhiteTextColour);
    benchmark::DoNotOptimize(d.pixels.data());
  }
}
BENCHMARK(DirectFreeTypeHarfBuzz);

// What a fill pays for one row that scrolls into view: the row font made and deleted too.
void RenderRowTextWithItsFont(benchmark::State& state) {
  Fixture& f = Fixture::Get();
  size_t i = 0;
  for (auto _ : state) {
    plat::FontHandle font = CreateUiFont(ListTextHeight, ListRowTextWeight);
    RenderTextWithFont(f.row, f.display, font, DarkTextColour, f.Name(i++), TextLinesOnly, 480, ListRowHeight, 0,
                       WhiteTextColour);
    plat::DeleteFont(font);
    benchmark::DoNotOptimize(f.row.pixels);
  }
}
BENCHMARK(RenderRowTextWithItsFont);

void RowCacheHit(benchmark::State& state) {
  Fixture& f = Fixture::Get();
  const RowTextCache& cache = TextRendering().rowCache;
  for (auto _ : state) {
    FillRowTextCache(3 * ListRowHeight + 10);  // already there: nothing is rendered
    const Surface& text = cache.ring[size_t(cache.firstSlot)];
    BlitSurface(text, f.display, 12, 110, 0, 0, 0, 0, OpKeyed, 32);
    benchmark::DoNotOptimize(f.display.backBuffer);
  }
}
BENCHMARK(RowCacheHit);

}  // namespace

int main(int argc, char** argv) {
  WarmUp();
  const std::vector<bench::RatioPair> pairs = {
      {"RenderRowText", "DirectFreeTypeHarfBuzz", "row text rendered / FreeType + HarfBuzz directly", 1.2},
      {"RenderRowTextWithItsFont", "DirectFreeTypeHarfBuzz", "row text with its font made / FreeType + HarfBuzz", 0},
      {"RenderRowTextWithItsFont", "RowCacheHit", "row text with its font made / row cache hit", 0},
  };
  bench::MedianReporter reporter;
  bench::RunWithRatios(argc, argv, pairs, &reporter);
  return 0;
}
