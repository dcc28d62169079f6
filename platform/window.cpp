// The window table: classes, windows and their procedures, visibility, enabling,
// foreground and focus.
#include <algorithm>

#include "platform/screen.h"
#include "platform/text.h"
#include "platform/window_internal.h"

namespace plat {

namespace detail {

namespace {
// Windows created in turn get 0x00010010, 0x00010014, 0x00010018 and so on. SetForegroundWindow
// relies on this spacing when it masks the low two bits off.
constexpr HWND kFirstHandle = 0x00010010;  // handles are multiples of 4: bit 0 is free for flags
}

// The state is allocated once and never freed, so a thread still running while the process exits
// does not find it destroyed. Callers take s.lock themselves before touching a field.
WindowState& Windows() {
  static WindowState* state = [] {
    auto* s = new WindowState;
    s->nextHandle = kFirstHandle;
    return s;
  }();
  return *state;
}

// Call this without s.lock held. The backend may query the window from inside the callback, and
// those functions take the same non-recursive mutex.
void NotifyWindowState(HWND window) {
  const ScreenBackend* backend = GetScreenBackend();
  if (backend && backend->windowStateChanged) backend->windowStateChanged(window);
}

}  // namespace detail

using detail::WindowEntry;
using detail::Windows;
using detail::WindowState;

namespace {

// Makes the key of the class table. Every lookup must fold the same way, and null folds to the
// empty string, a name RegisterWindowClass refuses.
std::u16string Folded(const char16_t* text) {
  std::u16string key = text ? text : u"";
  for (char16_t& c : key) c = FoldCase(c);
  return key;
}

// Needs s.lock held. The pointer is good only while the lock is: once it is released, another call
// may erase the entry. Remote entries are found too.
WindowEntry* FindLocked(WindowState& s, HWND window) {
  auto it = s.windows.find(window);
  return it == s.windows.end() ? nullptr : &it->second;
}

// Treats a window of another process as unknown, which is why the functions built on it fail for
// remote handles.
WindowEntry* FindLocal(WindowState& s, HWND window) {
  WindowEntry* e = FindLocked(s, window);
  return e && !e->remote ? e : nullptr;
}

// Climbs the parent links under the lock. For a button in a panel in a frame it returns the frame.
// The bound of 64 steps ends the walk on any chain, and a missing entry ends it at that handle, so
// callers look the result up again.
HWND TopLevelOf(WindowState& s, HWND window) {
  for (int depth = 0; depth < 64; ++depth) {
    WindowEntry* e = FindLocal(s, window);
    if (!e || !e->parent) return window;
    window = e->parent;
  }
  return window;
}

}  // namespace

bool RegisterWindowClass(const char16_t* className, WndProc proc) {
  if (!className || !*className || !proc) return false;
  WindowState& s = Windows();
  std::lock_guard<std::mutex> guard(s.lock);
  // emplace keeps an existing entry, so registering a name twice returns false and the first
  // procedure stays.
  return s.classes.emplace(Folded(className), proc).second;
}

bool UnregisterWindowClass(const char16_t* className) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> guard(s.lock);
  const std::u16string key = Folded(className);
  for (const auto& [handle, e] : s.windows) {
    // A window still inside its WM_DESTROY is in the table and therefore keeps its class in use.
    if (!e.remote && Folded(e.className.c_str()) == key) return false;  // still in use
  }
  return s.classes.erase(key) > 0;
}

HWND CreateWindow(const char16_t* className, const char16_t* title, uint32_t style, int x,
                  int y, int width, int height, HWND parent) {
  WindowState& s = Windows();
  HWND handle = 0;
  WndProc proc = nullptr;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.classes.find(Folded(className));
    // A null class name ends here as well: it folds to the empty key, which is never registered,
    // so className is not null further down.
    if (it == s.classes.end()) return 0;
    if (parent && !FindLocal(s, parent)) return 0;
    proc = it->second;
    handle = s.nextHandle;
    s.nextHandle += 4;
    WindowEntry e;
    e.handle = handle;
    e.className = className;
    e.title = title ? title : u"";
    e.style = style;
    e.x = x;
    e.y = y;
    e.width = width;
    e.height = height;
    e.parent = parent;
    e.proc = proc;
    // The flags and the style bits hold the same fact twice. ShowWindow and EnableWindow update
    // both together.
    e.visible = (style & WS_VISIBLE) != 0;
    e.enabled = (style & WS_DISABLED) == 0;
    // The entry goes in before WM_CREATE is sent, so the procedure can already use its handle, for
    // example to set a timer or create children.
    s.windows.emplace(handle, std::move(e));
  }
  // Called with the lock released, since the procedure may call back into this table. One that
  // refuses with -1 still receives WM_DESTROY through DestroyWindow.
  if (proc(handle, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(handle);
    return 0;
  }
  // The procedure may have destroyed its own window during WM_CREATE without returning -1; the
  // caller then gets 0, not a dead handle.
  return IsWindow(handle) ? handle : 0;
}

// Works in stages, dropping the lock whenever a procedure runs: mark the entry, send WM_DESTROY,
// destroy the children, then erase. The parent hears WM_DESTROY before its children, but its entry
// outlives theirs.
bool DestroyWindow(HWND window) {
  WindowState& s = Windows();
  WndProc proc = nullptr;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    WindowEntry* e = FindLocal(s, window);
    // The flag stops recursion: a procedure that calls DestroyWindow again from WM_DESTROY gets
    // false and no second message.
    if (!e || e->destroying) return false;
    e->destroying = true;
    proc = e->proc;
  }
  if (proc) proc(window, WM_DESTROY, 0, 0);
  // The children as they are after WM_DESTROY: one made during it goes as well.
  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    for (const auto& [handle, child] : s.windows) {
      if (child.parent == window && !child.remote) children.push_back(handle);
    }
  }
  // Handles were copied out first because each call takes the lock and erases from the map that
  // was being walked.
  for (HWND child : children) DestroyWindow(child);
  bool wasForeground = false;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    // Looked up afresh, as the earlier pointer may have gone stale while procedures ran. If the
    // entry has vanished meanwhile, the work is done.
    WindowEntry* e = FindLocal(s, window);
    if (!e) return true;
    // Must come before the erase, because the entry holds the socket's descriptor and path.
    detail::RemoteUnpublish(e);
    s.windows.erase(window);
    // Timers and queued messages go with the window, so the message loop does not deliver anything
    // for a dead handle. Messages posted to window 0 stay.
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                  [&](const detail::TimerEntry& t) { return t.window == window; }),
                   s.timers.end());
    s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(),
                                 [&](const Msg& m) { return m.window == window; }),
                  s.queue.end());
    // Cleared without WM_KILLFOCUS, since the entry is already gone and could not receive it.
    if (s.focus == window) s.focus = 0;
    if (s.foreground == window) {
      s.foreground = 0;
      wasForeground = true;
    }
  }
  if (wasForeground) detail::NotifyWindowState(window);
  return true;
}

bool IsWindow(HWND window) {
  WindowState& s = Windows();
  std::string remotePath;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    WindowEntry* e = FindLocked(s, window);
    if (!e) return false;
    if (!e->remote) return true;
    // The path is copied so that the socket can be checked after the lock is released.
    remotePath = e->remotePath;
  }
  return detail::RemoteAlive(remotePath);
}

WndProc GetWindowProc(HWND window) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> guard(s.lock);
  WindowEntry* e = FindLocked(s, window);
  // A window of another process has no procedure here unless this process hooked it.
  if (e && e->remote) return e->proc;
  return e ? e->proc : nullptr;
}

WndProc SetWindowProc(HWND window, WndProc proc) {
  WindowState& s = Windows();
  std::unique_lock<std::mutex> guard(s.lock);
  WindowEntry* e = FindLocked(s, window);
  if (e && e->remote) {
    guard.unlock();
    return detail::RemoteSubclass(window, proc);
  }
  if (!e || !proc) return nullptr;
  WndProc previous = e->proc;
  e->proc = proc;
  return previous;
}

LRESULT CallWindowProc(WndProc proc, HWND window, uint32_t message, WPARAM w, LPARAM l) {
  return proc ? proc(window, message, w, l) : 0;
}

LRESULT DefWindowProc(HWND window, uint32_t message, WPARAM w, LPARAM l) {
  // A procedure that handles WM_CLOSE itself and does not pass it on here keeps its window open.
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}

// Runs the procedure directly on the calling thread, bypassing the queue. A result of 0 may also
// mean that the window is unknown or remote.
LRESULT SendMessage(HWND window, uint32_t message, WPARAM w, LPARAM l) {
  WndProc proc = GetWindowProc(window);
  return proc ? proc(window, message, w, l) : 0;
}

HWND FindWindow(const char16_t* className, const char16_t* title) {
  WindowState& s = Windows();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    const std::u16string key = className ? Folded(className) : u"";
    // The map is ordered by handle, so among several matches the window created first wins.
    // Classes compare folded, titles exactly.
    for (const auto& [handle, e] : s.windows) {
      if (e.remote || e.destroying || e.parent || (e.style & WS_CHILD)) continue;
      if (className && Folded(e.className.c_str()) != key) continue;
      if (title && e.title != title) continue;
      return handle;
    }
  }
  return detail::RemoteFind(className, title);
}

bool ShowWindow(HWND window, int command) {
  WindowState& s = Windows();
  bool changed = false;
  bool loseFocus = false;
  std::string remotePath;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    WindowEntry* r = FindLocked(s, window);
    if (r && r->remote) remotePath = r->remotePath;
  }
  // A window of another process is asked to show itself so.
  if (!remotePath.empty()) return detail::RemotePost(remotePath, detail::kRemoteShow, 0, static_cast<WPARAM>(command), 0);
  {
    std::lock_guard<std::mutex> guard(s.lock);
    WindowEntry* e = FindLocal(s, window);
    if (!e) return false;
    const bool wasVisible = e->visible;
    const bool wasMinimized = e->minimized;
    switch (command) {
      case SW_HIDE:
        e->visible = false;
        break;
      case SW_MINIMIZE:
        e->visible = true;
        e->minimized = true;
        if (s.foreground == window) {
          s.foreground = 0;
          loseFocus = true;
        }
        break;
      case SW_SHOWNORMAL:
      case SW_RESTORE:
        e->visible = true;
        e->minimized = false;
        break;
      default:  // SW_SHOW and the other show commands
        e->visible = true;
        break;
    }
    if (e->visible) {
      e->style |= WS_VISIBLE;
    } else {
      e->style &= ~WS_VISIBLE;
    }
    changed = wasVisible != e->visible || wasMinimized != e->minimized || loseFocus;
  }
  if (loseFocus) SetFocus(0);
  if (changed) detail::NotifyWindowState(window);
  return true;
}

bool EnableWindow(HWND window, bool enable) {
  WindowState& s = Windows();
  bool changed = false;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    WindowEntry* e = FindLocal(s, window);
    if (!e) return false;
    changed = e->enabled != enable;
    e->enabled = enable;
    if (enable) {
      e->style &= ~WS_DISABLED;
    } else {
      e->style |= WS_DISABLED;
    }
  }
  if (changed) {
    // The new state is stored before this, so a WM_ENABLE handler that calls IsWindowEnabled sees
    // it. Repeating the current state sends nothing.
    SendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
    detail::NotifyWindowState(window);
  }
  return true;
}

bool IsWindowVisible(HWND window) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> guard(s.lock);
  WindowEntry* e = FindLocal(s, window);
  return e && e->visible;
}

bool IsWindowEnabled(HWND window) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> guard(s.lock);
  WindowEntry* e = FindLocal(s, window);
  return e && e->enabled;
}

bool IsWindowMinimized(HWND window) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> guard(s.lock);
  WindowEntry* e = FindLocal(s, window);
  return e && e->minimized;
}

HWND SetFocus(HWND window) {
  WindowState& s = Windows();
  HWND previous = 0;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    // An unknown window gives 0, the same result as when no window had the focus before.
    if (window && !FindLocal(s, window)) return 0;
    previous = s.focus;
    if (previous == window) return previous;
    // Stored before either message goes out, so GetFocus already returns the new window inside the
    // WM_KILLFOCUS handler.
    s.focus = window;
  }
  if (previous) SendMessage(previous, WM_KILLFOCUS, window, 0);
  if (window) SendMessage(window, WM_SETFOCUS, previous, 0);
  return previous;
}

bool SetForegroundWindow(HWND windowOrFlagged) {
  // Strips the flag bits: 0x00010011 becomes 0x00010010.
  const HWND window = windowOrFlagged & ~static_cast<HWND>(3);
  WindowState& s = Windows();
  HWND previous = 0;
  HWND top = 0;
  HWND focusTarget = 0;
  std::string remotePath;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    WindowEntry* e = window ? FindLocked(s, window) : nullptr;
    if (window && !e) return false;
    if (e && e->remote) remotePath = e->remotePath;
  }
  // A window of another process: ask that process to bring it forward.
  if (!remotePath.empty()) return detail::RemotePost(remotePath, detail::kRemoteForeground, 0, 0, 0);
  {
    std::lock_guard<std::mutex> guard(s.lock);
    previous = s.foreground;
    if (window) {
      // Checked again because the lock was released in between and the window may have been
      // destroyed.
      if (!FindLocal(s, window)) return false;
      top = TopLevelOf(s, window);
      if (WindowEntry* t = FindLocal(s, top)) t->minimized = false;
      s.foreground = top;
      // The focus stays on a window inside the new foreground window, else moves to it.
      focusTarget = s.focus && TopLevelOf(s, s.focus) == top ? s.focus : top;
    } else {
      s.foreground = 0;
    }
  }
  SetFocus(focusTarget);
  if (previous && previous != top) detail::NotifyWindowState(previous);
  // Told even when nothing changed here: the front end raises its window.
  if (top) detail::NotifyWindowState(top);
  return true;
}

HWND GetForegroundWindow() {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.foreground;
}

HWND GetFocus() {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.focus;
}

void SetForeignMessageHook(void (*hook)(const char* description)) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> guard(s.lock);
  s.foreignHook = hook;
  s.foreignDropped = 0;
}

bool SetRemoteMessageFilter(HWND window, RemoteMessageFilter accept) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.windows.find(window);
  if (it == s.windows.end() || it->second.remote) return false;
  it->second.remoteFilter = accept;
  return true;
}

void WindowSystemReset() {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> guard(s.lock);
  for (auto& [handle, e] : s.windows) detail::RemoteUnpublish(&e);
  s.windows.clear();
  s.nextHandle = detail::kFirstHandle;
  s.classes.clear();
  s.queue.clear();
  s.quitPosted = false;
  s.quitCode = 0;
  s.timers.clear();
  s.timerTurn = false;
  s.pump = nullptr;
  s.inputDescriptor = -1;
  s.foreground = 0;
  s.focus = 0;
  s.foreignHook = nullptr;
  s.foreignDropped = 0;
}

}  // namespace plat
