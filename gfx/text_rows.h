// The row text cache of the track list: a ring of
// rendered row texts covering the rows visible at the current scroll offset, so
// that scrolling by one row renders one text and never copies a Surface.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/display.h"
#include "gfx/layout.h"
#include "gfx/surface.h"
#include "gfx/text_render.h"

// The list the rows show (the browse list), seen through its nodes: the list views
// fill it in. A row's text is the file name of its node's path (the text after the
// last backslash).
struct RowSource {
  const void* first = nullptr;  // first node, null for an empty list
  int32_t count = 0;            // rows in the list (the library track count)
  const void* (*next)(const void* node) = nullptr;  // null after the last node
  const void* (*prev)(const void* node) = nullptr;  // null before the first node
  const char16_t* (*path)(const void* node) = nullptr;
};

// Ring of rendered row texts. The ring holds at least 16 Surfaces and grows to the
// slot count the screen needs, so a long screen side above 1063 pixels (more than 16
// rows of 56) gets all of its rows.
constexpr int32_t RowRingMinimum = 16;

struct RowTextCache {
  std::vector<Surface> ring;  // grow-only
  std::vector<TextInk> ink;   // of each ring Surface: the part its keyed blit shows
  int32_t slotCount = 0;      // slots in use: min(list capacity, rows)
  int32_t firstSlot = -1;     // ring index of the first cached row; -1: invalid
  int32_t firstIndex = 0;     // list index of the first cached row
  const void* firstItem = nullptr;  // node of the first cached row
  RowSource rows;
};

// The text subsystem's process-wide state (window thread only).
struct TextState {
  RowTextCache rowCache;
};
TextState& TextRendering();
// Frees the ring's Surfaces and starts over (start-up and tests).
void ResetTextState();

// Start over for a new list: firstSlot -1, firstIndex 0, firstItem the first node,
// slotCount = min(listCapacity, rows.count) (never below 0); the ring grows to fit.
void InvalidateRowTextCache(const RowSource& rows, int32_t listCapacity);
// Brings the cache to the rows visible at a scroll offset (pixels >= 0 from the top).
void FillRowTextCache(int32_t scrollOffset);
// Ring slot of the cached row with list index i, or -1 when it is not cached.
int32_t RowCacheSlotOf(int32_t index);
// The part of a ring slot's Surface that a keyed blit shows (see TextInk).
TextInk RowCacheInk(int32_t slot);
