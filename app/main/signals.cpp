#include "app/main/signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/window.h"

namespace {

const char16_t* g_class = nullptr;

// A SIGTERM or SIGINT while the close asked for by an earlier signal is still
// under way: the program is stuck (or the user means it), so it ends at once with
// the shell's code for death by that signal. A repeated SIGHUP changes nothing.
void EndIfRepeated(int signal) {
  if (signal != SIGTERM && signal != SIGINT) return;
  char line[96];
  const int n = std::snprintf(line, sizeof line, "orvane: %s again while closing: ending at once\n",
                              signal == SIGTERM ? "SIGTERM" : "SIGINT");
  if (n > 0) (void)!write(STDERR_FILENO, line, static_cast<size_t>(n));
  _exit(128 + signal);
}

void WaitForSignals(sigset_t set) {
  bool closing = false;
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    if (closing) {
      EndIfRepeated(signal);
      continue;
    }
    closing = true;
    // The window may still be on its way; ask again until it is there, listening
    // for a second signal meanwhile.
    for (int tries = 0; tries < 600; ++tries) {
      // Only this process's own window: a published window of another instance
      // of the same class must not be closed by a signal sent to this one.
      const plat::HWND window = plat::FindWindow(g_class, nullptr);
      if (window && plat::GetWindowProc(window)) {
        plat::PostMessage(window, plat::WM_CLOSE, 0, 0);
        break;
      }
      const timespec pause{0, 100 * 1000 * 1000};
      const int again = sigtimedwait(&set, nullptr, &pause);
      if (again > 0) EndIfRepeated(again);
    }
  }
}

}  // namespace

void InstallCloseSignals(const char16_t* windowClass) {
  g_class = windowClass;
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(WaitForSignals, set).detach();
}
