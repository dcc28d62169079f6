/*
 * Holds the application record behind App() and puts the whole program's state back to its
 * starting values. ResetAppState covers the record alone, while ResetProgramState runs it first,
 * then each subsystem's reset, then the hooks. Handles are overwritten, not closed, so the workers
 * must have ended before either reset runs.
 */
#include "app/app_state.h"

#include <cstdarg>

#include "core/log.h"
#include "gfx/lang.h"
#include "core/settings.h"
#include "device/battery.h"
#include "device/power.h"
#include "device/status_bar.h"
#include "device/gsensor.h"
#include "device/telephony.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_rows.h"
#include "library/media_probe.h"
#include "library/scan.h"
#include "platform/text.h"
#include "playback/playback_state.h"
#include "playback/remote_bridge.h"
#include "views/kinetic.h"
#include "views/flip_transition.h"
#include "views/flow_state.h"
#include "views/list_screen.h"
#include "views/now_playing.h"
#include "views/view_state.h"

namespace {
AppState* g_app = nullptr;
}

AppState& App() {
  // Created on first use with no lock, so the first call must finish before a second thread makes
  // one.
  if (!g_app) g_app = new AppState;
  return *g_app;
}

// The atomic flag makes AppState unassignable, so a new field needs its own line here, matching
// its initialiser.
void ResetAppState() {
  AppState& a = App();
  a.MainWindow = 0;
  a.StaticStartupFailed = false;
  a.coverCacheEvents = CoverCacheEvents{nullptr, nullptr};
  a.CoverCacheThreadHandle = nullptr;
  a.PowerStopEvent = nullptr;
  a.PowerThread = nullptr;
  a.ShakeStopEvent = nullptr;
  a.ShakeStopFlag.store(0);
  a.ShakeThread = nullptr;
  a.shakeParams = ShakeThreadParams{nullptr, nullptr, 0};
  a.SavedPowerStateFlags = 0;
  a.GSensorPresent = false;
  a.FirstShowPending = 1;
  a.OtherInstanceFound = false;
  a.ShutdownDone = false;
  a.KeyRepeatCount = 0;
  a.KeyBlock = 0;
  a.BacklightKeyOff = 0;
}

void ResetProgramState() {
  ResetAppState();
  ResetSettings();
  ResetPlaybackState();
  ResetRemoteBridge();
  ResetLibraryState();
  ResetViewState();
  ResetStatusBar();
  ResetPowerState();
  ResetTelephonyState();
  ResetSensorState();
  ResetPowerStatus();
  ResetCoverCacheState();
  ResetMediaProbe();
  ResetLanguageState();
  ResetTextState();
  ResetSkin();
  ResetProgramScreen();
  ResetListScreenState();
  ResetFramePacing();
  ResetKineticState();
  ResetAlbumFlowState();
  // Runs last so that no reset above can undo the hooks.
  InstallProgramHooks();
}

