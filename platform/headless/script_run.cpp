// Playing the input script through the input pump of the message loop.
#include <cstdio>
#include <fstream>
#include <mutex>

#include "platform/clock.h"
#include "platform/headless/headless_screen.h"
#include "platform/headless/script.h"
#include "platform/screen.h"

namespace plat {

namespace {

// One input event at a time offset from the script's start.
struct ScriptEvent {
  uint32_t due;
  uint32_t message;  // WM_*; 0 = shot, 1 = quit
  WPARAM w;
  LPARAM l;
  // For a shot, the index into ScriptState::shots; SIZE_MAX marks a "post" line; otherwise 0 and
  // unused.
  size_t shotIndex;
};

// Load fills events and shots, and ScriptPump walks them with next. The target survives loading a
// new script; only ScriptSetTarget and ScriptReset change it.
struct ScriptState {
  std::mutex lock;
  std::vector<ScriptEvent> events;
  std::vector<std::string> shots;
  size_t next = 0;
  bool started = false;
  uint32_t startTick = 0;
  HWND (*target)() = nullptr;
};

ScriptState& State() {
  static ScriptState* state = new ScriptState;
  return *state;
}

constexpr uint32_t kShot = 0;
constexpr uint32_t kQuit = 1;
constexpr WPARAM kButtonDown = 1;  // MK_LBUTTON

LPARAM Point(int64_t x, int64_t y) { return MakeLParam(static_cast<int>(x), static_cast<int>(y)); }

uint32_t AddTime(uint32_t t, int64_t ms) {
  // Offsets stop at 0x7FFFFFFF, about 24.8 days, because ScriptPump compares ticks by signed
  // 32-bit difference; a larger offset would look already due.
  const uint64_t sum = static_cast<uint64_t>(t) + static_cast<uint64_t>(ms);
  return sum > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<uint32_t>(sum);
}

// Turns commands into events with rising time offsets. The add lambda captures t by reference, so
// each event gets the time reached so far.
void Build(ScriptState& s, const std::vector<ScriptCommand>& commands) {
  uint32_t t = 0;
  auto add = [&](uint32_t message, WPARAM w, LPARAM l) { s.events.push_back(ScriptEvent{t, message, w, l, 0}); };
  for (const ScriptCommand& c : commands) {
    switch (c.op) {
      case ScriptOp::Wait:
        t = AddTime(t, c.a[0]);
        break;
      case ScriptOp::Down:
        add(WM_LBUTTONDOWN, kButtonDown, Point(c.a[0], c.a[1]));
        break;
      case ScriptOp::Move:
        add(WM_MOUSEMOVE, kButtonDown, Point(c.a[0], c.a[1]));
        break;
      case ScriptOp::Up:
        add(WM_LBUTTONUP, 0, Point(c.a[0], c.a[1]));
        break;
      case ScriptOp::Tap:
        add(WM_LBUTTONDOWN, kButtonDown, Point(c.a[0], c.a[1]));
        t = AddTime(t, kScriptTapMs);
        add(WM_LBUTTONUP, 0, Point(c.a[0], c.a[1]));
        break;
      case ScriptOp::Drag: {
        const int64_t x1 = c.a[0], y1 = c.a[1], x2 = c.a[2], y2 = c.a[3], ms = c.a[4];
        const uint32_t start = t;
        add(WM_LBUTTONDOWN, kButtonDown, Point(x1, y1));
        // Each point is computed from the start, so rounding does not add up. A drag from x 0 to
        // 100 in 40 ms moves to 40 at 16 ms and 80 at 32 ms, then ends at 100 at 40 ms. With 16 ms
        // or less the loop is skipped, which also avoids dividing by zero.
        for (int64_t step = kScriptMoveStepMs; step < ms; step += kScriptMoveStepMs) {
          t = AddTime(start, step);
          add(WM_MOUSEMOVE, kButtonDown, Point(x1 + (x2 - x1) * step / ms, y1 + (y2 - y1) * step / ms));
        }
        t = AddTime(start, ms);
        add(WM_MOUSEMOVE, kButtonDown, Point(x2, y2));
        add(WM_LBUTTONUP, 0, Point(x2, y2));
        break;
      }
      case ScriptOp::Key:
        add(WM_KEYDOWN, static_cast<WPARAM>(c.a[0]), 1);
        // In a key-up lParam the top two bits say that the key was down and is now released; the
        // low 1 is the repeat count.
        add(WM_KEYUP, static_cast<WPARAM>(c.a[0]), static_cast<LPARAM>(0xC0000001u));
        break;
      case ScriptOp::KeyDown:
        add(WM_KEYDOWN, static_cast<WPARAM>(c.a[0]), 1);
        break;
      case ScriptOp::KeyUp:
        add(WM_KEYUP, static_cast<WPARAM>(c.a[0]), static_cast<LPARAM>(0xC0000001u));
        break;
      case ScriptOp::Post:
        s.events.push_back(ScriptEvent{t, static_cast<uint32_t>(c.a[0]) | 0u, static_cast<WPARAM>(c.a[1]),
                                       static_cast<LPARAM>(c.a[2]), 0});
        // A posted message of number 0 or 1 must not be taken for shot or quit.
        s.events.back().shotIndex = SIZE_MAX;
        break;
      case ScriptOp::Shot:
        s.shots.push_back(c.file);
        s.events.push_back(ScriptEvent{t, kShot, 0, 0, s.shots.size() - 1});
        break;
      case ScriptOp::Quit:
        add(kQuit, 0, 0);
        break;
    }
  }
  // A script that ends without "quit" quits at its end: a headless run always ends.
  bool quits = false;
  for (const ScriptCommand& c : commands) quits = quits || c.op == ScriptOp::Quit;
  // The quit comes at the time reached by the last command, so a trailing "wait 500" delays it. A
  // script with no valid commands quits on the first pump call.
  if (!quits) add(kQuit, 0, 0);
}

void Load(std::string_view text) {
  ScriptParse parsed = ParseScript(text);
  for (const std::string& e : parsed.errors) std::fprintf(stderr, "script: %s (skipped)\n", e.c_str());
  ScriptState& s = State();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.events.clear();
    s.shots.clear();
    s.next = 0;
    // The script's clock starts at the first pump call, not at loading, so start-up time does not
    // use up its waits.
    s.started = false;
    Build(s, parsed.commands);
  }
  SetInputPump(ScriptPump);
}

HWND Target(ScriptState& s) {
  HWND (*target)() = nullptr;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    target = s.target;
  }
  // The target function is called without the lock, because it may itself call script functions
  // and the mutex is not recursive.
  return target ? target() : GetForegroundWindow();
}

// The script's points are the physical screen's; the system reports a touch in
// the coordinates of its display orientation at the time (a "post" line is sent as written).
LPARAM SystemPoint(LPARAM physical) {
  int x = LowWordSigned(physical), y = HighWordSigned(physical);
  PhysicalToSystemPoint(ScreenOrientation(), ScreenWidth(), ScreenHeight(), &x, &y);
  return MakeLParam(x, y);
}

bool IsFingerMessage(uint32_t message) {
  return message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE || message == WM_LBUTTONUP;
}

void Run(ScriptState& s, const ScriptEvent& e, const std::string& shotFile) {
  const HWND window = Target(s);
  // SIZE_MAX is tested first: "post 1 0 0" has the same number as kQuit but must be sent as
  // message 1. Without a window, messages are dropped.
  if (e.shotIndex == SIZE_MAX || (e.message != kShot && e.message != kQuit)) {
    const bool scripted = e.shotIndex != SIZE_MAX;
    if (window) PostMessage(window, e.message, e.w, scripted && IsFingerMessage(e.message) ? SystemPoint(e.l) : e.l);
    return;
  }
  // A shot saves the last presented frame, so drawing that has not been presented yet is missing
  // from it.
  if (e.message == kShot) {
    if (!WriteFramePng(shotFile, HeadlessPresentedFrame())) {
      std::fprintf(stderr, "script: cannot write %s\n", shotFile.c_str());
    }
    return;
  }
  if (window) {
    PostMessage(window, WM_CLOSE, 0, 0);
  } else {
    // With no window to close, the quit message still ends the message loop.
    PostQuitMessage(0);
  }
}

}  // namespace

bool ScriptLoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // The script is read whole but never more than 4 MB.
  constexpr size_t kMax = 4u << 20;
  // One byte more than the limit is requested, so a file of exactly 4 MB passes and a larger one
  // is noticed without reading it all.
  std::string data(kMax + 1, '\0');
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  data.resize(static_cast<size_t>(in.gcount()));
  if (data.size() > kMax) {
    std::fprintf(stderr, "script: %s is larger than 4 MB\n", path.c_str());
    return false;
  }
  Load(data);
  return true;
}

void ScriptLoadText(std::string_view text) { Load(text); }

void ScriptSetTarget(HWND (*target)()) {
  ScriptState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.target = target;
}

// Plays every event that is due, then returns the absolute tick of the next one, or kInfinite when
// none is left.
uint32_t ScriptPump(uint32_t now) {
  ScriptState& s = State();
  for (;;) {
    ScriptEvent e;
    std::string shotFile;
    {
      std::lock_guard<std::mutex> guard(s.lock);
      if (!s.started) {
        s.started = true;
        s.startTick = now;
      }
      if (s.next >= s.events.size()) return kInfinite;
      e = s.events[s.next];
      const uint32_t due = s.startTick + e.due;
      // The signed difference survives the tick counter's wrap: with start 0xFFFFFFF0 and offset
      // 0x20, due is 0x10, and at now 0xFFFFFFF8 the difference is -24, so the event still waits.
      if (static_cast<int32_t>(now - due) < 0) return due;
      ++s.next;
      // The name is copied under the lock, since Load or ScriptReset may clear shots while Run
      // works without it.
      if (e.message == kShot && e.shotIndex != SIZE_MAX) shotFile = s.shots[e.shotIndex];
    }
    Run(s, e, shotFile);
  }
}

bool ScriptFinished() {
  ScriptState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // Also true when nothing is loaded. It turns true when the last event is taken, just before that
  // event runs.
  return s.next >= s.events.size();
}

// The pump stays installed; with no events it returns kInfinite until a script is loaded.
void ScriptReset() {
  ScriptState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.events.clear();
  s.shots.clear();
  s.next = 0;
  s.started = false;
  s.target = nullptr;
}

}  // namespace plat
