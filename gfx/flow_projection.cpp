// SurfaceProject, FlowCorners and PlaceFlowCover. Edges and source positions
// are 8.8 steps, row or column i using exactly i times the step; the only
// divisions are per row or per column, and the output is written along its rows.
#include "gfx/flow_projection.h"

#include <algorithm>
#include <cstring>

#include "gfx/blit_rows.h"
#include "gfx/display.h"
#include "gfx/pixel.h"
#include "gfx/surface_produce.h"

namespace {

// Writes the row span [from, from + count) of output row y, clipped to [0, W).
struct Output {
  // Rows lie width pixels apart without padding, so pixel (x, y) is pixels[y * width + x].
  uint16_t* pixels;
  int64_t width;  // W
  int64_t rows;   // allocated rows
};

// Each output row spans from the line P1-P3 to the line P2-P4.
void ProjectRows(const Output& out, const Surface& src, const FlowQuad& q, int64_t M, int64_t R, unsigned sh,
                 uint32_t m) {
  const int64_t span = M + 1;
  const int64_t vl = ((int64_t(q.x3) - q.x1) << FixedShift) / span;
  const int64_t vr = ((int64_t(q.x4) - q.x2) << FixedShift) / span;
  const int64_t sy = (int64_t(src.height) << FixedShift) / span;
  int64_t el = 0, er = 0, py = 0;
  for (int64_t i = 0; i <= M; ++i, el += vl, er += vr, py += sy) {
    if (i < 0 || i >= out.rows) continue;
    const int64_t left = q.x1 + (el >> FixedShift), right = q.x2 + (er >> FixedShift);
    const int64_t n = right - left + 1;
    if (n <= 0) continue;
    const int64_t sx = (int64_t(src.width) << FixedShift) / n;
    const uint16_t* in = src.pixels + size_t(py >> FixedShift) * size_t(src.width);
    uint16_t* row = out.pixels + size_t(i) * size_t(out.width);
    const int64_t k0 = std::max<int64_t>(0, -left), k1 = std::min<int64_t>(n, out.width - left);
    int64_t px = k0 * sx;
    for (int64_t k = k0; k < k1; ++k, px += sx) row[left + k] = in[px >> FixedShift];
  }
  // The mirror: row M + 1 + j repeats row M - j darkened over that row's span.
  for (int64_t j = 0; j + 2 <= R; ++j) {
    const int64_t i = M - j, to = M + 1 + j;
    if (i < 0 || to >= out.rows) continue;
    const int64_t left = q.x1 + ((i * vl) >> FixedShift), right = q.x2 + ((i * vr) >> FixedShift);
    const int64_t a = std::max<int64_t>(left, 0), b = std::min<int64_t>(right + 1, out.width);
    const uint16_t* from = out.pixels + size_t(i) * size_t(out.width);
    uint16_t* row = out.pixels + size_t(to) * size_t(out.width);
    if (b > a) DarkenSpan(row + a, from + a, int32_t(b - a), ReflectionAlpha, sh, m);
  }
}

// Each output column spans from the line P1-P2 (top) to the line P3-P4 (bottom).
// The columns are taken in chunks: a chunk's spans, source columns and steps are
// worked out once, then its rows are written across the chunk, so that the
// output is written along its rows and no column walks the plane.
constexpr int64_t ColumnChunk = 128;

// One output column of a chunk: where its image and its mirror lie in the output
// (clipped to the plane; empty ranges have from == end) and how it samples.
struct ColumnSamples {
  int64_t imageFrom, imageEnd;
  int64_t mirrorFrom, mirrorEnd;  // row r of the mirror repeats row mirrorBase - r
  int64_t mirrorBase;
  int64_t py, sy;                 // source row in 8.8 at imageFrom, its step per row
  const uint16_t* in;             // the source column
};

struct ColumnEdges {
  int64_t vt, vb, sx;  // 8.8 steps of the top and bottom edges and of the source column
};

ColumnSamples SamplesOf(const Output& out, const Surface& src, const FlowQuad& q, const ColumnEdges& e, int64_t i,
                        int64_t R) {
  const int64_t top = q.y1 + ((i * e.vt) >> FixedShift), bottom = q.y3 + ((i * e.vb) >> FixedShift);
  const int64_t n = bottom - top + 1;
  ColumnSamples c{0, 0, 0, 0, 2 * bottom + 1, 0, 0, src.pixels + size_t((i * e.sx) >> FixedShift)};
  if (n > 0) {
    const int64_t k0 = std::max<int64_t>(0, -top), k1 = std::min<int64_t>(n, out.rows - top);
    c.sy = (int64_t(src.height) << FixedShift) / n;
    if (k1 > k0) {
      c.imageFrom = top + k0;
      c.imageEnd = top + k1;
      c.py = k0 * c.sy;
    }
  }
  // The mirror below the bottom row b: rows b + 1 ... b + R repeat rows b, b - 1,
  // ... darkened; rows above the plane are not read.
  const int64_t from = std::max<int64_t>(bottom + 1, 0);
  const int64_t end = std::min({bottom + R, out.rows - 1, 2 * bottom + 1}) + 1;
  if (end > from) {
    c.mirrorFrom = from;
    c.mirrorEnd = end;
  }
  return c;
}

void ProjectColumnChunk(const Output& out, ColumnSamples* cs, int64_t x0, int64_t count, int64_t srcWidth,
                        unsigned sh, uint32_t m) {
  int64_t y0 = out.rows, y1 = 0;
  for (int64_t i = 0; i < count; ++i) {
    const ColumnSamples& c = cs[i];
    if (c.imageEnd > c.imageFrom) y0 = std::min(y0, c.imageFrom), y1 = std::max(y1, c.imageEnd);
    if (c.mirrorEnd > c.mirrorFrom) y0 = std::min(y0, c.mirrorFrom), y1 = std::max(y1, c.mirrorEnd);
  }
  const size_t stride = size_t(out.width);
  for (int64_t y = y0; y < y1; ++y) {
    uint16_t* row = out.pixels + size_t(y) * stride + size_t(x0);
    for (int64_t i = 0; i < count; ++i) {
      ColumnSamples& c = cs[i];
      if (y >= c.imageFrom && y < c.imageEnd) {
        row[i] = c.in[size_t(c.py >> FixedShift) * size_t(srcWidth)];
        c.py += c.sy;
      } else if (y >= c.mirrorFrom && y < c.mirrorEnd) {
        const uint16_t* from = out.pixels + size_t(c.mirrorBase - y) * stride + size_t(x0);
        row[i] = PixelDarken(from[i], ReflectionAlpha, sh, m);
      }
    }
  }
}

void ProjectColumns(const Output& out, const Surface& src, const FlowQuad& q, int64_t W, int64_t R, unsigned sh,
                    uint32_t m) {
  const ColumnEdges e{((int64_t(q.y2) - q.y1) << FixedShift) / W, ((int64_t(q.y4) - q.y3) << FixedShift) / W,
                      (int64_t(src.width) << FixedShift) / W};
  ColumnSamples cs[ColumnChunk];
  for (int64_t x0 = 0; x0 < W; x0 += ColumnChunk) {
    const int64_t count = std::min(ColumnChunk, W - x0);
    for (int64_t i = 0; i < count; ++i) cs[i] = SamplesOf(out, src, q, e, x0 + i, R);
    ProjectColumnChunk(out, cs, x0, count, src.width, sh, m);
  }
}

struct ProjectArgs {
  const Display* display;
  FlowQuad quad;
  uint32_t fill;
  bool withReflection;
};

bool Project(Surface& dst, const Surface& src, const void* p) {
  const ProjectArgs& a = *static_cast<const ProjectArgs*>(p);
  const FlowQuad& q = a.quad;
  // Clearing the size before the checks makes each early false return leave dst empty. It also
  // means src has to be a different Surface by the time this runs.
  SurfaceClearSize(dst);
  const bool horizontal = q.y1 == q.y2 && q.y3 == q.y4;
  const bool vertical = q.x1 == q.x3 && q.x2 == q.x4;
  if (!horizontal && !vertical) return false;
  const int64_t W = std::max({q.x1, q.x2, q.x3, q.x4});
  const int64_t M = std::max({q.y1, q.y2, q.y3, q.y4});
  // The mirror is half as high as the picture, rounded down: M = 99 gives 100 picture rows, R = 50
  // and 150 allocated rows.
  const int64_t R = a.withReflection ? (M + 1) >> 1 : 0;
  if (W <= 0 || M < 0 || src.width <= 0 || src.height <= 0) return false;
  const int64_t rows = M + 1 + R;
  const uint64_t count = uint64_t(W) * uint64_t(rows);
  // W and rows stem from 32-bit corners, so the doubled product cannot wrap in 64 bits before it
  // is compared.
  if (count * 2 > UINT32_MAX || !SurfaceGrowPixels(dst, count * 2)) return false;
  // Both bytes of a pixel get the low byte of fill. The background therefore equals uint16_t(fill)
  // only for fills of repeated bytes, such as 0x10101010.
  std::memset(dst.pixels, int(a.fill & 0xFF), count * 2);

  const Output out{dst.pixels, W, rows};
  const unsigned sh = a.display->spreadShift;
  const uint32_t m = a.display->spreadMask;
  // A plain rectangle passes both tests and goes by rows.
  if (horizontal)
    ProjectRows(out, src, q, M, R, sh, m);
  else
    ProjectColumns(out, src, q, W, R, sh, m);
  // Must follow the drawing, because the cover itself can reach the top-left corner and would
  // replace the key colour there.
  dst.pixels[0] = uint16_t(a.fill);
  dst.width = int32_t(W);
  // One row less than was allocated: M = 99 with R = 50 gives height 149, rows 0 to 148.
  dst.height = int32_t(M + R);
  return true;
}

}  // namespace

bool SurfaceProject(Surface& dst, const Display& display, const Surface& src, const FlowQuad& quad, uint32_t fill,
                    bool withReflection) {
  if (!SurfaceHasPixels(src)) {
    SurfaceClearSize(dst);
    return false;
  }
  ProjectArgs args{&display, quad, fill, withReflection};
  return ProduceAliased(dst, src, Project, &args);
}

bool SurfaceProject(Surface& dst, const Display& display, const Surface& src, int32_t x1, int32_t y1, int32_t x2,
                    int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4, uint32_t fill, bool withReflection) {
  return SurfaceProject(dst, display, src, FlowQuad{x1, y1, x2, y2, x3, y3, x4, y4}, fill, withReflection);
}

FlowQuad FlowCorners(int32_t w, int32_t h, int32_t steps, int32_t side) {
  if (steps == 0) {
    const int32_t right = w - w / 20, bottom = h - (h >> 5);
    return {0, 0, right, 0, 0, bottom, right, bottom};
  }
  // For w = 200, h = 160, steps = 2: f = 20, e = 5, hh = 150 and edge = 140. Side 1 then runs from
  // rows 10..140 at the left to 0..150 at the right; side 0 has the taller end in column 0. Many
  // steps bring edge to 0 or below (here 9), and SurfaceProject then gives false.
  const int32_t f = w / 10, e = h >> 5, hh = h - 2 * e;
  const int32_t edge = w - f - steps * f;
  if (side == 1) return {0, steps * e, edge, 0, 0, hh - steps * e, edge, hh};
  return {edge, 0, 0, steps * e, edge, hh, 0, hh - steps * e};
}

void PlaceFlowCover(FlowCover& entry, int32_t steps, int32_t side, const FlowPlacement& place) {
  entry.steps = steps;
  const Surface* source = entry.loadState != 0 && entry.cover ? entry.cover : place.defaultCover;
  const int32_t h = source ? source->height : 0;
  if (entry.projected) {
    if (source && place.display)
      SurfaceProject(*entry.projected, *place.display, *source, FlowCorners(source->width, h, steps, side),
                     FlowFillTurned, true);
    else
      SurfaceClearSize(*entry.projected);
  }
  // Read after projecting, since the turn changes the width; an empty result counts as width 0.
  const int32_t projectedWidth = entry.projected ? entry.projected->width : 0;
  // Uses the source height, so the mirror below does not push the cover upwards.
  int32_t y = (place.flowBaseline - h) / 2;
  if (steps != 0) {
    entry.x = (place.flowSlotWidth - projectedWidth) / 2;
    // Side 0 is centred in the slot at the left screen edge, side 1 in the one at the right. With
    // screen 240, slot 80 and width 60, x is 10 or 170.
    if (side == 1) entry.x += place.screenWidth - place.flowSlotWidth;
  } else {
    entry.x = (place.screenWidth - projectedWidth) / 2;
  }
  entry.y = std::max(y, place.flowMinY);
}
