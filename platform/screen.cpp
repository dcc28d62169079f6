// The screen backend registry. Without a backend the screen is headless: 480 x 640,
// portrait, no frame buffer, and message boxes go to standard error and are
// answered with OK at once.
#include "platform/screen.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/keys.h"
#include "platform/text.h"

namespace plat {

namespace {

// Only the pointer is kept, so a registered backend must stay alive for as long as it can be
// called.
std::atomic<const ScreenBackend*> g_backend{nullptr};
std::atomic<PhoneTurnHandler> g_turn{nullptr};

constexpr int kDefaultWidth = 480;
constexpr int kDefaultHeight = 640;

}  // namespace

// Null brings back the headless behaviour.
void SetScreenBackend(const ScreenBackend* backend) { g_backend.store(backend); }

const ScreenBackend* GetScreenBackend() { return g_backend.load(); }

int ScreenWidth() {
  // Loaded once into a local, so the test and the call see the same backend even if another thread
  // replaces it between them. The functions below do likewise. A backend may leave members null;
  // each one then falls back on its own.
  const ScreenBackend* b = g_backend.load();
  return b && b->width ? b->width() : kDefaultWidth;
}

int ScreenHeight() {
  const ScreenBackend* b = g_backend.load();
  return b && b->height ? b->height() : kDefaultHeight;
}

int ScreenOrientation() {
  const ScreenBackend* b = g_backend.load();
  return b && b->orientation ? b->orientation() : 0;
}

bool AcquireFrameBuffer(FrameBuffer* out) {
  const ScreenBackend* b = g_backend.load();
  if (!out) return false;
  // The description is cleared before failing, so the caller is not left with stale contents.
  if (!b || !b->acquireFrameBuffer) {
    *out = FrameBuffer{nullptr, 0, 0, 0, 0, PixelFormat::Rgb565};
    return false;
  }
  return b->acquireFrameBuffer(out);
}

namespace {
std::atomic<bool> g_frameLost{false};
}  // namespace

void ScreenLostFrame() { g_frameLost.store(true); }
bool TakeScreenLostFrame() { return g_frameLost.exchange(false); }

// With ORVANE_PRINT_PRESENTS set in the environment every present writes a line
// "presented N" to standard error: bench/idle/measure-idle counts them from outside.
void PresentFrameBuffer() {
  static const bool print = std::getenv("ORVANE_PRINT_PRESENTS") != nullptr;
  static std::atomic<unsigned long> presents{0};
  const ScreenBackend* b = g_backend.load();
  if (b && b->presentFrameBuffer) b->presentFrameBuffer();
  if (print) std::fprintf(stderr, "presented %lu\n", ++presents);
}

int MessageBox(HWND owner, const char16_t* text, const char16_t* title, uint32_t flags) {
  const ScreenBackend* b = g_backend.load();
  if (b && b->messageBox) return b->messageBox(owner, text, title, flags);
  // Null texts become empty strings, and the line is built whole so that it goes out in one write.
  // Owner and flags have no effect here.
  const std::string line = ToUtf8(title ? title : u"") + ": " + ToUtf8(text ? text : u"") + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return IDOK;
}

void SetWaitCursor(bool on) {
  const ScreenBackend* b = g_backend.load();
  if (b && b->setWaitCursor) b->setWaitCursor(on);
}

void SetFullScreen(uint32_t flags) {
  const ScreenBackend* b = g_backend.load();
  if (b && b->setFullScreen) b->setFullScreen(flags);
}

void PhysicalToSystemPoint(int orientation, int width, int height, int* x, int* y) {
  const int px = *x, py = *y;
  if (orientation == 1) {
    *x = height - py;
    *y = px;
  } else if (orientation == 4) {
    *x = py;
    *y = width - px;
  }
}

uint32_t TurnArrowQuarter(uint32_t key, bool forward) {
  if (key < VK_LEFT || key > VK_DOWN) return key;
  // Left, up, right, down in their order round the compass: forward is one
  // place on, back one place before.
  const uint32_t i = key - VK_LEFT;
  return VK_LEFT + (forward ? i + 1 : i + 3) % 4;
}

uint32_t PhysicalToSystemArrow(int orientation, uint32_t key) {
  // PhysicalToSystemPoint takes a step (dx, dy) to (-dy, dx) at 90 degrees and
  // to (dy, -dx) at 270.
  if (orientation == 1) return TurnArrowQuarter(key, true);
  if (orientation == 4) return TurnArrowQuarter(key, false);
  return key;
}

void SetPhoneTurnHandler(PhoneTurnHandler handler) { g_turn.store(handler); }

// Calls the handler directly, on the caller's thread. A turn that comes while none is set is
// dropped, not kept for later.
void PhoneTurned(int orientation) {
  const PhoneTurnHandler handler = g_turn.load();
  if (handler) handler(orientation);
}

}  // namespace plat
