// Finger tracking and kinetic scrolling as the window procedure calls them.
#pragma once
#include <cstdint>

void TouchDown(int x, int y);
void TouchMove(int x, int y);
void TouchUp(int x, int y);
// The glide step run after every animation frame.
void InertiaStep();
// Clears the drag flag (the quit key).
void ClearDragFlag();
// The album flow's own turning direction; not 0 while it turns by itself.
int FlowTurnDirection();
