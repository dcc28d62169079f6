// What the views' entries of the view table share under the finger: the glide
// constants, the test of a release that glides no more, and the glide step of a
// vertical area.
#pragma once
#include <cstdint>

#include "app/view_table.h"
#include "views/kinetic.h"

constexpr double GlideSpeedMinimum = 60.0;  // pixels per second
constexpr uint32_t GlideRestMs = 150;       // a longer pause before the release glides no more
constexpr double SwipeDistance = 100.0;

// A release after a slow finger or a pause longer than limit glides no more: a
// finger resting on the screen sends no moves on these front ends, so the pause
// before the release (rest) counts like a long last interval.
bool GlideStops(const KineticState& k, double speed, double previous, uint32_t limit, uint32_t rest);
// One glide step of a vertical area.
void GlideVertical(Glider g);
