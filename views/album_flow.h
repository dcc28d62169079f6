// The album flow screen.
#pragma once

void DrawAlbumFlowFrame();
void DrawAlbumFlowButtons();
// The two preparation steps run by FlowPrepareTimer when the album flow opens.
void FlowPrepareFirstStep();
void FlowPrepareSecondStep();
// Shows the album flow; angle 1 or 4 turns the screen, 0 keeps portrait.
void EnterAlbumFlow(int angle);
// Back to the now-playing view.
void LeaveAlbumFlow();
// Turn the carousel by one album (fast: the quick turn of a drag or a glide).
void FlowStepForward(bool fast);
void FlowStepBackward(bool fast);
// Finishes a step animation.
void FlowSettle();
// The finger going down and lifting at a logical point (the touch handlers).
void FlowTouchDown(int x, int y);
void FlowTouchUp(int x, int y);
// The info panel's scroll by a delta (positive moves the content up).
void ScrollFlowPanel(int delta);
// The covers beside the centre one, behind a flip frame of the album flow.
void DrawFlowNeighbours();
