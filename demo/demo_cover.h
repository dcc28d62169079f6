// The demo albums' covers: a two-colour gradient, a few shapes in an accent
// colour and the album's title (with the artist above it) in the program's text
// renderer, drawn at any square size.
#pragma once
#include <cstdint>
#include <string>

#include "demo/demo_picture.h"

enum class DemoShape : uint8_t { Sun, Circles, Stripes, Waves, Mountains, Tiles, Rings, Diamonds };

struct DemoCoverStyle {
  uint32_t top;     // 0xRRGGBB at the top of the gradient
  uint32_t bottom;  // ... and at the bottom
  uint32_t accent;  // the shapes
  DemoShape shape;
};

// size: the side in pixels (16 .. 1024). False when the size is outside that range.
// A text that no installed face can show is left out; the picture is still made.
bool DemoDrawCover(const DemoCoverStyle& style, const std::string& title, const std::string& artist, int size,
                   DemoImage* out);
