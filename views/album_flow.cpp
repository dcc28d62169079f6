#include "views/album_flow.h"

void DrawAlbumFlowFrame() {}
void DrawAlbumFlowButtons() {}
void FlowPrepareFirstStep() {}
void FlowPrepareSecondStep() {}
