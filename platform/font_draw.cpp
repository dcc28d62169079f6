// DrawText: lays the text out in its rectangle and blends the anti-aliased glyphs
// into the canvas.
#include <algorithm>

#include "platform/font_internal.h"

namespace plat {
namespace {

using font_detail::FontSystem;
using font_detail::GlyphImage;
using font_detail::LaidLine;
using font_detail::PixelsCeil;
using font_detail::TextLayout;

struct Clip {
  int left, top, right, bottom;  // half-open
};

inline uint32_t BlendChannel(uint32_t under, uint32_t over, uint32_t a) {
  return (under * (255 - a) + over * a + 127) / 255;
}

void BlendGlyph(const TextCanvas& canvas, const Clip& clip, const GlyphImage& g, int x0, int y0, uint32_t colour) {
  const uint32_t fr = (colour >> 16) & 0xFF, fg = (colour >> 8) & 0xFF, fb = colour & 0xFF;
  const int left = std::max(x0, clip.left), right = std::min(x0 + g.width, clip.right);
  const int top = std::max(y0, clip.top), bottom = std::min(y0 + g.rows, clip.bottom);
  for (int y = top; y < bottom; ++y) {
    const uint8_t* cov = g.coverage.data() + static_cast<ptrdiff_t>(y - y0) * g.width - x0;
    uint32_t* row = canvas.pixels + static_cast<ptrdiff_t>(y) * canvas.stride;
    for (int x = left; x < right; ++x) {
      uint32_t a = cov[x];
      if (a == 0) continue;
      if (a == 255) {
        row[x] = colour & 0xFFFFFF;
        continue;
      }
      uint32_t p = row[x];
      row[x] = (BlendChannel((p >> 16) & 0xFF, fr, a) << 16) | (BlendChannel((p >> 8) & 0xFF, fg, a) << 8) |
               BlendChannel(p & 0xFF, fb, a);
    }
  }
}

void FillBox(const TextCanvas& canvas, const Clip& clip, int x1, int y1, int x2, int y2, uint32_t colour) {
  x1 = std::max(x1, clip.left);
  x2 = std::min(x2, clip.right);
  y1 = std::max(y1, clip.top);
  y2 = std::min(y2, clip.bottom);
  for (int y = y1; y < y2; ++y) {
    uint32_t* row = canvas.pixels + static_cast<ptrdiff_t>(y) * canvas.stride;
    std::fill(row + std::max(x1, 0), row + std::max(x2, 0), colour & 0xFFFFFF);
  }
}

void DrawLines(const TextCanvas& canvas, const Clip& clip, FontObject& font, const TextLayout& layout,
               const TextRect& rect, uint32_t format, const TextColours& colours) {
  const font_detail::SizedFace& primary = *font.primary;
  const int boxWidth = rect.right - rect.left;
  // The glyphs of each line, in shaping order (lines are sorted by their first character).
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
  for (size_t k = 0; k < layout.lines.size(); ++k) {
    const LaidLine& line = layout.lines[k];
    const int top = rect.top + static_cast<int>(k) * primary.lineHeight;
    if (top >= clip.bottom) break;
    const int lineWidth = PixelsCeil(line.width);
    const int x0 = rect.left + ((format & DT_CENTER) ? (boxWidth - lineWidth) / 2 : 0);
    if (colours.mode == BackgroundMode::Opaque) {
      FillBox(canvas, clip, x0, top, x0 + lineWidth, top + primary.lineHeight, colours.background);
    }
    const int baseline = top + primary.ascent;
    int64_t pen = static_cast<int64_t>(x0) * 64;
    for (uint32_t index : byLine[k]) {
      const font_detail::ShapedGlyph& g = layout.glyphs[index];
      const GlyphImage* image = font_detail::RenderGlyph(*g.face, g.glyph);
      if (image && image->width > 0) {
        int gx = static_cast<int>((pen + g.xOffset + 32) >> 6) + image->left;
        int gy = baseline - static_cast<int>((g.yOffset + 32) >> 6) - image->top;
        BlendGlyph(canvas, clip, *image, gx, gy, colours.text);
      }
      pen += g.advance;
    }
  }
}

}  // namespace

int DrawText(TextCanvas* canvas, FontHandle font, const char16_t* text, int length, const TextRect& rect,
             uint32_t format, const TextColours& colours) {
  if (!font || !font->primary || !text) return 0;
  std::lock_guard<std::mutex> hold(FontSystem().lock);
  thread_local TextLayout layout;
  font_detail::ShapeText(*font, text, length, &layout);
  font_detail::BreakLines(&layout, rect.right - rect.left, format);
  const int height = static_cast<int>(layout.lines.size()) * font->primary->lineHeight;
  if (canvas && canvas->pixels && canvas->width > 0 && canvas->height > 0 && canvas->stride >= canvas->width) {
    Clip clip{0, 0, canvas->width, canvas->height};
    if (!(format & DT_NOCLIP)) {
      clip.left = std::max(clip.left, rect.left);
      clip.top = std::max(clip.top, rect.top);
      clip.right = std::min(clip.right, rect.right);
      clip.bottom = std::min(clip.bottom, rect.bottom);
    }
    if (clip.left < clip.right && clip.top < clip.bottom) {
      DrawLines(*canvas, clip, *font, layout, rect, format, colours);
    }
  }
  return height;
}

}  // namespace plat
