// The system media player application, as the tests need it: started through the
// shell, it creates the Bluetooth stack's AVRCP plug-in window and its own main
// window, publishes both, and writes what reaches their own procedures and how
// its main window is shown to the report file named by ORVANE_FAKE_PLAYER_REPORT,
// one line each. Messages of its main window:
//   WM_USER + 1   the player shows itself: restores its window and posts 0xC005
//                 to it, as the real application does when it comes forward
//   WM_CLOSE      ends it
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/system.h"
#include "platform/window.h"

namespace {

FILE* g_report = nullptr;
plat::HWND g_player = 0;

void Report(const char* what, uint32_t message, plat::WPARAM w) {
  if (!g_report) return;
  std::fprintf(g_report, "%s 0x%X 0x%llX\n", what, message, static_cast<unsigned long long>(w));
  std::fflush(g_report);
}

plat::LRESULT PluginProc(plat::HWND window, uint32_t message, plat::WPARAM w, plat::LPARAM l) {
  if (message != plat::WM_CREATE) Report("plugin", message, w);
  return plat::DefWindowProc(window, message, w, l);
}

plat::LRESULT PlayerProc(plat::HWND window, uint32_t message, plat::WPARAM w, plat::LPARAM l) {
  if (message == plat::WM_CREATE) return 0;
  Report("player", message, w);
  if (message == plat::WM_USER + 1) {
    plat::ShowWindow(window, plat::SW_SHOWNORMAL);
    plat::PostMessage(window, 0xC005, 0, 0);
  }
  if (message == plat::WM_DESTROY) plat::PostQuitMessage(0);
  return plat::DefWindowProc(window, message, w, l);
}

}  // namespace

int main() {
  const char* runtime = std::getenv("ORVANE_RUNTIME_DIR");
  const char* show = std::getenv("ORVANE_SHOW_COMMAND");
  const char* report = std::getenv("ORVANE_FAKE_PLAYER_REPORT");
  if (!runtime || !show) return 2;
  if (report) g_report = std::fopen(report, "a");
  plat::SystemFolders folders;
  folders.runtimeDir = runtime;
  plat::SystemSetFolders(folders);
  plat::RegisterWindowClass(u"MPPlugin_AVRCP_CW_ClassName", PluginProc);
  plat::RegisterWindowClass(u"WMP for Mobile Devices", PlayerProc);
  const plat::HWND plugin =
      plat::CreateWindow(u"MPPlugin_AVRCP_CW_ClassName", u"MPPlugin_AVRCP_CW_WindowName", 0, 0, 0, 0, 0, 0);
  g_player = plat::CreateWindow(u"WMP for Mobile Devices", u"Windows Media", 0, 0, 0, 480, 640, 0);
  plat::ShowWindow(g_player, std::atoi(show));
  if (!plat::PublishWindow(plugin) || !plat::PublishWindow(g_player)) return 3;
  // A window of its own ticks, so that a change of the main window's state made
  // from outside is reported soon even when no message follows it.
  plat::RegisterWindowClass(u"FakePlayerTick", plat::DefWindowProc);
  plat::SetTimer(plat::CreateWindow(u"FakePlayerTick", u"", 0, 0, 0, 0, 0, 0), 1, 20);
  Report(plat::IsWindowMinimized(g_player) ? "minimized" : "shown", 0, 0);
  bool minimized = plat::IsWindowMinimized(g_player);
  plat::Msg msg;
  while (plat::GetMessage(&msg)) {
    plat::DispatchMessage(&msg);
    if (plat::IsWindow(g_player) && plat::IsWindowMinimized(g_player) != minimized) {
      minimized = !minimized;
      Report(minimized ? "minimized" : "shown", 0, 0);
    }
  }
  Report("ended", 0, 0);
  return 0;
}
