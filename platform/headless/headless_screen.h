// The headless front end's screen: an in-memory RGB565 frame buffer of the
// device screen size. Presenting copies the frame buffer into the presented
// frame, which tests and the script's "shot" read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

namespace plat {

struct HeadlessOptions {
  int width = 480;
  int height = 640;
  int orientation = 0;  // 0, 1, 2 or 4 as the display-orientation constants
  std::string framesFolder;  // not empty: every presented frame is also written there as frame-NNNNNN.png
};

// Installs the headless ScreenBackend (replacing any other) with a cleared screen.
void HeadlessInstall(const HeadlessOptions& options);
void HeadlessUninstall();

struct HeadlessFrame {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;  // row-major, width x height, RGB565
};
// The last presented frame (all zero before the first present).
HeadlessFrame HeadlessPresentedFrame();
uint16_t HeadlessPresentedPixel(int x, int y);  // 0 outside the screen
int HeadlessPresentCount();
// The system orientation the screen reports (the turned phone).
void HeadlessSetOrientation(int orientation);

// What the program did to its window and the cursor, as the front end saw it.
struct HeadlessWindowState {
  bool waitCursor = false;
  uint32_t fullScreenFlags = 0;
  int messageBoxes = 0;
  std::u16string lastMessageBoxTitle;
};
HeadlessWindowState HeadlessWindow();

// Writes an RGB565 frame as an 8-bit RGB PNG. False when the file cannot be written.
bool WriteFramePng(const std::string& path, const HeadlessFrame& frame);

}  // namespace plat
