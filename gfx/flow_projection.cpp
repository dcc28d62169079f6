// SurfaceProject, FlowCorners and PlaceFlowCover. Edges and source positions
// are 8.8 steps accumulated by addition; the only divisions are per row or
// per column.
#include "gfx/flow_projection.h"

#include <algorithm>
#include <cstring>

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
  // Rows 0 to M are both included, hence M + 1. Rounding the source step down keeps py below the
  // source height even in row M: 100 source rows over 50 output rows step by exactly 2.
  const int64_t span = M + 1;
  const int64_t vl = ((int64_t(q.x3) - q.x1) << FixedShift) / span;
  const int64_t vr = ((int64_t(q.x4) - q.x2) << FixedShift) / span;
  const int64_t sy = (int64_t(src.height) << FixedShift) / span;
  int64_t el = 0, er = 0, py = 0;
  // The edge and source steps advance in the loop header, so a row skipped by continue still moves
  // them on and later rows stay aligned.
  for (int64_t i = 0; i <= M; ++i, el += vl, er += vr, py += sy) {
    if (i < 0 || i >= out.rows) continue;
    const int64_t left = q.x1 + (el >> FixedShift), right = q.x2 + (er >> FixedShift);
    // The right edge is inclusive. Where the edges cross, n is zero or less and the row keeps the
    // background.
    const int64_t n = right - left + 1;
    if (n <= 0) continue;
    const int64_t sx = (int64_t(src.width) << FixedShift) / n;
    const uint16_t* in = src.pixels + size_t(py >> FixedShift) * size_t(src.width);
    uint16_t* row = out.pixels + size_t(i) * size_t(out.width);
    // Clipping must also move the source position: with left = -3 the loop starts at k = 3 and px
    // = 3 * sx, so the picture is cut off rather than shifted.
    const int64_t k0 = std::max<int64_t>(0, -left), k1 = std::min<int64_t>(n, out.width - left);
    int64_t px = k0 * sx;
    for (int64_t k = k0; k < k1; ++k, px += sx) row[left + k] = in[px >> FixedShift];
  }
  // The mirror: row M + 1 + j repeats row M - j darkened over that row's span.
  for (int64_t j = 0; j + 2 <= R; ++j) {
    const int64_t i = M - j, to = M + 1 + j;
    if (i < 0 || to >= out.rows) continue;
    // The products equal the sums el and er had in row i, so the mirror covers exactly the pixels
    // drawn there and leaves the background beside them undarkened.
    const int64_t left = q.x1 + ((i * vl) >> FixedShift), right = q.x2 + ((i * vr) >> FixedShift);
    const int64_t a = std::max<int64_t>(left, 0), b = std::min<int64_t>(right + 1, out.width);
    const uint16_t* from = out.pixels + size_t(i) * size_t(out.width);
    uint16_t* row = out.pixels + size_t(to) * size_t(out.width);
    for (int64_t x = a; x < b; ++x) row[x] = PixelDarken(from[x], ReflectionAlpha, sh, m);
  }
}

// Each output column spans from the line P1-P2 (top) to the line P3-P4 (bottom).
void ProjectColumns(const Output& out, const Surface& src, const FlowQuad& q, int64_t W, int64_t R, unsigned sh,
                    uint32_t m) {
  // Columns run from 0 to W - 1 and take their edges from P1 and P3 towards P2 and P4. The x
  // values count only through W, so P1 belongs to column 0 even when x1 is greater than x2.
  const int64_t vt = ((int64_t(q.y2) - q.y1) << FixedShift) / W;
  const int64_t vb = ((int64_t(q.y4) - q.y3) << FixedShift) / W;
  const int64_t sx = (int64_t(src.width) << FixedShift) / W;
  const size_t stride = size_t(out.width);
  int64_t et = 0, eb = 0, px = 0;
  for (int64_t i = 0; i < W; ++i, et += vt, eb += vb, px += sx) {
    const int64_t top = q.y1 + (et >> FixedShift), bottom = q.y3 + (eb >> FixedShift);
    const int64_t n = bottom - top + 1;
    uint16_t* column = out.pixels + size_t(i);
    if (n > 0) {
      const int64_t sy = (int64_t(src.height) << FixedShift) / n;
      const uint16_t* in = src.pixels + size_t(px >> FixedShift);
      // Same clipping as in ProjectRows, turned by 90 degrees: rows above the plane are skipped
      // and the source position moves on with them.
      const int64_t k0 = std::max<int64_t>(0, -top), k1 = std::min<int64_t>(n, out.rows - top);
      int64_t py = k0 * sy;
      for (int64_t k = k0; k < k1; ++k, py += sy)
        column[size_t(top + k) * stride] = in[size_t(py >> FixedShift) * size_t(src.width)];
    }
    // The mirror below the column's bottom row b: rows b + 1 ... b + R repeat
    // rows b, b - 1, ... darkened; rows above the plane are not read.
    for (int64_t k = 0; k < R; ++k) {
      // With bottom = 99, row 99 goes to 100, 98 to 101 and so on. Sources stay at or above bottom
      // and targets below it, so no darkened pixel is darkened twice. Since to only grows, the
      // first one past the plane ends the column.
      const int64_t from = bottom - k, to = bottom + 1 + k;
      if (from < 0 || to < 0) continue;
      if (to >= out.rows || from >= out.rows) break;
      column[size_t(to) * stride] = PixelDarken(column[size_t(from) * stride], ReflectionAlpha, sh, m);
    }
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
