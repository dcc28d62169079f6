// Bridge 3: the media player's UI plug-ins, created in-process through the COM
// stand-in and handed the substitute player core.
#include "core/log.h"
#include "platform/registry.h"
#include "playback/dummy_wmp_core.h"
#include "playback/remote_bridge.h"

namespace {

constexpr uint32_t kSubkeyNameChars = 260;

// Creates the plug-in of one subkey (its name is the class id in braces).
plat::HRESULT CreatePlugin(const char16_t* name, WmpPluginUi** plugin) {
  // When the name does not parse as a class id, plugin is not written, so the caller's null stays.
  ComClassId id{};
  const plat::HRESULT parsed = plat::ClassIdFromString(name, &id);
  if (!plat::Succeeded(parsed)) return parsed;
  return plat::CoCreateInstance(id, ComIidWmpPluginUi, reinterpret_cast<void**>(plugin));
}

}  // namespace

// Returns before COM is initialised when the key cannot be opened; pluginCount is then untouched.
void LoadUiPlugins(plat::HWND mainWindow) {
  plat::HKEY key = nullptr;
  if (plat::RegOpenKeyEx(plat::HKEY_LOCAL_MACHINE, kUiPluginsKey, &key) != plat::ERROR_SUCCESS) return;
  plat::CoInitializeEx(plat::COINIT_MULTITHREADED);
  RemoteBridgeState& s = RemoteBridge();
  s.core = NewDummyWMPCore();
  WmpCore* core = nullptr;
  // If this leaves core null, the loop below is skipped and the run ends in the clean-up for no
  // plug-ins.
  if (s.core) s.core->iface.methods->QueryInterface(&s.core->iface, ComIidWmpCore, reinterpret_cast<void**>(&core));
  for (uint32_t index = 0; index < kMaxUiPlugins && core; ++index) {
    char16_t name[kSubkeyNameChars] = {};
    // The length goes in as the buffer size and comes back as the name's length, so it is set
    // again for each subkey.
    uint32_t length = kSubkeyNameChars;
    if (plat::RegEnumKeyEx(key, index, name, &length) != plat::ERROR_SUCCESS) break;
    WmpPluginUi* plugin = nullptr;
    const plat::HRESULT hr = CreatePlugin(name, &plugin);
    if (!plat::Succeeded(hr) || !plugin) {
      // A failed subkey uses up an index but no slot, so plugins stays packed from 0 to
      // pluginCount - 1, which ReleaseUiPlugins relies on. The number logged is the count loaded
      // so far, not the subkey's index.
      LogPrintf(u"%s (%d) Error 0x%0X", name, s.pluginCount, static_cast<uint32_t>(hr));
      continue;
    }
    uint32_t pluginWindow = 0;
    plugin->methods->Create(plugin, mainWindow, &pluginWindow);
    plugin->methods->SetCore(plugin, core);
    s.plugins[s.pluginCount++] = plugin;
    LogDebug(u"Plugin %d loaded", s.pluginCount);
  }
  if (s.pluginCount == 0) {
    LogDebug(u"No Plugin loaded");
    DeleteDummyWMPCore(s.core);
    s.core = nullptr;
    plat::CoUninitialize();
  }
  plat::RegCloseKey(key);
}

bool ReleaseUiPlugins() {
  RemoteBridgeState& s = RemoteBridge();
  if (s.pluginCount == 0) return false;
  for (int i = 0; i < s.pluginCount; ++i) {
    // Each plug-in was handed the core by SetCore, so they are all released before the core is
    // deleted.
    s.plugins[i]->methods->Release(s.plugins[i]);
    s.plugins[i] = nullptr;
  }
  s.pluginCount = 0;
  DeleteDummyWMPCore(s.core);
  s.core = nullptr;
  return true;
}
