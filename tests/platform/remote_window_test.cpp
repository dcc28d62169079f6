// Windows published for other processes: found by class and title, reached by
// datagrams from a second process, the sender's user checked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/system.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace {

using namespace plat;

// What this process's window procedure and report hook saw. They are globals because both
// callbacks are plain functions without a context argument. A forked child has its own copy, so
// messages handled there do not show up in the parent's lists.
std::vector<Msg> g_received;
std::vector<std::string> g_reports;

// WM_CREATE is left out, so the list holds only what reaches a window after its creation.
LRESULT Proc(HWND window, uint32_t message, WPARAM w, LPARAM l) {
  if (message != WM_CREATE) g_received.push_back(Msg{window, message, w, l, 0});
  return 0;
}

void Hook(const char* description) { g_reports.push_back(description); }

// Uses lstat, so a link counts as itself, whether or not its target exists.
bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

class RemoteWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/orvane-remote-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    base_ = pattern;
    // Only the path is set here. The folder itself is made by PublishWindow or by the test, which
    // lets tests check or choose its permissions.
    runtime_ = base_ + "/run";
    SystemFolders folders;
    folders.runtimeDir = runtime_;
    SystemSetFolders(folders);
    WindowSystemReset();
    ClockUseVirtual(false);
    SetForeignMessageHook(Hook);
    g_received.clear();
    g_reports.clear();
    ASSERT_TRUE(RegisterWindowClass(u"Orvane", Proc));
  }
  // The window system is reset while its runtime folder is still configured, and the tree is
  // deleted last.
  void TearDown() override {
    WindowSystemReset();
    SystemSetFolders(SystemFolders{});
    std::string command = "rm -rf '" + base_ + "'";
    ASSERT_EQ(0, std::system(command.c_str()));
  }
  std::string base_;
  std::string runtime_;
};

// Runs body in a child process (a fresh window system) and returns its exit code.
template <typename Body>
pid_t StartChild(Body body) {
  // The child inherits the parent's windows through fork and drops them with the reset before its
  // body runs. The body's result becomes the exit code, 0 meaning success.
  const pid_t pid = fork();
  if (pid == 0) {
    WindowSystemReset();
    // _exit skips static destructors and exit handlers, and keeps the child from running on into
    // the parent's test code.
    _exit(body());
  }
  return pid;
}

// Blocks until the child ends and reaps it. A child ended by a signal gives 128 plus the signal
// number, so SIGKILL (9) gives 137; a failed wait gives -1.
int ExitCode(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(RemoteWindows, SecondProcessFindsPostsAndBringsForward) {
  HWND main = CreateWindow(u"Orvane", u"Orvane", 0, 0, 0, 480, 640, 0);
  ASSERT_TRUE(PublishWindow(main));
  struct stat st {};
  ASSERT_EQ(0, lstat(runtime_.c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777u) << "the runtime folder is created closed to others";

  // Each step returns its own code from 10 to 17, so the exit code tells which one failed.
  const pid_t child = StartChild([] {
    RegisterWindowClass(u"Orvane", Proc);
    // The second instance: its own window of the same name cannot take the name over.
    HWND own = CreateWindow(u"Orvane", u"Orvane", 0, 0, 0, 1, 1, 0);
    if (PublishWindow(own)) return 10;
    DestroyWindow(own);
    // The class is written in capitals to show that case does not matter, and the null title
    // accepts whatever title the window has.
    HWND first = FindWindow(u"ORVANE", nullptr);
    if (!first || !IsWindow(first)) return 11;
    if (FindWindow(u"Orvane", u"Orvane") != first) return 12;
    if (FindWindow(u"Orvane", u"Other title")) return 13;
    // The negative lParam shows that the sign survives the trip. The next post uses values wider
    // than 32 bits.
    if (!PostMessage(first, WM_COMMAND, 101, -2)) return 14;
    if (!PostMessage(first, 0x8027, 0xFFFFFFFFFFull, 0x7FFFFFFFFFll)) return 15;
    // The handle is passed with its lowest bit set, and the request must still reach the window,
    // which the parent checks below.
    if (!SetForegroundWindow(first | 1)) return 16;
    // WM_USER goes last because it ends the parent's loop; the earlier messages must have arrived
    // by then.
    if (!PostMessage(first, WM_USER, 0, 0)) return 17;
    return 0;
  });
  ASSERT_GT(child, 0);

  std::vector<Msg> messages;
  for (;;) {
    Msg m{};
    ASSERT_TRUE(GetMessage(&m));
    DispatchMessage(&m);
    messages.push_back(m);
    if (m.message == WM_USER) break;
  }
  EXPECT_EQ(0, ExitCode(child));
  // The child made four requests, but the one for the foreground is not returned by GetMessage, so
  // only the three posts are counted.
  ASSERT_EQ(3u, messages.size());
  EXPECT_EQ(main, messages[0].window);
  EXPECT_EQ(WM_COMMAND, messages[0].message);
  EXPECT_EQ(101u, messages[0].wParam);
  EXPECT_EQ(-2, messages[0].lParam);
  EXPECT_EQ(0x8027u, messages[1].message);
  EXPECT_EQ(0xFFFFFFFFFFull, messages[1].wParam) << "wParam and lParam keep their full width";
  EXPECT_EQ(0x7FFFFFFFFFll, messages[1].lParam);
  // The foreground request made this process's window the foreground window.
  EXPECT_EQ(main, GetForegroundWindow());
  EXPECT_EQ(main, GetFocus());
  // WM_SETFOCUS is not among the three messages fetched above, so it is looked for in what the
  // window procedure received.
  bool focused = false;
  for (const Msg& m : g_received) focused = focused || m.message == WM_SETFOCUS;
  EXPECT_TRUE(focused);
  EXPECT_TRUE(g_reports.empty());

  // Destroying the window takes its socket away.
  DestroyWindow(main);
  // The lookup runs in a new process, which has no window of its own and can find one only through
  // the runtime folder.
  const pid_t second = StartChild([] { return FindWindow(u"Orvane", nullptr) ? 1 : 0; });
  EXPECT_EQ(0, ExitCode(second));
}

TEST_F(RemoteWindows, SocketsOfEndedProcessesAreIgnoredAndRemoved) {
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  const pid_t child = StartChild([&] {
    RegisterWindowClass(u"Halvetwin", Proc);
    HWND w = CreateWindow(u"Halvetwin", u"Halvetwin", 0, 0, 0, 1, 1, 0);
    if (!PublishWindow(w)) return 1;
    const char byte = 1;
    // The byte is sent only after publishing, so once the parent's read returns, the window can be
    // found.
    if (write(ready[1], &byte, 1) != 1) return 2;
    pause();
    return 0;
  });
  char byte = 0;
  ASSERT_EQ(1, read(ready[0], &byte, 1));
  HWND found = FindWindow(u"Halvetwin", u"Halvetwin");
  EXPECT_NE(0u, found);
  // SIGKILL cannot be caught, so no cleanup code runs in the child.
  kill(child, SIGKILL);  // ends without removing its socket
  // Waiting here matters: once the child is reaped its descriptors are closed, and nothing is
  // bound to the socket file any more.
  ExitCode(child);
  close(ready[0]);
  close(ready[1]);
  const std::string path =
      runtime_ + "/" + detail::RemoteSocketName(u"Halvetwin", u"Halvetwin", 200);
  // The order of these three checks matters, because the lookup itself removes the stale file. The
  // file must be seen before it and be gone after it.
  EXPECT_TRUE(Exists(path)) << "the killed process left its socket behind";
  EXPECT_EQ(0u, FindWindow(u"Halvetwin", nullptr));
  EXPECT_FALSE(Exists(path)) << "the stale socket was removed";
  EXPECT_FALSE(PostMessage(found, 0x8032, 1, 0)) << "nobody reads it any more";
  EXPECT_FALSE(IsWindow(found));

  // A stale socket under our own window's name is taken over by PublishWindow.
  RegisterWindowClass(u"Halvetwin", Proc);
  // Closing a bound Unix socket does not remove its file. Binding and closing at once therefore
  // leaves the same trace as a killed process.
  const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
  close(fd);
  HWND mine = CreateWindow(u"Halvetwin", u"Halvetwin", 0, 0, 0, 1, 1, 0);
  EXPECT_TRUE(PublishWindow(mine));
}

TEST_F(RemoteWindows, InstancesStartingAtOnceHaveOneWinner) {
  // Several instances publish the same name at the same moment, over a socket a
  // killed instance left behind: exactly one may hold the name, and the others
  // learn that a live instance holds it (last error 183).
  const std::string path = runtime_ + "/" + detail::RemoteSocketName(u"Orvane", u"Orvane", 200);
  // The test binds a socket in the folder before any instance publishes, so it has to make the
  // folder itself.
  ASSERT_EQ(0, mkdir(runtime_.c_str(), 0700));
  constexpr int kInstances = 6;
  // The outcome of a race depends on timing, so the contest is repeated, each time over a new
  // stale socket.
  for (int round = 0; round < 15; ++round) {
    const int stale = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(0, bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address));
    close(stale);
    // One pipe starts the children together, one brings back a letter from each, and one holds
    // them alive until every result is in.
    int go[2], results[2], done[2];
    ASSERT_EQ(0, pipe(go));
    ASSERT_EQ(0, pipe(results));
    ASSERT_EQ(0, pipe(done));
    std::vector<pid_t> children;
    for (int i = 0; i < kInstances; ++i) {
      children.push_back(StartChild([&] {
        // Each child must close its inherited write ends. A read reports the end of the pipe only
        // when no write end is left open, so a child that kept its own would wait for itself.
        close(go[1]);
        close(done[1]);
        RegisterWindowClass(u"Orvane", Proc);
        HWND w = CreateWindow(u"Orvane", u"Orvane", 0, 0, 0, 1, 1, 0);
        char byte = 0;
        if (read(go[0], &byte, 1) != 0) return 3;  // all start when the pipe closes
        const bool published = PublishWindow(w);
        // P is the winner, F a refusal because a live instance holds the name, and E stands for
        // some other failure. An E counts in neither sum, so the totals of 1 and 5 would not be
        // reached.
        const char result = published ? 'P' : GetLastError() == 183 ? 'F' : 'E';
        if (write(results[1], &result, 1) != 1) return 4;
        // A winner that ended early would leave a stale socket, which a slower instance could
        // rightly take over, and the round would show two winners.
        if (read(done[0], &byte, 1) != 0) return 5;  // the winner keeps its name until all tried
        return 0;
      }));
    }
    close(go[0]);
    // This is the start signal: with all children forked, the parent's write end is the last one
    // that can still be open.
    close(go[1]);
    int winners = 0, refused = 0;
    for (int i = 0; i < kInstances; ++i) {
      char result = 0;
      ASSERT_EQ(1, read(results[0], &result, 1));
      winners += result == 'P';
      refused += result == 'F';
    }
    close(done[0]);
    // Closed only after six letters were read, so the winner outlives every attempt.
    close(done[1]);
    for (pid_t child : children) EXPECT_EQ(0, ExitCode(child));
    close(results[0]);
    close(results[1]);
    EXPECT_EQ(1, winners) << "round " << round;
    EXPECT_EQ(kInstances - 1, refused) << "round " << round;
    // The next round binds the same path, and bind fails if a file already exists there.
    unlink(path.c_str());
  }
}

TEST_F(RemoteWindows, LongAndUnusualNamesAreFoundAgain) {
  // In UTF-8 the title takes 13 + 150 * 3 = 463 bytes. That is more than a file name or a socket
  // path can hold, so the name alone cannot carry it in full.
  const std::u16string longTitle = u"Now playing: " + std::u16string(150, u'\u266b');
  // Used unchanged in a path, this class would lead out of the runtime folder to "Odd Class"
  // beside it, which is looked for below.
  const std::u16string oddClass = u"../Odd Class/..";
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  const pid_t child = StartChild([&] {
    RegisterWindowClass(oddClass.c_str(), Proc);
    HWND a = CreateWindow(oddClass.c_str(), longTitle.c_str(), 0, 0, 0, 1, 1, 0);
    if (!PublishWindow(a)) return 1;
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) return 2;
    Msg m{};
    // The child keeps its window alive until the parent posts WM_USER after its lookups.
    while (GetMessage(&m) && m.message != WM_USER) {
    }
    return m.message == WM_USER ? 0 : 3;
  });
  char byte = 0;
  ASSERT_EQ(1, read(ready[0], &byte, 1));
  close(ready[0]);
  close(ready[1]);
  const HWND byBoth = FindWindow(u"../odd class/..", longTitle.c_str());
  EXPECT_NE(0u, byBoth);
  EXPECT_EQ(byBoth, FindWindow(nullptr, longTitle.c_str()));
  EXPECT_EQ(byBoth, FindWindow(oddClass.c_str(), nullptr));
  // One more character at the end must prevent a match, even though the titles agree in all that
  // comes before it.
  EXPECT_EQ(0u, FindWindow(oddClass.c_str(), (longTitle + u"!").c_str()));
  // Nothing was created outside the runtime folder.
  EXPECT_FALSE(Exists(base_ + "/Odd Class"));
  EXPECT_TRUE(PostMessage(byBoth, WM_USER, 0, 0));
  EXPECT_EQ(0, ExitCode(child));
}

TEST_F(RemoteWindows, MessagesOfAnotherUserAreDroppedAndReported) {
  HWND main = CreateWindow(u"Orvane", u"Orvane", 0, 0, 0, 480, 640, 0);
  // The datagrams are handed to RemoteAccept directly, with made-up sender records, so other users
  // can be played without changing the user.
  detail::RemoteDatagram d{detail::kRemoteMagic, detail::kRemotePost, WM_COMMAND, 0, 102, 0};
  const detail::PeerCredentials own{getpid(), geteuid(), getegid()};
  // Adding one to our own user id gives an id that is certain to differ, whoever runs the test.
  const detail::PeerCredentials stranger{4242, geteuid() + 1, getegid()};

  struct Case {
    const char* what;
    const detail::PeerCredentials* sender;
    size_t size;
    uint32_t magic;
    uint32_t kind;
    bool accepted;
  };
  const Case cases[] = {
      {"own user", &own, sizeof d, detail::kRemoteMagic, detail::kRemotePost, true},
      {"another user", &stranger, sizeof d, detail::kRemoteMagic, detail::kRemotePost, false},
      {"another user asking for the foreground", &stranger, sizeof d, detail::kRemoteMagic,
       detail::kRemoteForeground, false},
      {"no credentials", nullptr, sizeof d, detail::kRemoteMagic, detail::kRemotePost, false},
      {"short datagram", &own, sizeof d - 1, detail::kRemoteMagic, detail::kRemotePost, false},
      {"long datagram", &own, sizeof d + 8, detail::kRemoteMagic, detail::kRemotePost, false},
      {"wrong magic", &own, sizeof d, 0x12345678u, detail::kRemotePost, false},
      {"unknown kind", &own, sizeof d, detail::kRemoteMagic, 99, false},
  };
  for (const Case& c : cases) {
    g_reports.clear();
    SetForeignMessageHook(Hook);  // each case's drop is the first one described
    // Eight bytes longer than a datagram, so the "long datagram" case stays within the buffer.
    unsigned char bytes[sizeof d + 8] = {};
    d.magic = c.magic;
    d.kind = c.kind;
    std::memcpy(bytes, &d, sizeof d);
    EXPECT_EQ(c.accepted, detail::RemoteAccept(main, bytes, c.size, c.sender)) << c.what;
    // Each datagram is either taken or reported, never both and never neither.
    EXPECT_EQ(c.accepted, g_reports.empty()) << c.what;
    Msg m{};
    // Also removes the message, so the queue is empty again for the next case.
    EXPECT_EQ(c.accepted, PeekMessage(&m, true)) << c.what;
    if (c.accepted) {
      EXPECT_EQ(102u, m.wParam);
    }
  }
  EXPECT_EQ(0u, GetForegroundWindow()) << "a stranger cannot bring the window forward";
  g_reports.clear();
  // Installing the hook again makes the next drop count as the first, which is the one described
  // in full.
  SetForeignMessageHook(Hook);
  detail::RemoteAccept(main, &d, sizeof d, &stranger);
  ASSERT_EQ(1u, g_reports.size());
  EXPECT_NE(std::string::npos, g_reports[0].find(std::to_string(geteuid() + 1)))
      << "the report names the foreign user: " << g_reports[0];
}

// Replaces the default rule rather than adding to it: a window with this filter also refuses
// WM_CLOSE and WM_USER, which the plain window takes.
bool OnlyCommands(uint32_t message) { return message == WM_COMMAND; }

// From outside a window takes only what its filter lets through, or without one
// no message of the window system's own but WM_COMMAND and WM_CLOSE.
TEST_F(RemoteWindows, SystemMessagesFromOutsideAreRefused) {
  const HWND plain = CreateWindow(u"Orvane", u"Plain", 0, 0, 0, 1, 1, 0);
  const HWND narrow = CreateWindow(u"Orvane", u"Narrow", 0, 0, 0, 1, 1, 0);
  ASSERT_TRUE(SetRemoteMessageFilter(narrow, OnlyCommands));
  // The sender is our own user, so the message number alone decides each case.
  const detail::PeerCredentials own{getpid(), geteuid(), getegid()};
  struct Case {
    uint32_t message;
    bool plain, narrow;
  } cases[] = {
      {WM_CREATE, false, false}, {WM_DESTROY, false, false}, {WM_TIMER, false, false},
      {WM_SETFOCUS, false, false}, {WM_KEYDOWN, false, false},     {WM_LBUTTONDOWN, false, false},
      {WM_COMMAND, true, true},   {WM_CLOSE, true, false},        {WM_USER, true, false},
      {0x8027, true, false},
  };
  for (const Case& c : cases) {
    for (const auto& [window, taken] : {std::pair{plain, c.plain}, std::pair{narrow, c.narrow}}) {
      g_reports.clear();
      SetForeignMessageHook(Hook);
      const detail::RemoteDatagram d{detail::kRemoteMagic, detail::kRemotePost, c.message, 0, 5, 0};
      EXPECT_EQ(detail::RemoteAccept(window, &d, sizeof d, &own), taken) << std::hex << c.message;
      Msg m{};
      EXPECT_EQ(PeekMessage(&m, true), taken) << std::hex << c.message;
      EXPECT_EQ(g_reports.size(), taken ? 0u : 1u) << std::hex << c.message;
    }
  }
}

// A flood of dropped datagrams: the first is described, then only the count at
// 10, 100, 1000 ...
TEST_F(RemoteWindows, AFloodOfDroppedMessagesIsReportedByCount) {
  const HWND main = CreateWindow(u"Orvane", u"Orvane", 0, 0, 0, 1, 1, 0);
  const detail::PeerCredentials stranger{4242, geteuid() + 1, getegid()};
  const detail::RemoteDatagram d{detail::kRemoteMagic, detail::kRemotePost, WM_COMMAND, 0, 102, 0};
  // 2500 drops pass the marks 1, 10, 100 and 1000 but not 10000, which makes four reports.
  for (int i = 0; i < 2500; ++i) detail::RemoteAccept(main, &d, sizeof d, &stranger);
  ASSERT_EQ(g_reports.size(), 4u);
  // The first report names the sender's process id.
  EXPECT_NE(g_reports[0].find("4242"), std::string::npos) << g_reports[0];
  EXPECT_EQ(g_reports[1], "10 messages from outside dropped so far (only the first is described)");
  EXPECT_EQ(g_reports[2].rfind("100 messages", 0), 0u) << g_reports[2];
  EXPECT_EQ(g_reports[3].rfind("1000 messages", 0), 0u) << g_reports[3];
}

TEST_F(RemoteWindows, DatagramFromAnotherUserThroughTheSocketIsDroppedAndReported) {
  // The kernel's own credentials, not a hand-made record: a process connects while
  // it may, becomes another user, and sends.
  if (geteuid() != 0) GTEST_SKIP() << "changing the user needs root";
  HWND main = CreateWindow(u"Orvane", u"Orvane", 0, 0, 0, 480, 640, 0);
  ASSERT_TRUE(PublishWindow(main));
  const std::string path = runtime_ + "/" + detail::RemoteSocketName(u"Orvane", u"Orvane", 200);
  const pid_t child = StartChild([&] {
    const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    // Connecting comes first because the runtime folder is closed to others. After the change of
    // user the path could not be reached, but the connected socket still works.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 1;
    // The group is changed before the user, since a process that has given up root may no longer
    // change its group.
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) return 2;
    const detail::RemoteDatagram d{detail::kRemoteMagic, detail::kRemotePost, WM_COMMAND, 0, 102, 0};
    if (send(fd, &d, sizeof d, 0) != static_cast<ssize_t>(sizeof d)) return 3;
    return 0;
  });
  // Waiting here puts the foreign datagram into the socket ahead of our own message, so GetMessage
  // has to get past it.
  ASSERT_EQ(0, ExitCode(child));
  // Then a message of our own user, so the loop has something to return.
  const pid_t own = StartChild([] {
    const HWND first = FindWindow(u"Orvane", nullptr);
    return first && PostMessage(first, WM_USER, 7, 0) ? 0 : 1;
  });
  ASSERT_EQ(0, ExitCode(own));
  Msg m{};
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(WM_USER, m.message) << "the other user's WM_COMMAND never reached the queue";
  ASSERT_EQ(1u, g_reports.size());
  EXPECT_NE(std::string::npos, g_reports[0].find("65534")) << g_reports[0];
}

TEST_F(RemoteWindows, RuntimeFolderMustBeOursAndClosed) {
  HWND main = CreateWindow(u"Orvane", u"Orvane", 0, 0, 0, 480, 640, 0);
  // A folder others can enter is refused.
  ASSERT_EQ(0, mkdir(runtime_.c_str(), 0755));
  // mkdir applies the umask, which could leave the folder closed; chmod sets the exact mode.
  ASSERT_EQ(0, chmod(runtime_.c_str(), 0755));
  EXPECT_FALSE(PublishWindow(main));
  EXPECT_FALSE(g_reports.empty());
  // So is a symbolic link, even to a good folder.
  ASSERT_EQ(0, rmdir(runtime_.c_str()));
  const std::string real = base_ + "/real";
  ASSERT_EQ(0, mkdir(real.c_str(), 0700));
  ASSERT_EQ(0, symlink(real.c_str(), runtime_.c_str()));
  EXPECT_FALSE(PublishWindow(main));
  // And FindWindow does not look into such a folder.
  ASSERT_EQ(0, unlink(runtime_.c_str()));
  // The link's former target now stands at the runtime path itself. That it is accepted shows the
  // link was the reason for the refusal.
  ASSERT_EQ(0, rename(real.c_str(), runtime_.c_str()));
  EXPECT_TRUE(PublishWindow(main));
  EXPECT_TRUE(PublishWindow(main)) << "publishing twice is harmless";
  ASSERT_EQ(0, chmod(runtime_.c_str(), 0750));
  // The window is still published and alive, so only the folder's mode can keep the child from
  // finding it.
  const pid_t child = StartChild([] { return FindWindow(u"Orvane", nullptr) ? 1 : 0; });
  EXPECT_EQ(0, ExitCode(child));
  ASSERT_EQ(0, chmod(runtime_.c_str(), 0700));
}

// A window of this process whose procedure another process replaced: only that
// process hands messages back to its own procedure or ends the hook, and a
// hooking process that went away leaves the window its own procedure.
TEST_F(RemoteWindows, OnlyTheHookingProcessSpeaksForAHookedWindow) {
  const HWND window = CreateWindow(u"Orvane", u"Hooked", 0, 0, 0, 1, 1, 0);
  const HWND unpublished = CreateWindow(u"Orvane", u"Private", 0, 0, 0, 1, 1, 0);
  ASSERT_TRUE(PublishWindow(window));
  // Both senders have our user id and differ only in process id, so the process alone decides who
  // may speak for the hook.
  const detail::PeerCredentials hooker{424242, geteuid(), getegid()};
  const detail::PeerCredentials other{434343, geteuid(), getegid()};
  auto accept = [](HWND target, uint32_t kind, uint32_t message, const detail::PeerCredentials& from) {
    const detail::RemoteDatagram d{detail::kRemoteMagic, kind, message, 0, 7, 0};
    return detail::RemoteAccept(target, &d, sizeof d, &from);
  };
  EXPECT_FALSE(accept(unpublished, detail::kRemoteSubclass, 0, hooker)) << "only a published window is hooked";
  EXPECT_FALSE(accept(window, detail::kRemoteHooked, WM_USER, hooker)) << "hooked messages go to hooking processes";
  // From here on the window counts as hooked by this process, which the following checks rely on.
  ASSERT_TRUE(accept(window, detail::kRemoteSubclass, 0, hooker));
  EXPECT_FALSE(accept(window, detail::kRemoteOriginal, WM_PAINT, other));
  EXPECT_FALSE(accept(window, detail::kRemoteUnsubclass, 0, other));
  ASSERT_TRUE(accept(window, detail::kRemoteOriginal, WM_PAINT, hooker));
  g_received.clear();
  Msg m{};
  ASSERT_TRUE(PeekMessage(&m, true));
  DispatchMessage(&m);
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].message, WM_PAINT) << "handed to the window's own procedure, past the hook";
  EXPECT_EQ(g_received[0].window, window);

  // The hooking process (no socket of it exists) is gone: the post reaches the
  // window's own procedure, and the hook is forgotten.
  g_received.clear();
  // The window is still hooked here, so this post would go to the hooking process if that could be
  // reached.
  PostMessage(window, WM_USER + 3, 0, 0);
  ASSERT_TRUE(PeekMessage(&m, true));
  DispatchMessage(&m);
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].message, WM_USER + 3u);
  // The same datagram was accepted above, while the hook was in place.
  EXPECT_FALSE(accept(window, detail::kRemoteOriginal, WM_PAINT, hooker)) << "the hook was forgotten";
  // A show request from outside changes the window as ShowWindow does.
  const detail::RemoteDatagram show{detail::kRemoteMagic, detail::kRemoteShow, 0, 0, SW_MINIMIZE, 0};
  // Sent by the process that never hooked the window: a show request does not depend on a hook.
  // The show command travels in wParam.
  EXPECT_TRUE(detail::RemoteAccept(window, &show, sizeof show, &other));
  EXPECT_TRUE(IsWindowMinimized(window));
}

TEST(RemoteSocketNames, NamesStayInsideTheFolderAndFit) {
  struct Case {
    std::u16string className;
    std::u16string title;
  };
  const Case cases[] = {
      {u"Orvane", u"Orvane"},
      {u"../../etc", u"passwd"},
      {u"a/b", u"/c\\d"},
      {u".", u".."},
      {u"MPPlugin_AVRCP_CW_ClassName", u""},
      {u"Caf\u00e9", u"\u266b title with spaces"},
      {u"Orvane", std::u16string(300, u'x')},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) {
    // The last argument limits the length of the name. The title of 300 characters must be
    // shortened to fit into 80, yet the name must differ from that of the same class with a short
    // title.
    const std::string name = detail::RemoteSocketName(c.className, c.title, 80);
    ASSERT_FALSE(name.empty());
    EXPECT_LE(name.size(), 80u);
    EXPECT_EQ(std::string::npos, name.find('/')) << name;
    EXPECT_EQ(0u, name.find("w.")) << "never '.' or '..' or hidden by accident: " << name;
    names.push_back(name);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]);
  }
  // Class names ignore case, titles do not.
  EXPECT_EQ(detail::RemoteSocketName(u"ORVANE", u"T", 80), detail::RemoteSocketName(u"orvane", u"T", 80));
  EXPECT_NE(detail::RemoteSocketName(u"Orvane", u"T", 80), detail::RemoteSocketName(u"Orvane", u"t", 80));
  // A class too long for a socket path cannot be published.
  EXPECT_TRUE(detail::RemoteSocketName(std::u16string(100, u'c'), u"", 80).empty());
}

}  // namespace
