/*
 * Stands in for a real screen with a frame buffer in memory. The program draws through the pointer
 * from Acquire, and Present copies the result into a separate presented frame, which the Headless
 * functions read, so unfinished drawing stays out of their results. HeadlessInstall sets up the
 * shared state before it registers the backend table.
 */
#include "platform/headless/headless_screen.h"

#include <cstdio>
#include <mutex>

#include "platform/screen.h"
#include "platform/text.h"

namespace plat {

namespace {

struct HeadlessState {
  std::mutex lock;
  HeadlessOptions options;
  std::vector<uint16_t> frameBuffer;
  HeadlessFrame presented;
  int presentCount = 0;
  HeadlessWindowState window;
};

HeadlessState& State() {
  static HeadlessState* state = new HeadlessState;
  return *state;
}

int Width() { return State().options.width; }
int Height() { return State().options.height; }
int Orientation() {
  HeadlessState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.options.orientation;
}

bool Acquire(FrameBuffer* out) {
  HeadlessState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  out->pixels = reinterpret_cast<uint8_t*>(s.frameBuffer.data());
  out->width = s.options.width;
  out->height = s.options.height;
  // Strides are in bytes: at width 480 a row takes 960, so pixel (x, y) starts at y * 960 + x * 2.
  // The pointer leads into the vector's storage, which HeadlessInstall may replace.
  out->xStride = 2;
  out->yStride = 2 * s.options.width;
  out->format = PixelFormat::Rgb565;
  return true;
}

void Present() {
  HeadlessState& s = State();
  HeadlessFrame frame;
  std::string file;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.presented.width = s.options.width;
    s.presented.height = s.options.height;
    s.presented.pixels = s.frameBuffer;
    ++s.presentCount;
    if (s.options.framesFolder.empty()) return;
    // The frame is copied so that the PNG is written after the lock is released; a slow disk then
    // does not block the other functions. The count was already raised, so the first file is
    // frame-000001.png.
    frame = s.presented;
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", s.presentCount);
    file = s.options.framesFolder + name;
  }
  if (!WriteFramePng(file, frame)) std::fprintf(stderr, "headless: cannot write %s\n", file.c_str());
}

int Box(HWND, const char16_t* text, const char16_t* title, uint32_t) {
  {
    HeadlessState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    ++s.window.messageBoxes;
    s.window.lastMessageBoxTitle = title ? title : u"";
  }
  // No one can answer: the text goes to standard error and the box is answered with OK.
  const std::string line = ToUtf8(title ? title : u"") + ": " + ToUtf8(text ? text : u"") + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return IDOK;
}

void WaitCursor(bool on) {
  HeadlessState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.window.waitCursor = on;
}

void FullScreen(uint32_t flags) {
  HeadlessState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.window.fullScreenFlags = flags;
}

// The order must follow ScreenBackend's members. Width, Height and Orientation share one
// signature, so swapping them would still compile.
const ScreenBackend kBackend = {Width, Height, Orientation, Acquire, Present, Box, WaitCursor, FullScreen, nullptr};

}  // namespace

void HeadlessInstall(const HeadlessOptions& options) {
  HeadlessState& s = State();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.options = options;
    // Sizes below 1 become 1, so the buffer always has at least one pixel. Installing again also
    // resets the presented frame, the count and the window record.
    if (s.options.width < 1) s.options.width = 1;
    if (s.options.height < 1) s.options.height = 1;
    const size_t count = static_cast<size_t>(s.options.width) * static_cast<size_t>(s.options.height);
    s.frameBuffer.assign(count, 0);
    s.presented.width = s.options.width;
    s.presented.height = s.options.height;
    s.presented.pixels.assign(count, 0);
    s.presentCount = 0;
    s.window = HeadlessWindowState{};
  }
  SetScreenBackend(&kBackend);
}

void HeadlessUninstall() {
  // Another backend installed in the meantime is left in place. The last frame and the counts stay
  // readable afterwards.
  if (GetScreenBackend() == &kBackend) SetScreenBackend(nullptr);
}

HeadlessFrame HeadlessPresentedFrame() {
  HeadlessState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.presented;
}

uint16_t HeadlessPresentedPixel(int x, int y) {
  HeadlessState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // Before the first install the presented size is 0 x 0, so every point falls outside and gives
  // 0.
  if (x < 0 || y < 0 || x >= s.presented.width || y >= s.presented.height) return 0;
  return s.presented.pixels[static_cast<size_t>(y) * s.presented.width + x];
}

int HeadlessPresentCount() {
  HeadlessState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.presentCount;
}

void HeadlessSetOrientation(int orientation) {
  HeadlessState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // Only the reported orientation changes; width, height and pixels stay as they are, and the next
  // install overwrites it.
  s.options.orientation = orientation;
}

HeadlessWindowState HeadlessWindow() {
  HeadlessState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.window;
}

}  // namespace plat
