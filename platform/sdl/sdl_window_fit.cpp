// The desktop window's size on the display it opens on.
#include <algorithm>

#include "platform/sdl/sdl_frontend.h"

namespace plat {

double SdlFitZoom(int width, int height, double asked, int usableWidth, int usableHeight) {
  const double zoom = asked > 0 ? asked : 1.0;
  if (width < 1 || height < 1 || usableWidth < 1 || usableHeight < 1) return zoom;  // nothing to fit
  // The window turns with the phone: both ways must fit.
  const double roomWide = std::max(1, usableWidth - kSdlFrameRoom);
  const double roomHigh = std::max(1, usableHeight - kSdlFrameRoom);
  const double upright = std::min(roomWide / width, roomHigh / height);
  const double turned = std::min(roomWide / height, roomHigh / width);
  return std::min(zoom, std::min(upright, turned));
}

namespace {

// One axis: the start that keeps the middle of [start, start + before) for a
// length of after, inside [low, low + room).
int KeepInside(int start, int before, int after, int low, int room) {
  const int moved = start + (before - after) / 2;
  if (after >= room) return low;
  return std::clamp(moved, low, low + room - after);
}

}  // namespace

SdlRect SdlTurnedWindowPlace(SdlRect before, int width, int height, SdlRect usable) {
  SdlRect after;
  after.w = width;
  after.h = height;
  after.x = KeepInside(before.x, before.w, width, usable.x, usable.w);
  after.y = KeepInside(before.y, before.h, height, usable.y, usable.h);
  return after;
}

}  // namespace plat
