// Messages other programs post through the main window's published socket, run
// through the whole program (headless, virtual clock, simulated player): the
// window takes only the command ids, the state notifications and WM_CLOSE from
// outside, so no input restarts the window's creation or adds a thread, and only
// WM_CLOSE (or a command that closes) ends the program, which then starts again.
// Input: records of 12 bytes, message, wParam and lParam (little-endian 32 bits).
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/window.h"
#include "platform/window_internal.h"
#include "tests/app/harness.h"

namespace {

int Threads() {
  DIR* dir = opendir("/proc/self/task");
  if (!dir) return -1;
  int count = 0;
  while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
  closedir(dir);
  return count;
}

uint32_t Word(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

bool g_running = false;
int g_threads = 0;

void EnsureRunning() {
  if (g_running) return;
  if (!harness::Start()) std::abort();
  harness::RunFor(200);
  g_running = true;
  g_threads = Threads();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnsureRunning();
  const plat::detail::PeerCredentials own{static_cast<int32_t>(getpid()), geteuid(), getegid()};
  for (size_t at = 0; at + 12 <= size && at < 12 * 64; at += 12) {
    plat::detail::RemoteDatagram d{plat::detail::kRemoteMagic, plat::detail::kRemotePost, Word(data + at), 0,
                                   Word(data + at + 4), static_cast<int32_t>(Word(data + at + 8))};
    plat::detail::RemoteAccept(harness::MainWindow(), &d, sizeof d, &own);
    harness::RunFor(70);
    if (harness::Quit()) {
      harness::Stop();
      g_running = false;
      return 0;
    }
    // A window's creation run again would have started the workers once more.
    if (Threads() > g_threads) std::abort();
  }
  return 0;
}
