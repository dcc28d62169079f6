// The player host and the transport on the GStreamer back end in real time: a
// program with a main window, a registry and a "\Music" library in a fresh folder,
// and the message loop run until something happened.
#pragma once
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>

#include "app/track_start.h"
#include "core/settings.h"
#include "device/power.h"
#include "library/media_probe.h"
#include "library/scan.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/media.h"
#include "platform/media/gstreamer/gst_media.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "playback/player_commands.h"
#include "playback/player_host.h"
#include "playback/transport.h"
#include "tests/support/gst_tone.h"
#include "tests/support/temp_folder.h"

namespace gst_fixture {

using Clock = std::chrono::steady_clock;
constexpr uintptr_t kTickTimer = 1;

inline plat::LRESULT MainProc(plat::HWND window, uint32_t message, plat::WPARAM w, plat::LPARAM l) {
  if (message == plat::WM_COMMAND && OnPlayStateCommand(static_cast<uint32_t>(w))) ShuffleAwareNext();
  if (message == plat::WM_TIMER && w == PositionTimer) PollPlayerPosition();
  return 0;
}

class GstPlayback : public ::testing::Test {
 protected:
  // The back end the test plays through (SetUp's default: no sound).
  virtual const plat::MediaBackend* Backend() { return plat::GstMediaBackend(false); }
  void SetUp() override {
    if (!plat::GstMediaAvailable()) GTEST_SKIP() << "GStreamer with playbin is not installed";
    plat::ClockUseVirtual(false);
    plat::WindowSystemReset();
    ResetSettings();
    ResetPlaybackState();
    ResetLibraryState();
    ResetMediaProbe();
    ResetPowerState();
    mkdir((dir_.path + "/cfg").c_str(), 0700);
    mkdir((dir_.path + "/Music").c_str(), 0700);
    ASSERT_TRUE(plat::RegistryOpen(dir_.path + "/cfg"));
    plat::FilesSetDeviceRoot(dir_.path);
    plat::SetMediaBackend(Backend());
    plat::RegisterWindowClass(u"Orvane", MainProc);
    main_ = plat::CreateWindow(u"Orvane", u"Orvane", 0, 0, 0, 480, 640, 0);
    ASSERT_EQ(InitPlayer(main_), 0);
    ASSERT_TRUE(GetPlayerControls());
    ApplyPlayerSettings();
    Playback().OsMinorVersion = 2;
    plat::SetTimer(main_, kTickTimer, 20);
  }
  void TearDown() override {
    PlayerStop();
    DisconnectPlayerEvents();
    ClosePlayer();
    ForgetPlayerHostWindow();
    plat::MediaReset();
    plat::WindowSystemReset();
    plat::RegistryClose();
    ResetPlaybackState();
    ResetLibraryState();
  }

  std::string Host(const std::string& relative) const { return dir_.path + "/Music/" + relative; }
  // Lists "\Music" as the library.
  void ScanMusic() {
    Library().LibraryRoot = u"\\Music";
    Library().LibraryTrackCount = ScanLibrary(u"\\Music");
  }
  // The message loop in real time until done() or ms have passed.
  bool RunUntil(const std::function<bool()>& done, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    plat::Msg msg;
    while (!done()) {
      if (Clock::now() > deadline) return false;
      if (!plat::GetMessage(&msg)) return false;
      plat::DispatchMessage(&msg);
    }
    return true;
  }
  void RunFor(int ms) {
    RunUntil([] { return false; }, ms);
  }
  static int32_t State() { return plat::MediaPlayState(PlayerHost().player); }
  static double Position() { return plat::MediaCurrentPosition(PlayerHost().player); }
  static uint32_t Status() {
    uint32_t value = 99;
    plat::RegReadDword(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", u"Status", &value);
    return value;
  }

  TempFolder dir_;
  plat::HWND main_ = 0;
};

}  // namespace gst_fixture
