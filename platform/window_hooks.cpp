// Replacing the procedure of another process's window, as the phone allowed: the
// owner forwards each message posted to the window to the hooking process, whose
// procedure runs on its own window thread; the old procedure it was handed (the
// owner's own) is reached by a datagram back. Messages sent (not posted) to the
// window in the owner's process still go to the owner's procedure.
//
//   hooking process                          owner of the window
//   SetWindowProc(proxy, hook) -- kRemoteSubclass(token) -->  hookPath = h.<pid>.<token>
//   hook(...)            <------- kRemoteHooked(message) --  DispatchMessage of a post
//   CallWindowProc(old, ...) --- kRemoteOriginal(message) -->  own procedure
//   ShowWindow(proxy, cmd) ----- kRemoteShow(cmd) ---------->  ShowWindow
//   SetWindowProc(proxy, old) -- kRemoteUnsubclass -------->  forwarding ends
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/system.h"
#include "platform/window_internal.h"

namespace plat::detail {

namespace {

std::string HookSocketPath(int32_t pid, HWND token) {
  std::string dir = SystemGetFolders().runtimeDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir + "/h." + std::to_string(pid) + "." + std::to_string(token);
}

// A datagram socket bound at path, taking its senders' credentials; -1 on failure.
int BindHookSocket(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return -1;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  unlink(path.c_str());  // a socket of an earlier process of the same id
  if (setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
      bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void CloseHookSocket(WindowEntry* e) {
  if (e->publishFd >= 0) close(e->publishFd);
  if (!e->publishPath.empty()) unlink(e->publishPath.c_str());
  e->publishFd = -1;
  e->publishPath.clear();
}

}  // namespace

WndProc RemoteSubclass(HWND proxy, WndProc proc) {
  WindowState& s = Windows();
  std::string remotePath;
  WndProc previous = nullptr;
  bool unhook = proc == RemoteOwnProcedure;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.windows.find(proxy);
    if (it == s.windows.end() || !it->second.remote || !proc) return nullptr;
    WindowEntry& e = it->second;
    remotePath = e.remotePath;
    previous = e.proc ? e.proc : RemoteOwnProcedure;
    if (unhook) {
      CloseHookSocket(&e);
      e.proc = nullptr;
    } else if (e.publishFd < 0) {
      const std::string path = HookSocketPath(getpid(), proxy);
      const int fd = BindHookSocket(path);
      if (fd < 0) return nullptr;
      e.publishFd = fd;
      e.publishPath = path;
    }
    if (!unhook) e.proc = proc;
  }
  const uint32_t kind = unhook ? kRemoteUnsubclass : kRemoteSubclass;
  if (!RemotePost(remotePath, kind, 0, proxy, 0) && !unhook) {
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.windows.find(proxy);
    if (it != s.windows.end()) {
      CloseHookSocket(&it->second);
      it->second.proc = nullptr;
    }
    return nullptr;  // the owner is gone
  }
  WakeMessageLoop();  // GetMessage watches the new socket from its next wait on
  return previous;
}

LRESULT RemoteOwnProcedure(HWND window, uint32_t message, WPARAM w, LPARAM l) {
  WindowState& s = Windows();
  std::string remotePath;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.windows.find(window);
    if (it == s.windows.end() || !it->second.remote) return 0;
    remotePath = it->second.remotePath;
  }
  RemotePost(remotePath, kRemoteOriginal, message, w, l);
  return 0;
}

bool RemoteAcceptHook(HWND target, const RemoteDatagram& d, const PeerCredentials& sender) {
  WindowState& s = Windows();
  std::unique_lock<std::mutex> guard(s.lock);
  auto it = s.windows.find(target);
  if (it == s.windows.end()) return false;
  WindowEntry& e = it->second;
  switch (d.kind) {
    case kRemoteSubclass:
      if (e.remote || e.publishFd < 0 || d.wParam == 0 || d.wParam > 0xFFFFFFFFu) return false;
      e.hookPath = HookSocketPath(sender.pid, static_cast<HWND>(d.wParam));
      e.hookPid = sender.pid;
      return true;
    case kRemoteUnsubclass:
      if (e.remote || e.hookPid != sender.pid) return false;
      e.hookPath.clear();
      e.hookPid = 0;
      return true;
    case kRemoteOriginal:
      // Only the process that hooked the window hands messages back to its procedure.
      if (e.remote || e.hookPid != sender.pid) return false;
      guard.unlock();
      return PostLocal(target | kOwnProcedureFlag, d.message, static_cast<WPARAM>(d.wParam),
                       static_cast<LPARAM>(d.lParam));
    case kRemoteHooked:
      // A message of a remote window this process hooked, from its owner.
      if (!e.remote || !e.proc) return false;
      guard.unlock();
      return PostLocal(target, d.message, static_cast<WPARAM>(d.wParam), static_cast<LPARAM>(d.lParam));
    case kRemoteShow:
      if (e.remote) return false;
      guard.unlock();
      return ShowWindow(target, static_cast<int>(d.wParam));
    default:
      return false;
  }
}

bool DispatchHooked(const Msg* msg, LRESULT* result) {
  WindowState& s = Windows();
  const HWND window = msg->window & ~HWND{3};
  const bool own = (msg->window & kOwnProcedureFlag) != 0;
  WndProc proc = nullptr;
  std::string hookPath;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.windows.find(window);
    if (it == s.windows.end()) return own;  // a flagged message of a window that went
    WindowEntry& e = it->second;
    if (e.remote) {
      proc = e.proc;
    } else if (own) {
      proc = e.proc;
    } else if (!e.hookPath.empty()) {
      hookPath = e.hookPath;
    } else {
      return false;
    }
  }
  if (!hookPath.empty()) {
    if (RemotePost(hookPath, kRemoteHooked, msg->message, msg->wParam, msg->lParam)) {
      *result = 0;
      return true;
    }
    // The hooking process is gone: the window has its own procedure again.
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.windows.find(window);
    if (it != s.windows.end()) {
      it->second.hookPath.clear();
      it->second.hookPid = 0;
    }
    return false;
  }
  *result = proc ? proc(window, msg->message, msg->wParam, msg->lParam) : 0;
  return true;
}

bool PostLocal(HWND window, uint32_t message, WPARAM w, LPARAM l) {
  WindowState& s = Windows();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.queue.size() >= 10000) return false;
    s.queue.push_back(Msg{window, message, w, l, 0});
  }
  WakeMessageLoop();
  return true;
}

}  // namespace plat::detail
