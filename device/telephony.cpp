#include "device/telephony.h"

#include <cstring>
#include <new>
#include <vector>

#include "core/log.h"
#include "core/settings.h"
#include "core/window_timers.h"
#include "device/power.h"
#include "platform/clock.h"
#include "platform/power_manager.h"
#include "platform/window.h"
#include "playback/playback_state.h"
#include "playback/player_host.h"

namespace {

TelephonyHandles g_telephony;
CallState g_calls;

constexpr uint32_t kRequestedApiVersion = 0x00020000;
constexpr uint32_t kLowestApiVersion = 0x00010003;

plat::HWND MainWindow() { return PlayerHost().MainWindow; }

long InitializeLines(const char16_t* appName) {
  TelephonyHandles& t = g_telephony;
  const uint32_t start = plat::GetTickCount();
  plat::LineInitializeExParams params{sizeof(plat::LineInitializeExParams), 0, 0,
                                      plat::LINEINITIALIZEEXOPTION_USEHIDDENWINDOW, 0, 0};
  long result;
  uint32_t version;
  do {
    version = kRequestedApiVersion;
    result = plat::LineInitializeEx(&t.lineApp, 0, LineCallback, appName, &t.lineCount, &version, &params);
  } while (result == plat::LINEERR_REINIT && plat::GetTickCount() - start <= kTelephonyReinitWindowMs);
  if (result != 0) {
    t.lineApp = 0;
    t.lineCount = 0;
    LogDebug(u"TAPI: Initialize Fails 0x%0X", static_cast<uint32_t>(result));
    return result;
  }
  LogDebug(u"TAPI: Initialized version 0x%0X", version);
  return 0;
}

void OpenLines() {
  TelephonyHandles& t = g_telephony;
  uint32_t slot = 0;
  for (uint32_t device = 0; device < t.lineCount; ++device) {
    uint32_t version = 0;
    if (plat::LineNegotiateAPIVersion(t.lineApp, device, kLowestApiVersion, kRequestedApiVersion, &version) != 0)
      continue;
    const long result = plat::LineOpen(t.lineApp, device, &t.lines[slot], version, 0, 0,
                                       plat::LINECALLPRIVILEGE_OWNER | plat::LINECALLPRIVILEGE_MONITOR,
                                       plat::LINEMEDIAMODE_INTERACTIVEVOICE);
    if (result != 0) {
      t.lines[slot] = 0;
      LogDebug(u"TAPI: Error 0x%0X", static_cast<uint32_t>(result));
    }
    ++slot;
  }
}

// Pauses when playing and remembers that the music is to come back afterwards.
void PauseForCall() {
  if (!Playback().PlaybackPaused) {
    g_calls.resumeWanted = 1;
    TogglePause();
  } else {
    g_calls.resumeWanted = 0;
  }
}

void OnOffering() {
  plat::SetSystemPowerState(nullptr, plat::POWER_STATE_ON, 0);
  g_calls.offering = 1;
  if (g_calls.inCall) return;
  g_calls.inCall = 0;
  plat::ShowWindow(MainWindow(), plat::SW_MINIMIZE);
  plat::PostMessage(MainWindow(), plat::WM_KILLFOCUS, 0, 0);
  PauseForCall();
  LogDebug(u"prev play %d", static_cast<int>(g_calls.resumeWanted));
}

void OnDialing(plat::CallHandle call) {
  if (!IsVoiceCall(call)) return;
  PauseForCall();
  g_calls.dialing = 1;
  g_calls.inCall = 0;
}

void OnConnected(plat::CallHandle call) {
  LogDebug(u"Connected 0x%0X (0x%0X, 0x%0X)", call, g_calls.secondCall, g_calls.firstCall);
  if (!IsVoiceCall(call)) return;
  if (call != g_calls.firstCall && call != g_calls.secondCall) {
    if (!g_calls.firstCall)
      g_calls.firstCall = call;
    else
      g_calls.secondCall = call;
  }
  g_calls.inCall = 1;
  g_calls.offering = 0;
  g_calls.dialing = 0;
}

void OnDisconnected(plat::CallHandle call) {
  if (!IsVoiceCall(call)) {
    plat::SetTimer(MainWindow(), TelephonyRestartTimer, 0);
    return;
  }
  CallState& c = g_calls;
  if (c.dialing) {
    c.dialing = 0;
    ScheduleResume();
  } else if (call == c.firstCall) {
    c.firstCall = 0;
    if (!c.secondCall) {
      c.inCall = 0;
      ScheduleResume();
    }
  } else if (call == c.secondCall) {
    c.secondCall = 0;
    if (!c.firstCall) {
      c.inCall = 0;
      ScheduleResume();
    }
  } else if (c.offering) {
    c.offering = 0;
    if (!c.firstCall && !c.secondCall) ScheduleResume();
  }
}

}  // namespace

TelephonyHandles& Telephony() { return g_telephony; }
CallState& Calls() { return g_calls; }

void ResetTelephonyState() {
  TelephonyShutdown();
  g_calls = CallState{};
}

long TelephonyInit(const char16_t* appName) {
  const long result = InitializeLines(appName);
  if (result != 0) return result;
  TelephonyHandles& t = g_telephony;
  if (t.lineCount == 0) {
    LogDebug(u"TAPI: There are no devices available");
    return kTelephonyNoDevices;
  }
  t.lines = new (std::nothrow) plat::LineHandle[t.lineCount]();
  if (!t.lines) {
    LogDebug(u"TAPI: Out of Memory");
    return kTelephonyOutOfMemory;
  }
  OpenLines();
  return 0;
}

void TelephonyShutdown() {
  TelephonyHandles& t = g_telephony;
  for (uint32_t i = 0; t.lines && i < t.lineCount; ++i)
    if (t.lines[i]) plat::LineClose(t.lines[i]);
  if (t.lineApp) plat::LineShutdown(t.lineApp);
  delete[] t.lines;
  t = TelephonyHandles{};
  const uint8_t resumeWanted = g_calls.resumeWanted;
  g_calls = CallState{};
  g_calls.resumeWanted = resumeWanted;
}

int IsVoiceCall(plat::CallHandle call) {
  std::vector<uint8_t> info(kCallInfoFirstSize);
  uint32_t total = kCallInfoFirstSize;
  uint32_t mediaMode = 0;
  bool ok = false;
  for (;;) {
    std::memcpy(info.data(), &total, sizeof total);
    if (plat::LineGetCallInfo(call, info.data()) != 0) break;
    uint32_t needed = 0;
    std::memcpy(&needed, info.data() + 4, sizeof needed);
    if (needed <= total) {
      std::memcpy(&mediaMode, info.data() + plat::kCallInfoMediaModeOffset, sizeof mediaMode);
      ok = true;
      break;
    }
    info.resize(needed);
    total = needed;
  }
  const int voice = ok && mediaMode == plat::LINEMEDIAMODE_INTERACTIVEVOICE ? 1 : 0;
  LogDebug(u"TAPI: IsVoiceCall=0x%0X MediaMode=0x%0X", static_cast<uint32_t>(voice), mediaMode);
  return voice;
}

void ScheduleResume() {
  if (AppSettings().ResumeAfterCall && g_calls.resumeWanted)
    plat::SetTimer(MainWindow(), ResumeAfterCallTimer, kResumeAfterCallMs);
}

void LineCallback(uint32_t device, uint32_t message, uintptr_t, uintptr_t param1, uintptr_t, uintptr_t) {
  if (message != plat::LINE_CALLSTATE) return;
  const plat::CallHandle call = device;
  switch (static_cast<uint32_t>(param1)) {
    case plat::LINECALLSTATE_OFFERING:
      OnOffering();
      break;
    case plat::LINECALLSTATE_DIALING:
      OnDialing(call);
      break;
    case plat::LINECALLSTATE_CONNECTED:
      OnConnected(call);
      break;
    case plat::LINECALLSTATE_DISCONNECTED:
      OnDisconnected(call);
      break;
    default:
      break;
  }
}
