// Text layout: decoding, per-character face choice, HarfBuzz shaping of each run of
// one face, and line breaking at line ends or between words.
#include "platform/font_internal.h"

namespace plat::font_detail {
namespace {

void DecodeUtf16(const char16_t* text, int length, std::vector<char32_t>* out) {
  out->clear();
  if (!text) return;
  size_t n = 0;
  if (length < 0) {
    while (n < kMaxTextChars * 2 && text[n] != 0) ++n;
  } else {
    n = static_cast<size_t>(length);
  }
  for (size_t i = 0; i < n && out->size() < kMaxTextChars; ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // lone surrogate
    }
    out->push_back(c);
  }
}

bool IsSpace(char32_t c) { return c == 0x20 || c == 0x3000; }

// Ideographs, kana and full-width forms: a line may break before and after each.
bool IsBreakAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

void ShapeRun(SizedFace* face, TextLayout* layout, hb_buffer_t* buffer, size_t start, size_t end) {
  hb_buffer_clear_contents(buffer);
  hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(layout->chars.data()),
                      static_cast<int>(layout->chars.size()), static_cast<unsigned>(start),
                      static_cast<int>(end - start));
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(face->shaper, buffer, nullptr, 0);
  unsigned count = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
  int32_t extra = static_cast<int32_t>(face->boldAdvance);
  for (unsigned i = 0; i < count; ++i) {
    ShapedGlyph g{face, info[i].codepoint, pos[i].x_advance + extra, pos[i].x_offset, pos[i].y_offset,
                  info[i].cluster};
    if (g.cluster >= layout->chars.size()) continue;
    layout->glyphs.push_back(g);
    layout->charAdvance[g.cluster] += g.advance;
    layout->clusterStart[g.cluster] = 1;
  }
}

}  // namespace

void ShapeText(FontObject& font, const char16_t* text, int length, TextLayout* out) {
  out->glyphs.clear();
  out->lines.clear();
  out->missing = 0;
  DecodeUtf16(text, length, &out->chars);
  size_t n = out->chars.size();
  out->charAdvance.assign(n, 0);
  out->clusterStart.assign(n, 0);
  if (n == 0) return;
  thread_local std::vector<SizedFace*> faces;
  faces.assign(n, nullptr);
  for (size_t i = 0; i < n; ++i) {
    bool missing = false;
    faces[i] = FaceForChar(font, out->chars[i], &missing);
    if (missing) ++out->missing;
    if (!faces[i]) out->clusterStart[i] = 1;  // control characters stand alone
  }
  // One shaping buffer for the thread, kept from text to text.
  struct Buffer {
    hb_buffer_t* buffer = hb_buffer_create();
    ~Buffer() { hb_buffer_destroy(buffer); }
  };
  thread_local Buffer shaping;
  size_t start = 0;
  while (start < n) {
    size_t end = start + 1;
    while (end < n && faces[end] == faces[start]) ++end;
    if (faces[start]) ShapeRun(faces[start], out, shaping.buffer, start, end);
    start = end;
  }
}

TextLayout& ShapedText(FontObject& font, const char16_t* text, int length) {
  struct Last {
    uint64_t serial = 0;
    std::u16string text;
    TextLayout layout;
  };
  thread_local Last last;
  size_t n = 0;
  if (text && length < 0) {
    while (n < kMaxTextChars * 2 && text[n] != 0) ++n;
  } else if (text) {
    n = static_cast<size_t>(length);
  }
  const std::u16string_view given(text ? text : u"", n);
  if (last.serial != font.serial || last.text != given) {
    last.serial = 0;  // not valid while it is being made
    ShapeText(font, text, length, &last.layout);
    last.text.assign(given);
    last.serial = font.serial;
  }
  return last.layout;
}

void BreakLines(TextLayout* layout, int boxWidth, uint32_t format) {
  layout->lines.clear();
  const std::vector<char32_t>& chars = layout->chars;
  const uint32_t n = static_cast<uint32_t>(chars.size());
  const bool single = (format & DT_SINGLELINE) != 0;
  const bool wrap = !single && (format & DT_WORDBREAK) != 0;
  const int64_t limit = static_cast<int64_t>(boxWidth > 0 ? boxWidth : 0) * 64;

  // A line broken by the wrap does not count the spaces it ends with.
  auto addLine = [&](uint32_t s, uint32_t e, bool wrapped) {
    int64_t width = 0, visible = 0;
    for (uint32_t i = s; i < e; ++i) {
      width += layout->charAdvance[i];
      if (!wrapped || !IsSpace(chars[i])) visible = width;
    }
    layout->lines.push_back({s, e, static_cast<int32_t>(visible)});
  };

  if (single) {
    addLine(0, n, false);
    return;
  }
  uint32_t pos = 0;
  do {
    // The paragraph runs to the next line end.
    uint32_t paraEnd = pos;
    while (paraEnd < n && !IsLineEnd(chars[paraEnd])) ++paraEnd;
    uint32_t lineStart = pos;
    while (true) {
      uint32_t end = paraEnd;
      if (wrap) {
        int64_t x = 0;
        uint32_t lastBreak = 0;  // 0: none yet (a break at lineStart is never taken)
        for (uint32_t i = lineStart; i < paraEnd; ++i) {
          bool boundary = layout->clusterStart[i] != 0;
          if (boundary && i > lineStart && IsBreakAnywhere(chars[i])) lastBreak = i;
          if (boundary && i > lineStart && !IsSpace(chars[i]) && x + layout->charAdvance[i] > limit) {
            end = lastBreak > lineStart ? lastBreak : i;
            break;
          }
          x += layout->charAdvance[i];
          if (boundary && (IsSpace(chars[i]) || IsBreakAnywhere(chars[i]))) {
            uint32_t after = i + 1;
            while (after < paraEnd && !layout->clusterStart[after]) ++after;
            lastBreak = after;
          }
        }
      }
      addLine(lineStart, end, end < paraEnd);
      if (end >= paraEnd) break;
      lineStart = end;
    }
    pos = paraEnd;
    if (pos < n) {
      // CR LF, CR or LF ends the line; a line end at the very end of the text adds none.
      if (chars[pos] == 0x0D && pos + 1 < n && chars[pos + 1] == 0x0A) ++pos;
      ++pos;
      if (pos >= n) break;
    }
  } while (pos < n);
}

}  // namespace plat::font_detail
