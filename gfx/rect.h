// A rectangle of screen points as the program's hit regions and highlights are:
// left and top inclusive, right and bottom exclusive. An empty or inverted
// rectangle holds no point.
#pragma once
#include <cstdint>

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;

  constexpr bool Holds(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
  constexpr int32_t Width() const { return right - left; }
  constexpr int32_t Height() const { return bottom - top; }
};

// The rectangle of width x height whose top-left corner is (left, top).
constexpr Rect RectSized(int32_t left, int32_t top, int32_t width, int32_t height) {
  return {left, top, left + width, top + height};
}
