// Windows other programs find by class and title: each published window owns a
// Unix datagram socket in the runtime folder. The folder must be ours and closed
// to everyone else (mode 0700); every received datagram carries the sender's
// credentials (SO_PASSCRED), and one of another user is dropped and reported, as
// is a message the window does not take from outside (WM_CREATE and the like).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system.h"
#include "platform/text.h"
#include "platform/window_internal.h"

namespace plat {

using detail::RemoteDatagram;
using detail::WindowEntry;
using detail::Windows;
using detail::WindowState;

namespace {

// One byte of sun_path stays free for the terminating zero, so a path may fill the rest: with the
// 108-byte array of Linux the limit is 107.
constexpr size_t kSocketPathMax = sizeof(sockaddr_un{}.sun_path) - 1;
constexpr uint32_t kErrorAlreadyExists = 183;  // the phone's "already exists" last error

pid_t g_publisherPid = 0;  // the process whose sockets the exit hook removes

// Reports a dropped message: the first with its description, then only the count
// at each power of ten.
void Report(const char* description) {
  WindowState& s = Windows();
  void (*hook)(const char*) = nullptr;
  uint64_t dropped = 0;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    hook = s.foreignHook;
    dropped = ++s.foreignDropped;
  }
  if (!hook) return;
  if (dropped == 1) {
    hook(description);
    return;
  }
  uint64_t power = 10;
  while (power < dropped && power <= UINT64_MAX / 10) power *= 10;
  if (power != dropped) return;
  char count[96];
  std::snprintf(count, sizeof count, "%llu messages from outside dropped so far (only the first is described)",
                static_cast<unsigned long long>(dropped));
  hook(count);
}

// The window system's rule for a published window without a filter of its own.
bool SystemAcceptsFromOutside(uint32_t message) {
  return message >= WM_USER || message == WM_COMMAND || message == WM_CLOSE;
}

bool AcceptsFromOutside(HWND target, uint32_t message) {
  WindowState& s = Windows();
  RemoteMessageFilter filter = nullptr;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.windows.find(target);
    if (it != s.windows.end()) filter = it->second.remoteFilter;
  }
  return filter ? filter(message) : SystemAcceptsFromOutside(message);
}

// Creates the folder (and missing parents) with mode 0700 when asked, then
// accepts it only when it is a real directory of ours that nobody else can enter.
bool RuntimeFolderSafe(const std::string& dir, bool create) {
  if (dir.empty() || dir[0] != '/') return false;
  if (create) {
    // Each prefix that ends at a slash or at the end is created in turn: "/a/b" gives "/a" at i =
    // 2 and "/a/b" at i = 4. Starting at 1 skips the root, and EEXIST lets folders that are
    // already there pass.
    for (size_t i = 1; i <= dir.size(); ++i) {
      if (i == dir.size() || dir[i] == '/') {
        const std::string part = dir.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
      }
    }
  }
  struct stat st {};
  // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
  // test even when its target would pass.
  if (lstat(dir.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != geteuid()) return false;
  // The mask covers all group and other bits: 0700 leaves 0 and passes, 0750 leaves 050 and is
  // refused.
  if ((st.st_mode & 077) != 0) return false;
  return true;
}

// Trailing slashes go, so "/run/x//" becomes "/run/x". PublishWindow and RemoteFind then build
// identical paths, which the comparison with our own sockets relies on.
std::string RuntimeFolder() {
  std::string dir = SystemGetFolders().runtimeDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// Fails for a path that does not fit instead of cutting it, since a cut path would name another
// socket. The cleared structure supplies the terminating zero.
bool MakeAddress(const std::string& path, sockaddr_un* address) {
  if (path.size() > kSocketPathMax) return false;
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, path.data(), path.size());
  return true;
}

// A socket file of ours that nobody listens on any more.
bool IsStale(const std::string& path) {
  sockaddr_un address;
  if (!MakeAddress(path, &address)) return false;
  // Connecting a throwaway datagram socket sends nothing to the owner. Only ECONNREFUSED counts as
  // stale; on other failures, including no free descriptor, the socket is taken as live and its
  // file stays.
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool refused =
      connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno == ECONNREFUSED;
  close(fd);
  return refused;
}

bool OwnSocketFile(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid();
}

// The lock every process holds while it decides that a name is free and takes it
// (or removes a stale socket), so two instances starting at once cannot both win:
// without it the second could remove the socket the first just bound. The file's
// name cannot be a socket name (those start with "w.").
class NameLock {
 public:
  explicit NameLock(const std::string& dir) {
    fd_ = open((dir + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0) {
      // A signal can interrupt the wait, so the call is repeated; otherwise it blocks until the
      // other holder closes its descriptor.
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~NameLock() {
    // The lock file itself is left in place. If it were unlinked, a waiting process could lock the
    // old file while a newcomer locks a fresh one, and both would go on.
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  // A copy would close the same descriptor twice and give up the lock early.
  NameLock(const NameLock&) = delete;
  NameLock& operator=(const NameLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Removes a socket nobody reads any more; checked again under the name lock, so a
// socket that another instance just bound in its place stays.
void RemoveStale(const std::string& path) {
  if (!OwnSocketFile(path) || !IsStale(path)) return;
  // The first check avoids the lock in the common case. flock treats each open of the file
  // separately, so calling this while the same thread holds a NameLock on that folder would wait
  // forever.
  NameLock lock(FolderOf(path));
  if (lock.held() && OwnSocketFile(path) && IsStale(path)) unlink(path.c_str());
}

// Everything but ASCII letters, digits, '_' and '-' becomes %XX per UTF-8 byte: "A b" gives
// "A%20b". So neither part can hold a slash, a '.' that would blur the separator, or a leading
// '#', which marks a hashed title.
void Encode(const std::string& utf8, std::string* out) {
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : utf8) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
        c == '-') {
      out->push_back(static_cast<char>(c));
    } else {
      out->push_back('%');
      out->push_back(hex[c >> 4]);
      out->push_back(hex[c & 15]);
    }
  }
}

// Takes only the upper-case digits that Encode writes. On failure the output may already hold a
// decoded beginning, so callers discard it.
bool Decode(const std::string& encoded, std::string* out) {
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      out->push_back(encoded[i]);
      continue;
    }
    // Both digits must be present: "%41" has size 3 and passes at i = 0, "%4" has size 2 and is
    // refused.
    if (i + 2 >= encoded.size()) return false;
    unsigned value = 0;
    for (int k = 1; k <= 2; ++k) {
      const char h = encoded[i + k];
      value <<= 4;
      if (h >= '0' && h <= '9') {
        value |= h - '0';
      } else if (h >= 'A' && h <= 'F') {
        value |= h - 'A' + 10;
      } else {
        return false;
      }
    }
    out->push_back(static_cast<char>(value));
    i += 2;
  }
  return true;
}

// Gives '#' and 16 hex digits, 17 characters whatever the title's length. Publisher and finder
// compute it separately, so a change here keeps programs built before and after it from finding
// each other's hashed titles.
std::string HashText(const std::u16string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : ToUtf8(text)) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "#%016llx", static_cast<unsigned long long>(h));
  return buffer;
}

std::u16string FoldedText(const std::u16string& text) {
  std::u16string key = text;
  for (char16_t& c : key) c = FoldCase(c);
  return key;
}

// Returns the handle already given to this path, if there is one, so repeated finds of the same
// window yield the same handle. Takes the window lock itself, so the caller must not hold it.
HWND ProxyFor(const std::string& path) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> guard(s.lock);
  for (const auto& [handle, e] : s.windows) {
    if (e.remote && e.remotePath == path) return handle;
  }
  const HWND handle = s.nextHandle;
  s.nextHandle += 4;
  WindowEntry e;
  e.handle = handle;
  e.remote = true;
  e.remotePath = path;
  s.windows.emplace(handle, std::move(e));
  return handle;
}

void RemoveOwnSocketsAtExit() {
  if (getpid() != g_publisherPid) return;  // a forked child leaves its parent's sockets alone
  WindowState& s = Windows();
  // Another thread may still hold the lock at exit, and waiting for it could hang the process.
  // Sockets left behind then look stale, and the next finder or publisher clears them.
  if (!s.lock.try_lock()) return;
  for (auto& [handle, e] : s.windows) {
    if (!e.publishPath.empty()) unlink(e.publishPath.c_str());
  }
  s.lock.unlock();
}

}  // namespace

namespace detail {

// The class is case-folded but the title is not, so lookups ignore case only in the class. A title
// that does not fit is replaced by its hash; if even that is too long, the result is empty and the
// caller must give up.
std::string RemoteSocketName(const std::u16string& className, const std::u16string& title,
                             size_t maxLength) {
  std::string name = "w.";
  Encode(ToUtf8(FoldedText(className)), &name);
  name.push_back('.');
  std::string encodedTitle;
  Encode(ToUtf8(title), &encodedTitle);
  if (name.size() + encodedTitle.size() <= maxLength) return name + encodedTitle;
  name += HashText(title);
  if (name.size() > maxLength) return std::string();
  return name;
}

bool RemoteAlive(const std::string& path) { return OwnSocketFile(path) && !IsStale(path); }

void RemoteUnpublish(WindowEntry* entry) {
  // The name goes while the socket is still bound: a closed socket looks stale, and
  // another instance could take the name over just before this unlink removed it.
  // A hook socket (of a remote window this process hooked) carries its maker's id.
  const bool hookOfOurs =
      entry->remote && entry->publishPath.find("/h." + std::to_string(getpid()) + ".") != std::string::npos;
  if (!entry->publishPath.empty() && (getpid() == g_publisherPid || hookOfOurs)) unlink(entry->publishPath.c_str());
  if (entry->publishFd >= 0) close(entry->publishFd);
  entry->publishFd = -1;
  entry->publishPath.clear();
}

// Takes no lock, so the caller must hold the window lock. The two lists grow in step: entry i of
// one belongs to entry i of the other.
void RemoteCollectDescriptors(std::vector<int>* fds, std::vector<HWND>* windows) {
  WindowState& s = Windows();
  for (const auto& [handle, e] : s.windows) {
    if (e.publishFd >= 0) {
      fds->push_back(e.publishFd);
      windows->push_back(handle);
    }
  }
}

void RemoteDrain() {
  WindowState& s = Windows();
  std::vector<int> fds;
  std::vector<HWND> windows;
  {
    // The lock covers only the collecting. Holding it while messages are handled would deadlock,
    // because a dropped message goes through Report, which takes the same lock.
    std::lock_guard<std::mutex> guard(s.lock);
    RemoteCollectDescriptors(&fds, &windows);
  }
  for (size_t i = 0; i < fds.size(); ++i) {
    // The bound keeps a busy sender from holding the loop on one socket; what remains waits for
    // the next call.
    for (int count = 0; count < 256; ++count) {
      // The 16 spare bytes let an overlong datagram show a size other than that of RemoteDatagram,
      // so it is refused instead of passing as a cut but valid one.
      unsigned char data[sizeof(RemoteDatagram) + 16];
      alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(ucred))];
      iovec io{data, sizeof data};
      msghdr header{};
      header.msg_iov = &io;
      header.msg_iovlen = 1;
      header.msg_control = control;
      header.msg_controllen = sizeof control;
      const ssize_t n = recvmsg(fds[i], &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
      // Ends this socket's turn when the queue is empty or the read fails. An empty datagram gives
      // 0, goes on and is dropped as malformed.
      if (n < 0) break;
      PeerCredentials sender{};
      bool haveSender = false;
      for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS &&
            c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
          ucred cred;
          std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
          sender = PeerCredentials{cred.pid, cred.uid, cred.gid};
          haveSender = true;
        } else if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
          // Descriptors nobody asked for are closed at once.
          const size_t bytes = c->cmsg_len - CMSG_LEN(0);
          for (size_t k = 0; k + sizeof(int) <= bytes; k += sizeof(int)) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(c) + k, sizeof fd);
            close(fd);
          }
        }
      }
      const size_t size = (header.msg_flags & MSG_TRUNC) ? sizeof data : static_cast<size_t>(n);
      RemoteAccept(windows[i], data, size, haveSender ? &sender : nullptr);
    }
  }
}

bool RemoteAccept(HWND target, const void* data, size_t size, const PeerCredentials* sender) {
  char description[160];
  if (!sender) {
    Report("message without sender credentials dropped");
    return false;
  }
  if (sender->uid != geteuid()) {
    std::snprintf(description, sizeof description,
                  "message from user %u (process %d) dropped", sender->uid, sender->pid);
    Report(description);
    return false;
  }
  RemoteDatagram d;
  if (size != sizeof d) {
    std::snprintf(description, sizeof description,
                  "malformed message of %zu bytes from process %d dropped", size, sender->pid);
    Report(description);
    return false;
  }
  std::memcpy(&d, data, sizeof d);
  if (d.magic != kRemoteMagic || d.kind < kRemotePost || d.kind > kRemoteShow) {
    std::snprintf(description, sizeof description, "malformed message from process %d dropped",
                  sender->pid);
    Report(description);
    return false;
  }
  if (d.kind == kRemoteForeground) return SetForegroundWindow(target);
  if (d.kind != kRemotePost) {
    if (RemoteAcceptHook(target, d, *sender)) return true;
    std::snprintf(description, sizeof description, "window hook request %u from process %d refused", d.kind,
                  sender->pid);
    Report(description);
    return false;
  }
  if (!AcceptsFromOutside(target, d.message)) {
    std::snprintf(description, sizeof description, "message 0x%X from process %d refused (not taken from outside)",
                  d.message, sender->pid);
    Report(description);
    return false;
  }
  return PostMessage(target, d.message, static_cast<WPARAM>(d.wParam), static_cast<LPARAM>(d.lParam));
}

bool RemotePost(const std::string& path, uint32_t kind, uint32_t message, WPARAM w, LPARAM l) {
  sockaddr_un address;
  if (!MakeAddress(path, &address)) return false;
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  RemoteDatagram d{kRemoteMagic, kind, message, 0, static_cast<uint64_t>(w), static_cast<int64_t>(l)};
  // MSG_DONTWAIT makes a full receiver queue an immediate failure, so a program that has stopped
  // reading cannot block the sender.
  const ssize_t sent = sendto(fd, &d, sizeof d, MSG_DONTWAIT | MSG_NOSIGNAL,
                              reinterpret_cast<sockaddr*>(&address), sizeof address);
  // Saved before close, which may overwrite errno; the stale test below depends on it.
  const int error = errno;
  close(fd);
  if (sent == static_cast<ssize_t>(sizeof d)) return true;
  if (error == ECONNREFUSED) RemoveStale(path);
  return false;
}

// A null class or title matches anything, while an empty title matches only windows whose title is
// empty.
HWND RemoteFind(const char16_t* className, const char16_t* title) {
  const std::string dir = RuntimeFolder();
  if (!RuntimeFolderSafe(dir, false)) return 0;
  std::string wantedClass;
  if (className) wantedClass = ToUtf8(FoldedText(className));
  const std::u16string wantedTitle = title ? title : u"";
  const std::string wantedHash = HashText(wantedTitle);

  std::vector<std::string> own;
  {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> guard(s.lock);
    for (const auto& [handle, e] : s.windows) {
      if (!e.publishPath.empty()) own.push_back(e.publishPath);
    }
  }

  DIR* folder = opendir(dir.c_str());
  if (!folder) return 0;
  std::vector<std::string> candidates;
  while (dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.size() < 3 || name.compare(0, 2, "w.") != 0) continue;
    const size_t dot = name.find('.', 2);
    if (dot == std::string::npos) continue;
    std::string entryClass;
    if (!Decode(name.substr(2, dot - 2), &entryClass)) continue;
    if (className && entryClass != wantedClass) continue;
    const std::string titlePart = name.substr(dot + 1);
    if (title) {
      // A hashed name does not contain the title, so only hashes can be compared. A plain encoded
      // title never begins with '#', which Encode writes as %23.
      if (!titlePart.empty() && titlePart[0] == '#') {
        if (titlePart != wantedHash) continue;
      } else {
        std::string entryTitle;
        if (!Decode(titlePart, &entryTitle) || entryTitle != ToUtf8(wantedTitle)) continue;
      }
    }
    candidates.push_back(dir + "/" + name);
  }
  closedir(folder);

  // Runs after the folder is closed, since stale files are unlinked here. The first live match
  // wins, in the order readdir gave, which is not sorted.
  for (const std::string& path : candidates) {
    bool mine = false;
    for (const std::string& p : own) mine = mine || p == path;
    if (mine || !OwnSocketFile(path)) continue;
    if (IsStale(path)) {
      RemoveStale(path);
      continue;
    }
    return ProxyFor(path);
  }
  return 0;
}

}  // namespace detail

bool PublishWindow(HWND window) {
  // Cleared first, so after a failure the "already exists" code stands for a name held by a live
  // instance and not for an earlier error.
  SetLastError(0);
  const std::string dir = RuntimeFolder();
  WindowState& s = Windows();
  std::u16string className, title;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.windows.find(window);
    if (it == s.windows.end() || it->second.remote) return false;
    if (it->second.publishFd >= 0) return true;
    className = it->second.className;
    title = it->second.title;
  }
  if (!RuntimeFolderSafe(dir, true)) {
    Report("runtime folder missing, not ours or open to others: window not published");
    return false;
  }
  const std::string name = detail::RemoteSocketName(className, title, kSocketPathMax - dir.size() - 1);
  // For a folder path longer than the limit the unsigned subtraction above wraps to a huge length;
  // the second test stops that case before the name is used.
  if (name.empty() || dir.size() + 1 >= kSocketPathMax) return false;
  const std::string path = dir + "/" + name;
  sockaddr_un address;
  if (!MakeAddress(path, &address)) return false;

  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int on = 1;
  // Set before bind, so no datagram can arrive in the queue before credentials are being attached.
  if (setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
    close(fd);
    return false;
  }
  {
    NameLock lock(dir);
    if (!lock.held()) {
      close(fd);
      return false;
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      // A socket left by a process that ended is taken over; a live one is not:
      // another instance holds the name ("already exists").
      const bool inUse = errno == EADDRINUSE;
      if (inUse && OwnSocketFile(path) && !IsStale(path)) {
        close(fd);
        SetLastError(kErrorAlreadyExists);
        return false;
      }
      // A second bind is tried only after our own stale socket file was removed; a foreign file or
      // one that is no socket is left alone.
      if (!inUse || !OwnSocketFile(path) || unlink(path.c_str()) != 0 ||
          bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return false;
      }
    }
    chmod(path.c_str(), 0600);
  }

  static bool hookRegistered = false;
  std::lock_guard<std::mutex> guard(s.lock);
  // The window lock was released during the file work, so the window may be gone by now and the
  // earlier iterator cannot be reused.
  auto it = s.windows.find(window);
  if (it == s.windows.end()) {
    close(fd);
    unlink(path.c_str());
    return false;
  }
  g_publisherPid = getpid();
  if (!hookRegistered) {
    hookRegistered = true;
    std::atexit(RemoveOwnSocketsAtExit);
  }
  it->second.publishFd = fd;
  it->second.publishPath = path;
  return true;
}

}  // namespace plat
