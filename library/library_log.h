// The library's optional diagnostic lines: written only when the DebugOn setting
// is on. Tests can capture the formatted lines instead.
#pragma once
#include <string>
#include <vector>

void LibraryLog(const char16_t* format, ...);

// Test capture: while on, every optional line is also kept here (regardless of DebugOn).
struct LibraryLogCapture {
  bool on = false;
  std::vector<std::u16string> lines;
};
LibraryLogCapture& LibraryLogLines();
