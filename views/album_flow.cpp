/*
 * Each function defined here has an empty body, so a call returns at once and changes no state.
 */
#include "views/album_flow.h"

void DrawAlbumFlowFrame() {}
void DrawAlbumFlowButtons() {}
void FlowPrepareFirstStep() {}
void FlowPrepareSecondStep() {}
void EnterAlbumFlow(int) {}
void LeaveAlbumFlow() {}
void FlowStepForward(bool) {}
void FlowStepBackward(bool) {}
void FlowSettle() {}
void FlowTouchDown(int, int) {}
void FlowTouchUp(int, int) {}
void ScrollFlowPanel(int) {}
void DrawFlowNeighbours() {}
