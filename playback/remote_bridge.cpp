/*
 * Keeps the static table of class objects the program serves and registers it:
 * CreateWMPCoreClassFactory takes both table and length from ProgramClassObjects, so an added
 * entry is counted without further changes.
 */
#include "playback/remote_bridge.h"

namespace {
const plat::ComClassEntry kClasses[] = {
    {u"{B6A993E4-BFAA-452C-998F-BB4F6D6E0725}", u"dummy.WMPCore", u"dummy.WMPCore"},
};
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

void StartRemoteBridge(int) {}
void StartSystemMediaPlayer() {}
void ReplacePlayerPluginProcs() {}
void RestorePlayerPluginProcs() {}
bool ReleaseUiPlugins() { return false; }
