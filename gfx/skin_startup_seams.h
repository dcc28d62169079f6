// The skin's and the layout's start-up steps as the start-up sequence calls
// them, working on the program's screen (gfx/program_screen.h), its skin
// (gfx/skin.h) and the settings.
#pragma once

// Loads every skin picture and makes the start-up Surfaces and the brushes; logs
// "Start loading gfx" when DebugOn. On the way it has the status bar read the
// signal strength, sends the companion window its message and has the
// now-playing view lay out its header.
void LoadSkin();
// The start-up metrics of the program's screen (logs "ALmaximum %d" when DebugOn).
void ComputeStartupMetrics();
// The cover position and every other position for the current DrawAngle.
void Relayout();
// The now-playing cover's top edge for the cover shown now.
void ComputeCoverTop();
