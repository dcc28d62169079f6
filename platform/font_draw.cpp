// DrawText: lays the text out in its rectangle and blends the anti-aliased glyphs
// into the canvas: one of 8-bit channels, or 16-bit pixels that get the same 8-bit
// blends cut to five bits a channel.
#include <algorithm>
#include <cstring>

#include "platform/font_internal.h"

namespace plat {
namespace {

using font_detail::BlendChannel;
using font_detail::FontSystem;
using font_detail::GlyphImage;
using font_detail::LaidLine;
using font_detail::PixelsCeil;
using font_detail::TextLayout;

struct Clip {
  int left, top, right, bottom;  // half-open
};

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define FILL_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define FILL_CLONES
#endif

// The canvas's rows set to one pixel value (32 bytes a store where the processor can).
FILL_CLONES void FillRows(uint16_t* pixels, int width, int height, int stride, uint16_t value) {
  for (int y = 0; y < height; ++y) {
    uint16_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) row[x] = value;
  }
}

inline uint32_t Blend(uint32_t under, uint32_t colour, uint32_t a) {
  return (BlendChannel((under >> 16) & 0xFF, (colour >> 16) & 0xFF, a) << 16) |
         (BlendChannel((under >> 8) & 0xFF, (colour >> 8) & 0xFF, a) << 8) | BlendChannel(under & 0xFF, colour & 0xFF, a);
}

// Glyphs blended into a canvas of 0x00RRGGBB pixels.
struct RgbPainter {
  const TextCanvas& canvas;
  uint32_t colour;

  void Glyph(const Clip& clip, const GlyphImage& g, int x0, int y0) const {
    const int left = std::max(x0, clip.left), right = std::min(x0 + g.width, clip.right);
    const int top = std::max(y0, clip.top), bottom = std::min(y0 + g.rows, clip.bottom);
    for (int y = top; y < bottom; ++y) {
      const uint8_t* cov = g.coverage.data() + static_cast<ptrdiff_t>(y - y0) * g.width - x0;
      uint32_t* row = canvas.pixels + static_cast<ptrdiff_t>(y) * canvas.stride;
      for (int x = left; x < right; ++x) {
        const uint32_t a = cov[x];
        if (a == 0) continue;
        row[x] = a == 255 ? colour : Blend(row[x], colour, a);
      }
    }
  }
  void Box(const Clip& clip, int x1, int y1, int x2, int y2, uint32_t background) const {
    for (int y = y1; y < y2; ++y) {
      uint32_t* row = canvas.pixels + static_cast<ptrdiff_t>(y) * canvas.stride;
      std::fill(row + x1, row + x2, background);
    }
  }
};

// Glyphs blended into 16-bit pixels. A pixel keeps its 8-bit channels while glyphs
// are blended into it (neighbouring glyphs overlap): the first glyph on a pixel
// blends over the background, from a table of the 256 coverages; a later one over
// the kept channels. The 16-bit pixel is the kept channels cut to five bits each.
struct PackedPainter {
  const PackedTextCanvas& canvas;
  uint32_t colour;
  uint32_t background;
  uint32_t* kept;      // 8-bit channels of the pixels glyphs touched
  uint16_t* touched;   // mark where kept holds the pixel
  uint16_t mark;       // this drawing's mark (never 0): older marks are untouched pixels
  const uint32_t* over;      // [a]: the background blended with the colour at coverage a
  const uint16_t* overPacked;  // the same packed

  uint16_t Pack(uint32_t rgb) const {
    const uint32_t r = (rgb >> 19) & 0x1F, g = (rgb >> 11) & 0x1F, b = (rgb >> 3) & 0x1F;
    return static_cast<uint16_t>(canvas.green6 ? (r << 11) | (g << 6) | b : (r << 10) | (g << 5) | b);
  }
  void Glyph(const Clip& clip, const GlyphImage& g, int x0, int y0) const {
    const int left = std::max(x0, clip.left), right = std::min(x0 + g.width, clip.right);
    const int top = std::max(y0, clip.top), bottom = std::min(y0 + g.rows, clip.bottom);
    for (int y = top; y < bottom; ++y)
      Span(y, left, right, g.coverage.data() + static_cast<ptrdiff_t>(y - y0) * g.width - x0);
  }
  // Columns [left, right) of row y from the coverages cov[x].
  void Span(int y, int left, int right, const uint8_t* cov) const {
    const ptrdiff_t at = static_cast<ptrdiff_t>(y) * canvas.width;
    uint16_t* row = canvas.pixels + static_cast<ptrdiff_t>(y) * canvas.stride;
    uint32_t* keptRow = kept + at;
    uint16_t* touchedRow = touched + at;
    for (int x = left; x < right; ++x) {
      const uint32_t a = cov[x];
      if (a == 0) continue;
      if (touchedRow[x] != mark) {
        touchedRow[x] = mark;
        keptRow[x] = over[a];
        row[x] = overPacked[a];
      } else {
        const uint32_t v = a == 255 ? colour : Blend(keptRow[x], colour, a);
        keptRow[x] = v;
        row[x] = Pack(v);
      }
    }
  }
  // A line's opaque background: what earlier lines' glyphs left in it is painted over.
  void Box(const Clip& clip, int x1, int y1, int x2, int y2, uint32_t) const {
    const uint16_t packed = overPacked[0];
    for (int y = y1; y < y2; ++y) {
      const ptrdiff_t at = static_cast<ptrdiff_t>(y) * canvas.width;
      uint16_t* touchedRow = touched + at;
      uint16_t* row = canvas.pixels + static_cast<ptrdiff_t>(y) * canvas.stride;
      for (int x = x1; x < x2; ++x)
        if (touchedRow[x] == mark) {
          touchedRow[x] = 0;
          row[x] = packed;
        }
    }
  }
};

// The glyphs of each line, in shaping order (lines are sorted by their first
// character). The buckets are the thread's and valid until its next call.
const std::vector<std::vector<uint32_t>>& GlyphsByLine(const TextLayout& layout) {
  thread_local std::vector<std::vector<uint32_t>> byLine;
  byLine.resize(layout.lines.size());
  for (auto& bucket : byLine) bucket.clear();
  for (uint32_t i = 0; i < layout.glyphs.size(); ++i) {
    uint32_t cluster = layout.glyphs[i].cluster;
    auto after = std::upper_bound(layout.lines.begin(), layout.lines.end(), cluster,
                                  [](uint32_t c, const LaidLine& l) { return c < l.start; });
    if (after == layout.lines.begin()) continue;
    size_t k = static_cast<size_t>(after - layout.lines.begin()) - 1;
    if (cluster < layout.lines[k].end) byLine[k].push_back(i);
  }
  return byLine;
}

// The left edge of line k (centred or at the rectangle's left).
int LineLeft(const LaidLine& line, const TextRect& rect, uint32_t format) {
  const int boxWidth = rect.right - rect.left;
  const int lineWidth = PixelsCeil(line.width);
  return rect.left + ((format & DT_CENTER) ? (boxWidth - lineWidth) / 2 : 0);
}

// Calls place(image, x, y) for every glyph of a line that has pixels, in order.
template <typename Place>
void PlaceLine(const TextLayout& layout, const std::vector<uint32_t>& glyphs, int x0, int baseline, Place&& place) {
  int64_t pen = static_cast<int64_t>(x0) * 64;
  for (uint32_t index : glyphs) {
    const font_detail::ShapedGlyph& g = layout.glyphs[index];
    const GlyphImage* image = font_detail::RenderGlyph(*g.face, g.glyph);
    if (image && image->width > 0) {
      int gx = static_cast<int>((pen + g.xOffset + 32) >> 6) + image->left;
      int gy = baseline - static_cast<int>((g.yOffset + 32) >> 6) - image->top;
      place(*image, gx, gy);
    }
    pen += g.advance;
  }
}

template <typename Painter>
void DrawLines(const Painter& painter, const Clip& clip, FontObject& font, const TextLayout& layout,
               const TextRect& rect, uint32_t format, const TextColours& colours, bool boxesStartClear) {
  const font_detail::SizedFace& primary = *font.primary;
  const auto& byLine = GlyphsByLine(layout);
  for (size_t k = 0; k < layout.lines.size(); ++k) {
    const LaidLine& line = layout.lines[k];
    const int top = rect.top + static_cast<int>(k) * primary.lineHeight;
    if (top >= clip.bottom) break;
    const int lineWidth = PixelsCeil(line.width);
    const int x0 = LineLeft(line, rect, format);
    // The first line's box holds nothing yet when the canvas starts as the background.
    if (colours.mode == BackgroundMode::Opaque && !(boxesStartClear && k == 0)) {
      const int x1 = std::max(std::max(x0, clip.left), 0), x2 = std::max(std::min(x0 + lineWidth, clip.right), 0);
      const int y1 = std::max(top, clip.top), y2 = std::min(top + primary.lineHeight, clip.bottom);
      if (x1 < x2) painter.Box(clip, x1, y1, x2, y2, colours.background & 0xFFFFFF);
    }
    PlaceLine(layout, byLine[k], x0, top + primary.ascent,
              [&](const GlyphImage& image, int gx, int gy) { painter.Glyph(clip, image, gx, gy); });
  }
}

// The glyph's coverages as the packed blends of the painter's colours, made again
// only for other colours.
const uint16_t* PackedGlyph(const GlyphImage& g, const PackedPainter& painter) {
  GlyphImage::Packed& p = g.packed;
  if (!p.made || p.colour != painter.colour || p.background != painter.background ||
      p.green6 != painter.canvas.green6) {
    p.pixels.resize(g.coverage.size());
    for (size_t i = 0; i < g.coverage.size(); ++i) p.pixels[i] = painter.overPacked[g.coverage[i]];
    p.colour = painter.colour;
    p.background = painter.background;
    p.green6 = painter.canvas.green6;
    p.made = true;
  }
  return p.pixels.data();
}

// bytes (one to two Words) copied as the first and the last Word, which overlap.
template <typename Word>
inline void CopyEnds(unsigned char* d, const unsigned char* s, size_t bytes) {
  Word first, last;
  std::memcpy(&first, s, sizeof first);
  std::memcpy(&last, s + bytes - sizeof last, sizeof last);
  std::memcpy(d, &first, sizeof first);
  std::memcpy(d + bytes - sizeof last, &last, sizeof last);
}

// n pixels copied (a glyph's row is a few pixels: two overlapping words).
inline void CopyPixels(uint16_t* to, const uint16_t* from, int n) {
  if (n <= 0) return;
  const size_t bytes = static_cast<size_t>(n) * 2;
  unsigned char* d = reinterpret_cast<unsigned char*>(to);
  const unsigned char* s = reinterpret_cast<const unsigned char*>(from);
  if (bytes >= 16) {
    unsigned char chunk[16];
    for (size_t i = 0; i + 16 < bytes; i += 16) {
      std::memcpy(chunk, s + i, 16);
      std::memcpy(d + i, chunk, 16);
    }
    std::memcpy(chunk, s + bytes - 16, 16);
    std::memcpy(d + bytes - 16, chunk, 16);
  } else if (bytes >= 8) {
    CopyEnds<uint64_t>(d, s, bytes);
  } else if (bytes >= 4) {
    CopyEnds<uint32_t>(d, s, bytes);
  } else {
    std::memcpy(d, s, 2);
  }
}

// One glyph of a one-line text, placed and clipped: the columns [left, right) of
// the rows [top, bottom). Columns in [shareLeft, shareRight) are drawn by no other
// glyph of the text.
struct PlacedGlyph {
  const GlyphImage* image;
  int x, y;  // of the glyph's first pixel
  int left, right, top, bottom;
  int shareRight;  // columns below: an earlier glyph may have drawn them
  int shareLeft;   // columns from here on: a later glyph may draw them
};

// A one-line text on a canvas of the background colour, drawn span by span: the
// columns of a glyph that no other glyph reaches are copied from the glyph's
// packed blends (kept with the glyph for the last colours; no branch, no kept
// channels); only the columns where
// neighbours may overlap go through the kept 8-bit channels, as PackedPainter does.
// Same pixels as PackedPainter.
// Sets the canvas's ink to the rows and columns the glyphs drew.
void DrawOneLinePacked(const PackedPainter& painter, const Clip& clip, FontObject& font, const TextLayout& layout,
                       const TextRect& rect, uint32_t format, PackedTextCanvas* canvas) {
  thread_local std::vector<PlacedGlyph> placed;
  placed.clear();
  const LaidLine& line = layout.lines[0];
  PlaceLine(layout, GlyphsByLine(layout)[0], LineLeft(line, rect, format), rect.top + font.primary->ascent,
            [&](const GlyphImage& image, int gx, int gy) {
              PlacedGlyph p{&image, gx, gy, std::max(gx, clip.left), std::min(gx + image.width, clip.right),
                            std::max(gy, clip.top), std::min(gy + image.rows, clip.bottom), 0, 0};
              if (p.left < p.right && p.top < p.bottom) placed.push_back(p);
            });
  // Which columns neighbours share: below the rightmost edge of the glyphs before,
  // from the leftmost edge of the glyphs after.
  int before = clip.left;
  for (PlacedGlyph& p : placed) {
    p.shareRight = std::clamp(before, p.left, p.right);
    before = std::max(before, p.right);
  }
  int after = clip.right;
  for (size_t i = placed.size(); i-- > 0;) {
    PlacedGlyph& p = placed[i];
    p.shareLeft = std::clamp(after, p.shareRight, p.right);
    after = std::min(after, p.left);
  }
  for (const PlacedGlyph& p : placed) {
    const GlyphImage& g = *p.image;
    const uint16_t* packed = PackedGlyph(g, painter);
    for (int y = p.top; y < p.bottom; ++y) {
      const ptrdiff_t at = static_cast<ptrdiff_t>(y - p.y) * g.width - p.x;  // of column 0
      uint16_t* row = painter.canvas.pixels + static_cast<ptrdiff_t>(y) * painter.canvas.stride;
      painter.Span(y, p.left, p.shareRight, g.coverage.data() + at);
      CopyPixels(row + p.shareRight, packed + at + p.shareRight, p.shareLeft - p.shareRight);
      painter.Span(y, p.shareLeft, p.right, g.coverage.data() + at);
    }
  }
  canvas->inkRight = 0;
  canvas->inkTop = 0;
  canvas->inkBottom = 0;
  if (placed.empty()) return;
  canvas->inkRight = before;
  canvas->inkTop = placed[0].top;
  canvas->inkBottom = placed[0].bottom;
  for (const PlacedGlyph& p : placed) {
    canvas->inkTop = std::min(canvas->inkTop, p.top);
    canvas->inkBottom = std::max(canvas->inkBottom, p.bottom);
  }
}

// The clip of a drawing: the canvas, and the rectangle unless DT_NOCLIP.
Clip ClipFor(int width, int height, const TextRect& rect, uint32_t format) {
  Clip clip{0, 0, width, height};
  if (!(format & DT_NOCLIP)) {
    clip.left = std::max(clip.left, rect.left);
    clip.top = std::max(clip.top, rect.top);
    clip.right = std::min(clip.right, rect.right);
    clip.bottom = std::min(clip.bottom, rect.bottom);
  }
  return clip;
}

// The text laid out for the rectangle (shaped once for the thread's last text).
TextLayout& LayOut(FontObject& font, const char16_t* text, int length, const TextRect& rect, uint32_t format) {
  TextLayout& layout = font_detail::ShapedText(font, text, length);
  font_detail::BreakLines(&layout, rect.right - rect.left, format);
  return layout;
}

}  // namespace

int DrawText(TextCanvas* canvas, FontHandle font, const char16_t* text, int length, const TextRect& rect,
             uint32_t format, const TextColours& colours) {
  if (!font || !font->primary || !text) return 0;
  std::lock_guard<std::mutex> hold(FontSystem().lock);
  const TextLayout& layout = LayOut(*font, text, length, rect, format);
  const int height = static_cast<int>(layout.lines.size()) * font->primary->lineHeight;
  if (canvas && canvas->pixels && canvas->width > 0 && canvas->height > 0 && canvas->stride >= canvas->width) {
    const Clip clip = ClipFor(canvas->width, canvas->height, rect, format);
    if (clip.left < clip.right && clip.top < clip.bottom) {
      DrawLines(RgbPainter{*canvas, colours.text & 0xFFFFFF}, clip, *font, layout, rect, format, colours, false);
    }
  }
  return height;
}

int DrawTextPacked(PackedTextCanvas* canvas, FontHandle font, const char16_t* text, int length, const TextRect& rect,
                   uint32_t format, const TextColours& colours) {
  if (!font || !font->primary || !text) return 0;
  if (!canvas || !canvas->pixels || canvas->width <= 0 || canvas->height <= 0 || canvas->stride < canvas->width)
    return 0;
  std::lock_guard<std::mutex> hold(FontSystem().lock);
  const TextLayout& layout = LayOut(*font, text, length, rect, format);
  const int height = static_cast<int>(layout.lines.size()) * font->primary->lineHeight;

  const uint32_t colour = colours.text & 0xFFFFFF, background = colours.background & 0xFFFFFF;
  // The blends of the background with the colour, made again only for other colours.
  struct Table {
    uint32_t colour = 0, background = 0;
    bool green6 = false, made = false;
    uint32_t over[256];
    uint16_t overPacked[256];
  };
  thread_local Table table;
  PackedPainter painter{*canvas, colour, background, nullptr, nullptr, 0, table.over, table.overPacked};
  if (!table.made || table.colour != colour || table.background != background || table.green6 != canvas->green6) {
    for (uint32_t a = 0; a < 256; ++a) {
      table.over[a] = a == 255 ? colour : Blend(background, colour, a);
      table.overPacked[a] = painter.Pack(table.over[a]);
    }
    table.colour = colour;
    table.background = background;
    table.green6 = canvas->green6;
    table.made = true;
  }
  FillRows(canvas->pixels, canvas->width, canvas->height, canvas->stride, table.overPacked[0]);
  // Known only for one line; nothing drawn: none.
  canvas->inkRight = layout.glyphs.empty() ? 0 : canvas->width;
  canvas->inkTop = 0;
  canvas->inkBottom = layout.glyphs.empty() ? 0 : canvas->height;
  const Clip clip = ClipFor(canvas->width, canvas->height, rect, format);
  if (clip.left < clip.right && clip.top < clip.bottom) {
    const size_t count = static_cast<size_t>(canvas->width) * static_cast<size_t>(canvas->height);
    thread_local std::vector<uint32_t> kept;
    thread_local std::vector<uint16_t> touched;
    thread_local uint16_t mark = 0;
    if (kept.size() < count) kept.resize(count);
    if (touched.size() < count) touched.resize(count);
    painter.kept = kept.data();
    if (++mark == 0) {  // every mark used: start over
      std::fill(touched.begin(), touched.end(), uint16_t(0));
      mark = 1;
    }
    painter.touched = touched.data();
    painter.mark = mark;
    if (layout.lines.size() == 1) {
      // The glyph images stay in their caches until the drawing is done.
      font_detail::GlyphCacheHold hold(*font);
      DrawOneLinePacked(painter, clip, *font, layout, rect, format, canvas);
    } else {
      DrawLines(painter, clip, *font, layout, rect, format, colours, true);
    }
    if (kept.size() > (1u << 20)) {  // a huge text's buffers are not kept
      std::vector<uint32_t>().swap(kept);
      std::vector<uint16_t>().swap(touched);
    }
  }
  return height;
}

}  // namespace plat
