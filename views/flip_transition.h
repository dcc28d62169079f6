// The card-like flip from one image to another (the now-playing cover and track
// panel, the album flow's centre cover and info panel), and the pacing of the
// animation frames that the flip and the album flow present.
#pragma once
#include <cstdint>

struct Display;
struct Surface;

constexpr uint32_t PacedFrameMs = 25;  // the pace of animation frames

struct FramePacingState {
  uint32_t LastPresentTick = 0;  // tick of the last paced frame
};
FramePacingState& FramePacing();
void ResetFramePacing();

// Presents the back buffer no sooner than 25 ms after the previous paced frame
// (waits when that frame was 25 ms ago or less) and remembers the tick at which
// this present began.
void PresentPaced(Display& display);

enum : int { FlipLeftEdgeAway = 1, FlipRightEdgeAway = 2 };

// 18 frames: the first image shrinks (2), turns away (7), the view's track-panel
// flag flips (outside flow mode), the second image turns in (7) and grows (2).
// The images stand at fromY and toY, centred across the screen, with their
// reflection below when fromReflection / toReflection. Flow mode draws the album
// flow's neighbours behind and its buttons in front, otherwise the now-playing
// header panel. The animation timer stops for the flip and restarts after it.
void FlipTransition(const Surface& from, const Surface& to, int32_t fromY, int32_t toY, bool fromReflection,
                    bool toReflection, int direction, bool flowMode);
