// The media player's UI plug-ins in-process: a plug-in written in C, loaded
// through the COM stand-in from its shared object, gets the main window and the
// substitute core; the buttons of the core's controls post the headset's
// commands. Plug-ins that cannot be created are logged and skipped.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "platform/com.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/window.h"
#include "playback/dummy_wmp_core.h"
#include "playback/player_commands.h"
#include "playback/remote_bridge.h"
#include "tests/support/temp_folder.h"

namespace {

using plat::HKEY;

// The test plug-in's class ids: ...1A<xx>; 02 fails to be created.
std::u16string PluginClass(int last) {
  char text[64];
  // Two upper-case hex digits complete the id, so 1 gives ...1A01 and 0x1B gives ...1A1B. The
  // tests compare this text with the log, so its case matters.
  std::snprintf(text, sizeof text, "{0D3F5A11-7B2C-4E8D-9A61-2C4B8E0F1A%02X}", last);
  return plat::FromUtf8(text);
}

void SetDefault(HKEY root, const std::u16string& path, const std::string& value) {
  HKEY key;
  // A failing ASSERT leaves only this helper; the test that called it runs on.
  ASSERT_EQ(plat::RegCreateKeyEx(root, path.c_str(), &key, nullptr), plat::ERROR_SUCCESS);
  const std::u16string text = plat::FromUtf8(value);
  // The null value name addresses the key's default value. The size is in bytes and counts the
  // terminator: a text of 3 UTF-16 units is stored as (3 + 1) * 2 = 8 bytes.
  plat::RegSetValueEx(key, nullptr, plat::REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
                      static_cast<uint32_t>((text.size() + 1) * 2));
  plat::RegCloseKey(key);
}

void RegisterClass(const std::u16string& classId, const std::string& path) {
  SetDefault(plat::HKEY_CLASSES_ROOT, u"CLSID\\" + classId + u"\\InprocServer32", path);
}

void ListPlugin(const std::u16string& name) {
  // The subkey's name carries the class id; the empty default value only serves to create the key.
  SetDefault(plat::HKEY_LOCAL_MACHINE, std::u16string(kUiPluginsKey) + u"\\" + name, "");
}

struct TestPlugin {
  // Opening a shared object that is already loaded yields the same module, so these counters are
  // the ones the plug-ins created from ORVANE_TEST_PLUGIN change.
  void* module = dlopen(ORVANE_TEST_PLUGIN, RTLD_NOW);
  template <typename F>
  F Get(const char* name) {
    return reinterpret_cast<F>(dlsym(module, name));
  }
  void Reset() { Get<void (*)()>("TestPluginReset")(); }
  int Count() { return Get<int (*)()>("TestPluginCount")(); }
  uint32_t References(int i) { return Get<uint32_t (*)(int)>("TestPluginReferences")(i); }
  uint32_t Parent(int i) { return Get<uint32_t (*)(int)>("TestPluginParent")(i); }
  bool CreatedThenGotCore(int i) { return Get<int (*)(int)>("TestPluginCreatedThenGotCore")(i) != 0; }
  // Returns the plug-in's own result, 0 when the press worked; i counts the created plug-ins from
  // 0.
  int Press(int i, const char* button, bool viaInvoke) {
    return Get<int (*)(int, const char*, int)>("TestPluginPress")(i, button, viaInvoke);
  }
};

class UiPlugins : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come first: Reset() below calls a function looked up in this module.
    ASSERT_NE(plugin_.module, nullptr) << dlerror();
    // The registry lives in this test's own folder, so no class or plug-in listed by another test
    // is seen.
    ASSERT_TRUE(plat::RegistryOpen(config_.path));
    plat::WindowSystemReset();
    plat::ComReset();
    ResetRemoteBridge();
    ResetLogState();
    // Has to follow ResetLogState(), and Log() depends on it, as it reads the captured lines.
    LogCaptureLines().on = true;
    // The module's counters are not tied to the fixture object, so they are put back for each
    // test.
    plugin_.Reset();
    plat::RegisterWindowClass(u"Orvane", plat::DefWindowProc);
    main_ = plat::CreateWindow(u"Orvane", u"Orvane", 0, 0, 0, 480, 640, 0);
    ASSERT_EQ(plat::CoInitializeEx(plat::COINIT_MULTITHREADED), plat::S_OK);  // static start-up
  }
  void TearDown() override {
    // Plug-ins go first, while COM and the windows they were given still exist. The folder is
    // removed last, by the member's destructor, after the registry is closed.
    ReleaseUiPlugins();
    ResetRemoteBridge();
    plat::ComReset();
    plat::WindowSystemReset();
    ResetLogState();
    plat::RegistryClose();
  }
  std::vector<uint32_t> Commands() {
    std::vector<uint32_t> ids;
    plat::Msg msg;
    // Takes every waiting message off the queue and keeps only the main window's commands, so the
    // next call reports just what was posted since.
    while (plat::PeekMessage(&msg, true)) {
      if (msg.window == main_ && msg.message == plat::WM_COMMAND) ids.push_back(static_cast<uint32_t>(msg.wParam));
    }
    return ids;
  }
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    for (const std::u16string& l : LogCaptureLines().lines) lines.push_back(plat::ToUtf8(l));
    return lines;
  }
  TempFolder config_;
  TestPlugin plugin_;
  plat::HWND main_ = 0;
};

TEST_F(UiPlugins, PluginsGetTheMainWindowThenTheCoreAndOnesThatFailAreSkipped) {
  SetLogDebug(true);
  for (int last : {1, 2, 3}) RegisterClass(PluginClass(last), ORVANE_TEST_PLUGIN);
  ListPlugin(PluginClass(1));
  ListPlugin(PluginClass(2));                 // its creation fails
  ListPlugin(PluginClass(9));                 // not registered
  ListPlugin(u"not a class id");
  ListPlugin(PluginClass(3));
  LoadUiPlugins(main_);
  // Only classes 1 and 3 get created, so index 1 below means class 3.
  ASSERT_EQ(plugin_.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(plugin_.Parent(i), main_);
    EXPECT_TRUE(plugin_.CreatedThenGotCore(i));
    // One reference is left on each plug-in while it is loaded, and ReleaseUiPlugins() below
    // brings it to 0.
    EXPECT_EQ(plugin_.References(i), 1u);
  }
  EXPECT_EQ(RemoteBridge().pluginCount, 2);
  // The lines follow the order of listing. The number counts loaded plug-ins, not subkeys: class 3
  // is listed fifth but becomes "Plugin 2". An unregistered class and a malformed id give
  // different errors.
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "Plugin 1 loaded",
                       plat::ToUtf8(PluginClass(2)) + " (1) Error 0x8007000E",
                       plat::ToUtf8(PluginClass(9)) + " (1) Error 0x80040154",
                       "not a class id (1) Error 0x800401F3",
                       "Plugin 2 loaded",
                   }));
  EXPECT_TRUE(ReleaseUiPlugins());
  EXPECT_EQ(plugin_.References(0), 0u);
  EXPECT_EQ(plugin_.References(1), 0u);
  EXPECT_EQ(RemoteBridge().core, nullptr);
  EXPECT_FALSE(ReleaseUiPlugins()) << "released once";
}

TEST_F(UiPlugins, TheCoreControlsPostTheHeadsetCommands) {
  RegisterClass(PluginClass(1), ORVANE_TEST_PLUGIN);
  ListPlugin(PluginClass(1));
  LoadUiPlugins(main_);
  ASSERT_EQ(plugin_.Count(), 1);
  struct Case {
    const char* button;
    uint32_t command;
  };
  // Play, stop and pause share one toggle command, and fast forward is the button that posts the
  // random command.
  const Case cases[] = {
      {"play", CMD_PLAY_PAUSE},     {"stop", CMD_PLAY_PAUSE},          {"pause", CMD_PLAY_PAUSE},
      {"next", CMD_NEXT},           {"previous", CMD_PREVIOUS},        {"fastForward", CMD_RANDOM},
      {"fastReverse", CMD_FAST_REVERSE},
  };
  for (bool viaInvoke : {false, true}) {
    for (const Case& c : cases) {
      EXPECT_EQ(plugin_.Press(0, c.button, viaInvoke), 0) << c.button;
      // Comparing with a one-element list also catches a press that posts twice; Commands() has
      // emptied the queue after the previous press.
      EXPECT_EQ(Commands(), std::vector<uint32_t>{c.command}) << c.button << " invoke " << viaInvoke;
    }
  }
}

TEST_F(UiPlugins, NothingListedMeansNoCoreAndTheApartmentIsLeft) {
  SetLogDebug(true);
  LoadUiPlugins(main_);  // no UIPlugins key: nothing at all
  EXPECT_TRUE(Log().empty());
  // Now the key exists but has no subkeys, which is logged, unlike the missing key above.
  SetDefault(plat::HKEY_LOCAL_MACHINE, kUiPluginsKey, "");
  LoadUiPlugins(main_);
  EXPECT_EQ(Log(), std::vector<std::string>{"No Plugin loaded"});
  EXPECT_EQ(RemoteBridge().core, nullptr);
  EXPECT_FALSE(ReleaseUiPlugins());
  // Ends the one use SetUp() began. Had LoadUiPlugins() kept a use of its own open, COM would
  // still count as initialised after this.
  plat::CoUninitialize();
  EXPECT_FALSE(plat::CoInitialized()) << "the plug-in loader ended the use it began";
}

TEST_F(UiPlugins, OnlyTheFirstTenSubkeysAreLookedAt) {
  // 0x10 to 0x1B makes twelve working classes, two more than are looked at, so the count of 10
  // comes from the limit and not from failures.
  for (int last = 0x10; last < 0x1C; ++last) {
    RegisterClass(PluginClass(last), ORVANE_TEST_PLUGIN);
    ListPlugin(PluginClass(last));
  }
  LoadUiPlugins(main_);
  EXPECT_EQ(plugin_.Count(), 10);
  EXPECT_EQ(RemoteBridge().pluginCount, 10);
}

struct CreateCase {
  const char* what;
  std::string path;  // InprocServer32 of the class; empty: not registered
  bool initialise;
  plat::HRESULT result;
};

TEST_F(UiPlugins, ObjectCreationReportsEachWayItCanFail) {
  // A relative path is registered like the others, yet reports the same result as a class that is
  // not registered; an absolute path that cannot be loaded reports a missing library.
  const CreateCase cases[] = {
      {"registered", ORVANE_TEST_PLUGIN, true, plat::S_OK},
      {"without COM on the thread", ORVANE_TEST_PLUGIN, false, plat::CO_E_NOTINITIALIZED},
      {"not registered", "", true, plat::REGDB_E_CLASSNOTREG},
      {"a relative path", "libtest_plugin.so", true, plat::REGDB_E_CLASSNOTREG},
      {"a missing shared object", config_.path + "/missing.so", true, plat::CO_E_DLLNOTFOUND},
      {"a file that is no shared object", config_.path + "/text.so", true, plat::CO_E_DLLNOTFOUND},
      {"the class failing", ORVANE_TEST_PLUGIN, true, static_cast<plat::HRESULT>(0x8007000Eu)},
  };
  std::ofstream(config_.path + "/text.so") << "not a shared object";
  // Drops the use SetUp() began, so that the case without COM really runs on a thread that has
  // none. Each other case begins and ends its own use.
  plat::CoUninitialize();
  int serial = 0x40;
  for (const CreateCase& c : cases) {
    // Class 2 is the one whose creation fails. The other cases take fresh ids from 0x40 up, so a
    // path registered by an earlier case cannot answer for a later one.
    const int last = c.result == static_cast<plat::HRESULT>(0x8007000Eu) ? 2 : serial++;
    if (!c.path.empty()) RegisterClass(PluginClass(last), c.path);
    if (c.initialise) plat::CoInitializeEx(plat::COINIT_MULTITHREADED);
    ComClassId id{};
    ASSERT_EQ(plat::ClassIdFromString(PluginClass(last).c_str(), &id), plat::S_OK);
    // Starts as a non-null value to prove that a failed creation sets the pointer to null; a null
    // start would hide an untouched pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(plat::CoCreateInstance(id, ComIidWmpPluginUi, &object), c.result) << c.what;
    EXPECT_EQ(object != nullptr, c.result == plat::S_OK) << c.what;
    // The object has to be released before the use of COM it was created under ends.
    if (object) static_cast<WmpPluginUi*>(object)->methods->Release(static_cast<WmpPluginUi*>(object));
    if (c.initialise) plat::CoUninitialize();
  }
  plat::CoInitializeEx(plat::COINIT_MULTITHREADED);
}

TEST(ClassIds, TextRoundTripsAndMalformedTextIsRefused) {
  ComClassId id{};
  ASSERT_EQ(plat::ClassIdFromString(u"{b6a993e4-BFAA-452c-998F-bb4f6d6e0725}", &id), plat::S_OK);
  EXPECT_EQ(id.data1, 0xB6A993E4u);
  EXPECT_EQ(id.data2, 0xBFAA);
  // data4 holds the last two groups byte by byte, in the order of the text: 99 8F, then BB to 25.
  EXPECT_EQ(id.data4[0], 0x99);
  EXPECT_EQ(id.data4[7], 0x25);
  // 38 characters, braces and dashes included, and the terminator.
  char16_t text[39];
  plat::ClassIdToString(id, text);
  EXPECT_EQ(std::u16string(text), u"{B6A993E4-BFAA-452C-998F-BB4F6D6E0725}");
  // In turn: empty, no braces, a digit short, a digit too many, a plus for a dash, a digit that is
  // not hex, and a dash in the wrong place at the right length.
  for (const char16_t* bad : {u"", u"B6A993E4-BFAA-452C-998F-BB4F6D6E0725", u"{B6A993E4-BFAA-452C-998F-BB4F6D6E072}",
                              u"{B6A993E4-BFAA-452C-998F-BB4F6D6E07255}", u"{B6A993E4+BFAA-452C-998F-BB4F6D6E0725}",
                              u"{B6A993E4-BFAA-452C-998F-BB4F6D6E072G}", u"{B6A993E4-BFAA-452C-998FBB4F-6D6E0725}"}) {
    EXPECT_EQ(plat::ClassIdFromString(bad, &id), plat::CO_E_CLASSSTRING) << plat::ToUtf8(bad);
  }
}

}  // namespace
