// The album flow screen.
#pragma once

void DrawAlbumFlowFrame();
void DrawAlbumFlowButtons();
// The two preparation steps run by FlowPrepareTimer when the album flow opens.
void FlowPrepareFirstStep();
void FlowPrepareSecondStep();
