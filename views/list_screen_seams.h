// Seams of the list screens' frame: the parts the folder and track list views draw
// over the rows (their bodies come with the list views).
#pragma once
#include <cstdint>

// The scroll indicator and its fade.
void DrawListScrollIndicator();
// The menu bar or the quit prompt, moved by x, and its fade.
void DrawListMenu(int32_t x);
