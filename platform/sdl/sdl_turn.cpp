// The desktop window's picture when the simulated phone is turned.
#include "platform/sdl/sdl_frontend.h"

#include "platform/screen.h"

namespace plat {

// Orientation 1: the picture's (x, y) is the frame's (y, height - 1 - x).
// Orientation 4: the picture's (x, y) is the frame's (width - 1 - y, x).
void TurnedPointToFrame(int orientation, int width, int height, int* x, int* y) {
  const int tx = *x, ty = *y;
  if (orientation == 1) {
    *x = ty;
    *y = height - 1 - tx;
  } else if (orientation == 4) {
    *x = width - 1 - ty;
    *y = tx;
  }
}

uint32_t TurnedArrowToFrame(int orientation, uint32_t key) {
  // TurnedPointToFrame takes a step (dx, dy) of the picture to (dy, -dx) of the
  // frame at orientation 1 and to (-dy, dx) at 4.
  if (orientation == 1) return TurnArrowQuarter(key, false);
  if (orientation == 4) return TurnArrowQuarter(key, true);
  return key;
}

void TurnFrame(const uint16_t* frame, int width, int height, int orientation, uint16_t* turned) {
  // The turned picture is height pixels wide and width rows high. It is written in
  // tiles, so that the frame rows a tile reads stay cached while it is written.
  constexpr int Tile = 32;
  for (int ty0 = 0; ty0 < width; ty0 += Tile) {
    const int ty1 = ty0 + Tile < width ? ty0 + Tile : width;
    for (int tx0 = 0; tx0 < height; tx0 += Tile) {
      const int tx1 = tx0 + Tile < height ? tx0 + Tile : height;
      for (int ty = ty0; ty < ty1; ++ty) {
        uint16_t* row = turned + static_cast<size_t>(ty) * height;
        if (orientation == 4) {
          // Along a picture row the frame's y grows at the frame column width - 1 - ty.
          const uint16_t* column = frame + (width - 1 - ty);
          for (int tx = tx0; tx < tx1; ++tx) row[tx] = column[static_cast<size_t>(tx) * width];
        } else {
          // Orientation 1: along a picture row the frame's y falls at the frame column ty.
          const uint16_t* column = frame + ty;
          for (int tx = tx0; tx < tx1; ++tx) row[tx] = column[static_cast<size_t>(height - 1 - tx) * width];
        }
      }
    }
  }
}

}  // namespace plat
