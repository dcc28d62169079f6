#include "playback/remote_bridge.h"

#include "playback/dummy_wmp_core.h"
#include "playback/mpris_bridge.h"

namespace {
const plat::ComClassEntry kClasses[] = {
    {u"{B6A993E4-BFAA-452C-998F-BB4F6D6E0725}", u"dummy.WMPCore", u"dummy.WMPCore"},
};
constexpr const char16_t* kMainWindowName = u"Orvane";
}  // namespace

const plat::ComClassEntry* ProgramClassObjects(size_t* count) {
  if (count) *count = sizeof kClasses / sizeof kClasses[0];
  return kClasses;
}

plat::HRESULT CreateWMPCoreClassFactory() {
  size_t count = 0;
  const plat::ComClassEntry* entries = ProgramClassObjects(&count);
  return plat::ComRegisterClassObjects(entries, count);
}

RemoteBridgeHooks& OnRemoteBridge() {
  static RemoteBridgeHooks hooks;
  return hooks;
}

RemoteBridgeState& RemoteBridge() {
  static RemoteBridgeState state;
  return state;
}

void ResetRemoteBridge() {
  RemoteBridgeState& s = RemoteBridge();
  DeleteDummyWMPCore(s.core);
  s = RemoteBridgeState{};
  MprisBridgeStop();
}

void PostRemoteCommand(uint32_t id) {
  if (const plat::HWND main = plat::FindWindow(kMainWindowName, kMainWindowName)) {
    plat::PostMessage(main, plat::WM_COMMAND, id, 0);
  }
}
