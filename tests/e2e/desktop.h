// The desktop window's tests under Xvfb: a private X server per test, and what
// the tests do with xdotool and ImageMagick's import.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/e2e/process.h"

namespace e2e {

// The X11 and SDL libraries keep allocations to the end of the process that
// the leak checker of a sanitizer build reports; the program's own leaks are
// checked by the headless runs.
inline const char* const kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

// Starts Xvfb on a free display of the size ScreenGeometry gives and points
// DISPLAY at it; skips when Xvfb is not installed.
class Desktop : public ::testing::Test {
 protected:
  virtual const char* ScreenGeometry() const { return "1024x768x24"; }
  void SetUp() override;
  void TearDown() override;

  std::string display_;
  std::string numberFile_;
  Process xvfb_;
};

// Output of a shell command (popen), trimmed.
std::string Capture(const std::string& command);
// The id of the visible window titled "Orvane" (waits up to 10 s; "" when none).
std::string VisibleWindow();
// What a window manager sends when the user closes a window.
bool SendDeleteWindow(unsigned long window);

// A window's picture (ImageMagick's import as PPM), 8-bit RGB.
struct Picture {
  int width = 0, height = 0;
  std::string rgb;
  uint32_t At(int x, int y) const;  // 0xRRGGBB; 0xFFFFFFFF outside
};
Picture Shoot(const std::string& window, const std::string& file);
// Each channel within 6 of the expected colour's.
bool Near(uint32_t colour, uint32_t expected);

}  // namespace e2e
