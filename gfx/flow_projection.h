// The album-flow projection: a cover drawn as a trapezoid from four corner
// points with its darkened mirror image below it, produced in one pass.
#pragma once
#include <cstdint>

#include "gfx/surface.h"

struct Display;

// Corners in the output's pixel coordinates: the edges P1-P3 and P2-P4.
struct FlowQuad {
  int32_t x1, y1, x2, y2, x3, y3, x4, y4;
};

// Background fills: black for the flat centre cover, 0x10 bytes for turned covers.
constexpr uint32_t FlowFillFlat = 0;
constexpr uint32_t FlowFillTurned = 0x10101010u;

// Horizontal trapezoid (y1 = y2, y3 = y4) or vertical trapezoid (x1 = x3,
// x2 = x4); any other quad gives false and an empty dst. The result has no
// alpha plane and its top-left pixel is the fill, for drawing with OpKeyed.
bool SurfaceProject(Surface& dst, const Display& display, const Surface& src, int32_t x1, int32_t y1, int32_t x2,
                    int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4, uint32_t fill, bool withReflection);
bool SurfaceProject(Surface& dst, const Display& display, const Surface& src, const FlowQuad& quad, uint32_t fill,
                    bool withReflection);

// The corners of a cover turned by steps (0 = flat) on side 1 (right of the
// centre) or 0 (left of it).
FlowQuad FlowCorners(int32_t coverWidth, int32_t coverHeight, int32_t steps, int32_t side);

// What PlaceFlowCover reads of the album flow and the layout.
struct FlowPlacement {
  const Display* display;
  const Surface* defaultCover;  // the cover of album-flow record 0
  int32_t screenWidth;          // ScreenWidth
  int32_t flowSlotWidth;        // FlowSlotWidth
  int32_t flowBaseline;         // FlowBaseline
  int32_t flowMinY;             // the smallest y a cover may take
};

// The album-flow record's fields that PlaceFlowCover reads and writes.
struct FlowCover {
  const Surface* cover;  // the decoded cover
  int32_t loadState;     // 0 = not loaded: the default cover is projected
  Surface* projected;
  int32_t x, y;          // screen position of the projected Surface
  int32_t steps;         // turn steps of the last projection
};

// Projects the cover with FlowCorners into cover.projected and positions it.
// An empty or failed projection still gets its position.
void PlaceFlowCover(FlowCover& entry, int32_t steps, int32_t side, const FlowPlacement& place);
