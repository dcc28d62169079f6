// The finger tracker arrives with the touch handling; until then a finger does nothing.
#include "app/touch.h"

void TouchDown(int, int) {}
void TouchMove(int, int) {}
void TouchUp(int, int) {}
void InertiaStep() {}
void ClearDragFlag() {}
int FlowTurnDirection() { return 0; }
int HighlightedRows(HighlightRect*) { return 0; }
