// Windows, window procedures, the message queue and timers of the UI thread.
// Windows other programs must find are published in the runtime folder.
#pragma once
#include <cstdint>

namespace plat {

using HWND = uint32_t;  // 0 = no window; handles are multiples of 4 (bit 0 is a flag)
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using WndProc = LRESULT (*)(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Message numbers (the phone's values).
enum : uint32_t {
  WM_NULL = 0x0000,
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_ACTIVATE = 0x0006,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_ENABLE = 0x000A,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_ERASEBKGND = 0x0014,
  WM_WININICHANGE = 0x001A,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_COMMAND = 0x0111,
  WM_TIMER = 0x0113,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_USER = 0x0400,
  WM_APP = 0x8000,
};

// Window styles and show commands used by the program.
enum : uint32_t {
  WS_CHILD = 0x40000000u,
  WS_VISIBLE = 0x10000000u,
  WS_DISABLED = 0x08000000u,
};
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_MINIMIZE = 6, SW_SHOW = 5, SW_RESTORE = 9 };

constexpr LPARAM MakeLParam(int low, int high) {
  return static_cast<LPARAM>(static_cast<uint32_t>((static_cast<uint32_t>(high) << 16) |
                                                   (static_cast<uint32_t>(low) & 0xFFFFu)));
}
constexpr int LowWordSigned(LPARAM l) { return static_cast<int16_t>(static_cast<uint32_t>(l) & 0xFFFFu); }
constexpr int HighWordSigned(LPARAM l) { return static_cast<int16_t>((static_cast<uint32_t>(l) >> 16) & 0xFFFFu); }

struct Msg {
  HWND window;
  uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
  uint32_t time;
};

// Classes and windows. Creating a window sends WM_CREATE to its procedure inside
// CreateWindow; a procedure that returns -1 for WM_CREATE makes the creation fail.
bool RegisterWindowClass(const char16_t* className, WndProc proc);
bool UnregisterWindowClass(const char16_t* className);
HWND CreateWindow(const char16_t* className, const char16_t* title, uint32_t style, int x,
                  int y, int width, int height, HWND parent);
bool DestroyWindow(HWND window);
bool IsWindow(HWND window);
// A window another process published can have its procedure replaced too, as on
// the phone: the messages posted to it (by anyone) then run the new procedure on
// this process's window thread, and the previous procedure returned (the owner's
// own) hands a message back to the owner when called; setting it again ends the
// replacement. The owner must run its message loop; SendMessage in the owner's
// process still calls its own procedure. Null when the owner cannot be reached.
// GetWindowProc of another process's window is null unless this process hooked
// it (null tells a window of this process from one of another).
WndProc GetWindowProc(HWND window);
WndProc SetWindowProc(HWND window, WndProc proc);  // returns the previous procedure
LRESULT CallWindowProc(WndProc proc, HWND window, uint32_t message, WPARAM w, LPARAM l);
LRESULT DefWindowProc(HWND window, uint32_t message, WPARAM w, LPARAM l);

// Finds a top-level window by class and/or title (null = any): first among this
// process's windows, then among the windows other processes published.
HWND FindWindow(const char16_t* className, const char16_t* title);

// Makes a window reachable by other processes: a Unix datagram socket in the
// runtime folder (SystemGetFolders().runtimeDir, created with mode 0700; a folder
// of another user, open to others or a symbolic link is refused). Fails with the
// last error 183 ("already exists") when a live process already published a window
// of the same class and title: of several instances starting at once exactly one
// wins, so a caller that loses is the second instance. A socket left by a process
// that ended is taken over. The socket goes with DestroyWindow.
// Messages from other processes arrive as posted messages (read by GetMessage and
// PeekMessage, which wake for them); those from another user, and malformed ones,
// are dropped and reported through the hook below (on the UI thread).
// Only the first dropped message is described; after it the hook hears the count
// when it reaches 10, 100, 1000 ... (setting the hook starts the count again), so a
// flood of datagrams cannot grow a log without bound.
bool PublishWindow(HWND window);
void SetForeignMessageHook(void (*hook)(const char* description));
// Which messages a published window takes from other processes. Without a filter
// the window system refuses its own messages from outside (below WM_USER:
// WM_CREATE, WM_DESTROY, WM_TIMER, input, focus ...) except WM_COMMAND and
// WM_CLOSE; a filter replaces that rule for its window. Refused messages are
// dropped and reported like those of another user.
using RemoteMessageFilter = bool (*)(uint32_t message);
bool SetRemoteMessageFilter(HWND window, RemoteMessageFilter accept);

// Posted messages: safe from every thread and for windows of other processes
// (false when the other process no longer reads its socket or its queue is full).
// The queue holds at most 10000 posted messages; a post to a full queue fails.
// Window 0 posts a message without a window (GetMessage returns it, DispatchMessage
// ignores it).
bool PostMessage(HWND window, uint32_t message, WPARAM w, LPARAM l);
void PostQuitMessage(int exitCode);
// A message of that kind is posted to the window and not yet taken from the
// queue (for example a WM_CLOSE that a loop of its own, such as a message box,
// must not leave waiting).
bool MessageWaiting(HWND window, uint32_t message);
// Sends to a window of this process at once (UI thread only).
LRESULT SendMessage(HWND window, uint32_t message, WPARAM w, LPARAM l);

// The message loop. GetMessage blocks until a message is there; it returns false
// for WM_QUIT (exit code in *msg wParam). When the queue is empty and a timer is
// due, WM_TIMER is generated. With the virtual clock an empty queue jumps the
// clock to the next due timer (or to the next scripted input).
bool GetMessage(Msg* msg);
bool PeekMessage(Msg* msg, bool remove);
LRESULT DispatchMessage(const Msg* msg);

// Timers: ids per window; starting a running timer restarts it (new period, due
// one period from now). Period 0 fires as soon as the queue is empty. A timer
// repeats until killed; safe from any thread (the power thread uses them).
bool SetTimer(HWND window, uintptr_t id, uint32_t periodMs);
bool KillTimer(HWND window, uintptr_t id);
bool TimerRunning(HWND window, uintptr_t id);

// Visibility, enabling, focus and foreground (the front end reflects them: the
// screen backend's windowStateChanged is called when they change). ShowWindow and
// EnableWindow return false only for an unknown window. SW_MINIMIZE of the
// foreground window takes the foreground and the focus away from it (WM_KILLFOCUS);
// SW_SHOWNORMAL, SW_RESTORE and SetForegroundWindow undo the minimising.
// A window of another process is asked to show itself (false when its owner
// cannot be reached).
bool ShowWindow(HWND window, int command);
bool EnableWindow(HWND window, bool enable);  // sends WM_ENABLE when it changes
bool IsWindowVisible(HWND window);
bool IsWindowEnabled(HWND window);
bool IsWindowMinimized(HWND window);
// handle | 1 brings the window forward with its owned windows, as on the phone.
// A window of this process becomes the foreground window and gets the focus
// (WM_SETFOCUS, wParam = the window that had it; that one gets WM_KILLFOCUS);
// windowStateChanged is called even when it already was in front, so a front end
// raises its desktop window. A window of another process is asked to come forward
// (the request reaches that process's message loop). 0: another program came to
// the front; this process loses the foreground and the focus.
bool SetForegroundWindow(HWND windowOrFlagged);
HWND GetForegroundWindow();
HWND GetFocus();
// Gives the focus to a window of this process (0: to none), sending WM_KILLFOCUS
// and WM_SETFOCUS as above; returns the window that had it.
HWND SetFocus(HWND window);

// Input from a front end (SDL events, a headless script). GetMessage calls the
// pump with the current tick whenever its queue is empty, before it generates
// WM_TIMER (input due at the same tick as a timer comes first; when input and a
// due timer keep coming they take turns, so neither starves; PeekMessage calls
// the pump too);
// the pump posts the input that is due and returns the tick of its next event
// (kInfinite: none known). With the real clock GetMessage then waits at most
// until that tick and wakes at once on a PostMessage from any thread; with the
// virtual clock it advances the clock to the earlier of that tick and the next
// timer. With nothing due anywhere it blocks until another thread posts.
using InputPump = uint32_t (*)(uint32_t nowTicks);
void SetInputPump(InputPump pump);
// A descriptor that becomes readable when the pump has new input (a display
// server's connection): GetMessage's wait ends on it too, so a pump that has it
// need not ask to be called again soon. -1 takes it away.
void SetInputDescriptor(int fd);

// Start-up wiring and the reset the tests call between programs.
void WindowSystemReset();

}  // namespace plat
