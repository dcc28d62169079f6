#include "app/main/signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "platform/window.h"

namespace {

const char16_t* g_class = nullptr;

void WaitForSignals(sigset_t set) {
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    // The window may still be on its way; ask again until it is there.
    for (int tries = 0; tries < 600; ++tries) {
      // Only this process's own window: a published window of another instance
      // of the same class must not be closed by a signal sent to this one.
      const plat::HWND window = plat::FindWindow(g_class, nullptr);
      if (window && plat::GetWindowProc(window)) {
        plat::PostMessage(window, plat::WM_CLOSE, 0, 0);
        break;
      }
      usleep(100 * 1000);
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
