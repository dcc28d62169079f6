// The window system's state, shared by its sources (table, queue, remote windows).
// Not for the program: only the platform's own sources and its tests include this.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window.h"

namespace plat::detail {

struct WindowEntry {
  HWND handle = 0;
  std::u16string className;
  std::u16string title;
  uint32_t style = 0;
  int x = 0, y = 0, width = 0, height = 0;
  HWND parent = 0;
  WndProc proc = nullptr;
  bool visible = false;
  bool enabled = true;
  bool minimized = false;
  bool destroying = false;
  // A window another process published: messages go to its socket.
  bool remote = false;
  std::string remotePath;
  // A window of this process that other processes can reach, and which of their
  // messages it takes (null: the window system's rule, see SetRemoteMessageFilter).
  int publishFd = -1;
  std::string publishPath;
  RemoteMessageFilter remoteFilter = nullptr;
  // A window of this process whose procedure another process replaced: its
  // messages go to that process's hook socket (see window_hooks.cpp).
  std::string hookPath;
  int32_t hookPid = 0;
  // A remote window whose procedure this process replaced: proc is the new
  // procedure, publishFd/publishPath the socket its messages arrive on.
};

struct TimerEntry {
  HWND window = 0;
  uintptr_t id = 0;
  uint32_t period = 0;
  uint64_t due = 0;
};

struct WindowState {
  std::mutex lock;
  std::map<HWND, WindowEntry> windows;
  HWND nextHandle = 0;
  std::map<std::u16string, WndProc> classes;  // folded class name
  std::deque<Msg> queue;
  bool quitPosted = false;
  int quitCode = 0;
  std::vector<TimerEntry> timers;  // in the order they were first set
  bool timerTurn = false;  // a due timer waited while input was delivered
  InputPump pump = nullptr;
  int inputDescriptor = -1;  // readable when the pump has input (-1: none)
  HWND foreground = 0;
  HWND focus = 0;
  void (*foreignHook)(const char* description) = nullptr;
  uint64_t foreignDropped = 0;  // messages from outside dropped since the hook was set
  int wakeFd = -1;  // eventfd that wakes a blocking GetMessage
  int wakePid = 0;  // the process that made it
};

WindowState& Windows();
// Wakes a GetMessage that blocks (from any thread, without the lock held).
void WakeMessageLoop();
// Under the lock: the wake descriptor of this process (made on first use).
int WakeDescriptor(WindowState& s);
// Calls the screen backend's windowStateChanged, when there is one.
void NotifyWindowState(HWND window);

// Remote windows (window_remote.cpp).
// Under the lock: the descriptors GetMessage must watch besides the wake descriptor.
void RemoteCollectDescriptors(std::vector<int>* fds, std::vector<HWND>* windows);
// Reads every datagram waiting on the published sockets (without the lock held).
void RemoteDrain();
// Sends a message or a foreground request to a remote window.
bool RemotePost(const std::string& path, uint32_t kind, uint32_t message, WPARAM w, LPARAM l);
// Whether a process still reads the socket of a remote window.
bool RemoteAlive(const std::string& path);
// Searches the published windows of other processes; 0 when none matches.
HWND RemoteFind(const char16_t* className, const char16_t* title);
// Closes and removes the socket of a published window (entry under the lock).
void RemoteUnpublish(WindowEntry* entry);

// Datagram kinds. Hooks of another process's window: kRemoteSubclass (wParam:
// the hooking process's handle of the window) and kRemoteUnsubclass go to the
// owner; kRemoteHooked carries one of the window's messages from the owner to the
// hooking process; kRemoteOriginal hands one back to the owner's own procedure;
// kRemoteShow asks the owner to show the window (wParam: the show command).
enum : uint32_t {
  kRemotePost = 1,
  kRemoteForeground = 2,
  kRemoteSubclass = 3,
  kRemoteUnsubclass = 4,
  kRemoteHooked = 5,
  kRemoteOriginal = 6,
  kRemoteShow = 7,
};
// A posted message for the window's own procedure, past its hook: the handle with
// this bit set (handles are multiples of 4).
constexpr HWND kOwnProcedureFlag = 2;


// The fixed layout of a datagram between processes (native byte order: both ends
// run on the same machine).
struct RemoteDatagram {
  uint32_t magic;  // kRemoteMagic
  uint32_t kind;
  uint32_t message;
  uint32_t reserved;
  uint64_t wParam;
  int64_t lParam;
};
constexpr uint32_t kRemoteMagic = 0x4F52564Eu;

// The decision on one received datagram: checks the sender (credentials as the
// kernel reported them; null when none came with it) and its layout, then posts
// it to the target window or hands a foreground request on. A datagram of another
// user or a malformed one is dropped and reported through the foreign-message hook.
// Returns true when the datagram was accepted.
struct PeerCredentials {
  int32_t pid;
  uint32_t uid;
  uint32_t gid;
};
bool RemoteAccept(HWND target, const void* data, size_t size, const PeerCredentials* sender);

// Socket file name for a window (class and title encoded so that no name can
// leave the runtime folder or collide); empty when the name cannot be made to fit.
std::string RemoteSocketName(const std::u16string& className, const std::u16string& title,
                             size_t maxLength);

// Hooks across processes (window_hooks.cpp). Replaces the procedure of a remote
// window (proc RemoteOwnProcedure: puts the owner's own back); returns the
// previous one (RemoteOwnProcedure when none was replaced), null on failure.
WndProc RemoteSubclass(HWND proxy, WndProc proc);
// Calls into the owner's own procedure of a remote window (by a posted datagram).
LRESULT RemoteOwnProcedure(HWND window, uint32_t message, WPARAM w, LPARAM l);
// The datagrams of the hook kinds (after the sender's user was checked).
bool RemoteAcceptHook(HWND target, const RemoteDatagram& d, const PeerCredentials& sender);
// DispatchMessage's part: true when the message was forwarded to a hooking
// process or handed to a hook of this process (*result set).
bool DispatchHooked(const Msg* msg, LRESULT* result);
// Puts a message in this process's queue (for windows of any kind).
bool PostLocal(HWND window, uint32_t message, WPARAM w, LPARAM l);

}  // namespace plat::detail
