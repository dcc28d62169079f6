// The skin and the layout of the program's screen: the skin loading and the layout
// computations applied to the program's screen (gfx/program_screen.h), its skin
// (gfx/skin.h) and the settings.
#pragma once

// Loads every skin picture and makes the start-up Surfaces and the brushes; logs
// "Start loading gfx" (optional line). The start-up runs the steps of the other
// subsystems that go with it (the first signal-strength reading, the companion
// message, the now-playing header).
void LoadSkin();
// The start-up metrics of the program's screen (logs "ALmaximum %d", optional).
void ComputeStartupMetrics();
// The cover position and every other position for the current DrawAngle.
void Relayout();
// The now-playing cover's top edge for the cover shown now.
void ComputeCoverTop();
