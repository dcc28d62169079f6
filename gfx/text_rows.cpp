// The row text cache: a ring of rendered row texts that follows the scroll offset.
#include "gfx/text_rows.h"

#include <algorithm>

#include "gfx/program_screen.h"
#include "gfx/text_render.h"

namespace {

// The file name of a row: the text after the last backslash of its path.
const char16_t* RowText(const RowSource& rows, const void* node) {
  const char16_t* path = rows.path ? rows.path(node) : nullptr;
  if (!path) return u"";
  const char16_t* name = path;
  for (const char16_t* p = path; *p; ++p) {
    if (*p == u'\\') name = p + 1;
  }
  return name;
}

const void* Next(const RowSource& rows, const void* node) { return node && rows.next ? rows.next(node) : nullptr; }
const void* Prev(const RowSource& rows, const void* node) { return node && rows.prev ? rows.prev(node) : nullptr; }

// Renders rows with a font made for this fill (made at the first row that needs it,
// so a fill that renders nothing costs nothing) and deleted at its end.
struct RowRenderer {
  const Display& display;
  int32_t boxWidth;
  plat::FontHandle font = nullptr;

  RowRenderer(const Display& d, int32_t width) : display(d), boxWidth(width) {}
  ~RowRenderer() {
    if (font) plat::DeleteFont(font);
  }
  RowRenderer(const RowRenderer&) = delete;
  RowRenderer& operator=(const RowRenderer&) = delete;

  void Render(RowTextCache& c, int32_t slot, const void* node) {
    if (!font) font = CreateUiFont(ListTextHeight, ListRowTextWeight);
    Surface& text = c.ring[size_t(slot)];
    TextInk& ink = c.ink[size_t(slot)];
    ink = TextInk{text.width, 0, text.height};
    if (!font) return;
    if (!RenderTextWithFont(text, display, font, DarkTextColour, RowText(c.rows, node), TextLinesOnly, boxWidth,
                            ListRowHeight, 0, WhiteTextColour, &ink))
      ink = TextInk{text.width, 0, text.height};
  }
  // Slots 0.. from node, stopping at the end of the list.
  void RenderFrom(RowTextCache& c, const void* node) {
    for (int32_t s = 0; s < c.slotCount && node; ++s, node = Next(c.rows, node)) Render(c, s, node);
  }
};

}  // namespace

TextState& TextRendering() {
  static TextState state;
  return state;
}

void ResetTextState() {
  TextState& t = TextRendering();
  for (Surface& s : t.rowCache.ring) SurfaceFree(s);
  t.rowCache = RowTextCache();
}

void InvalidateRowTextCache(const RowSource& rows, int32_t listCapacity) {
  RowTextCache& c = TextRendering().rowCache;
  c.rows = rows;
  c.slotCount = std::max<int32_t>(0, std::min(listCapacity, rows.count));
  // The ring is sized for the screen: never fewer than 16 slots, more when needed.
  size_t want = size_t(std::max(c.slotCount, RowRingMinimum));
  while (c.ring.size() < want) {
    Surface s;
    SurfaceInit(s);
    c.ring.push_back(s);
  }
  c.ink.resize(c.ring.size());
  c.firstSlot = -1;
  c.firstIndex = 0;
  c.firstItem = rows.first;
}

int32_t RowCacheSlotOf(int32_t index) {
  const RowTextCache& c = TextRendering().rowCache;
  if (c.firstSlot < 0 || c.slotCount <= 0 || index < c.firstIndex || index >= c.firstIndex + c.slotCount) return -1;
  return (c.firstSlot + (index - c.firstIndex)) % c.slotCount;
}

TextInk RowCacheInk(int32_t slot) {
  const RowTextCache& c = TextRendering().rowCache;
  if (slot < 0 || size_t(slot) >= c.ring.size() || size_t(slot) >= c.ink.size()) return TextInk{};
  const Surface& s = c.ring[size_t(slot)];
  const TextInk& k = c.ink[size_t(slot)];
  const int32_t top = std::clamp(k.top, 0, s.height), bottom = std::clamp(k.bottom, top, s.height);
  return TextInk{std::clamp(k.right, 0, s.width), top, bottom};
}

void FillRowTextCache(int32_t scrollOffset) {
  TextState& t = TextRendering();
  RowTextCache& c = t.rowCache;
  if (c.slotCount <= 0 || c.ring.size() < size_t(c.slotCount)) return;
  const ProgramScreen& screen = Screen();
  RowRenderer renderer(screen.display, screen.layout.ScreenWidth);
  const int32_t i = std::max(0, scrollOffset) / ListRowHeight;

  if (c.firstSlot < 0) {
    renderer.RenderFrom(c, c.rows.first);
    c.firstSlot = 0;
    c.firstIndex = 0;
    c.firstItem = c.rows.first;
  } else {
    const int32_t n = i > c.firstIndex ? i - c.firstIndex : c.firstIndex - i;
    if (n >= c.slotCount) {
      // A jump: walk to the new first row, stopping at the list's ends, and render
      // every slot from slot 0.
      for (int32_t k = 0; k < n; ++k) {
        const void* step = i > c.firstIndex ? Next(c.rows, c.firstItem) : Prev(c.rows, c.firstItem);
        if (!step) break;
        c.firstItem = step;
        c.firstIndex += i > c.firstIndex ? 1 : -1;
      }
      renderer.RenderFrom(c, c.firstItem);
      c.firstSlot = 0;
    } else if (i > c.firstIndex) {
      // Down: the row entering at the bottom goes into the slot of the row leaving
      // at the top.
      for (int32_t k = 0; k < n; ++k) {
        const void* entering = c.firstItem;
        for (int32_t s = 0; s < c.slotCount && entering; ++s) entering = Next(c.rows, entering);
        if (!entering) break;
        renderer.Render(c, c.firstSlot, entering);
        c.firstItem = Next(c.rows, c.firstItem);
        ++c.firstIndex;
        c.firstSlot = (c.firstSlot + 1) % c.slotCount;
      }
    } else if (i < c.firstIndex) {
      // Up: the row entering at the top takes the slot before the first.
      for (int32_t k = 0; k < n; ++k) {
        const void* entering = Prev(c.rows, c.firstItem);
        if (!entering) break;
        c.firstItem = entering;
        c.firstSlot = c.firstSlot == 0 ? c.slotCount - 1 : c.firstSlot - 1;
        --c.firstIndex;
        renderer.Render(c, c.firstSlot, entering);
      }
    }
  }
}
