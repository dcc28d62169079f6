#include "app/touch_glide.h"


namespace {
constexpr double ListGlideFactor = 150.0;
constexpr double ListGlideDecay = 0.9;
}  // namespace

bool GlideStops(const KineticState& k, double speed, double previous, uint32_t limit, uint32_t rest) {
  return (speed < GlideSpeedMinimum && previous < GlideSpeedMinimum) || k.lastInterval > limit ||
         (k.dragging && rest > limit);
}

// step = distanceY x 150 / timeY. A step of 0 ends the glide; a spring-back that
// ends so (the last pixels too few for a whole step) puts the content at the end
// it was returning to, so it never rests outside its range.
void GlideVertical(Glider g) {
  KineticState& k = Kinetic();
  if (k.distanceY == 0) return;
  const int32_t step = GlideStep(k.distanceY, k.timeY, ListGlideFactor);
  if (step == 0) {
    k.distanceY = 0;
    k.timeY = 0;
    if (*g.bounce && g.minimum != 0) {
      if (*g.offset > 0) *g.offset = 0;
      if (*g.offset < g.minimum) *g.offset = g.minimum;
    }
    *g.bounce = false;
    return;
  }
  g.scroll(step);
  k.distanceY *= ListGlideDecay;
}
