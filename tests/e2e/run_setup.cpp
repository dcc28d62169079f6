/*
 * Prepares the folders, settings and command line for one run of the program, and reads back what
 * the run left behind. The setters write into the hive under config() through the registry code
 * inside the test process; each opens the registry, flushes and closes it again, so the values are
 * in the file before a test spawns the program. HiveValue goes the other way and searches the hive
 * file as plain text, which works while the program is running.
 */
#include "tests/e2e/run_setup.h"

#include <gst/gst.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/registry.h"
#include "platform/system.h"
#include "platform/text.h"

namespace e2e {

RunFolders::RunFolders() {
  mkdir(config().c_str(), 0700);
  mkdir(program().c_str(), 0700);
}

std::vector<std::string> RunFolders::Args(bool headless) const {
  // The test's own folder is the device root, so \Music\01.mp3 on the device is Music/01.mp3 below
  // dir.path. Tests append further options to the result.
  std::vector<std::string> args = {"--config-dir", config(), "--program-dir", program(), "--device-root", dir.path};
  if (headless) args.insert(args.begin(), "--headless");
  return args;
}

void RunFolders::PresetSettings(int debugOn) const {
  plat::RegistryOpen(config());
  plat::HKEY key;
  if (plat::RegCreateKeyEx(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", &key, nullptr) == plat::ERROR_SUCCESS) {
    const uint32_t one = 1, debug = static_cast<uint32_t>(debugOn);
    plat::RegSetValueEx(key, u"SaveLastMusic", plat::REG_DWORD, reinterpret_cast<const uint8_t*>(&one), 4);
    plat::RegSetValueEx(key, u"DebugOn", plat::REG_DWORD, reinterpret_cast<const uint8_t*>(&debug), 4);
    // The music folder a first start here takes (the device root: the XDG music
    // folder is not under it), so that no demo library is wanted.
    plat::RegSetValueEx(key, u"LastFolder", plat::REG_SZ, reinterpret_cast<const uint8_t*>(u"\\"), 4);
    plat::RegFlushKey(key);
    plat::RegCloseKey(key);
  }
  plat::RegistryClose();
}

namespace {

// One value of the settings key of the hive in config, written at once.
void WriteSetting(const std::string& config, const char16_t* name, uint32_t type, const void* data, uint32_t size) {
  plat::RegistryOpen(config);
  plat::HKEY key;
  if (plat::RegCreateKeyEx(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", &key, nullptr) == plat::ERROR_SUCCESS) {
    plat::RegSetValueEx(key, name, type, static_cast<const uint8_t*>(data), size);
    plat::RegFlushKey(key);
    plat::RegCloseKey(key);
  }
  plat::RegistryClose();
}

}  // namespace

void RunFolders::SetTextSetting(const char16_t* name, const std::u16string& value) const {
  // The size is in bytes and includes the terminating zero: \Music has 6 characters and takes (6 +
  // 1) * 2 = 14.
  WriteSetting(config(), name, plat::REG_SZ, value.c_str(), static_cast<uint32_t>((value.size() + 1) * 2));
}

void RunFolders::SetNumberSetting(const char16_t* name, uint32_t value) const {
  WriteSetting(config(), name, plat::REG_DWORD, &value, 4);
}

// The track is expected in \Music, and position is in seconds. Call it after PresetSettings, which
// would set LastFolder back to the root.
void RunFolders::PresetResume(const char16_t* track, uint32_t position) const {
  plat::RegistryOpen(config());
  plat::HKEY key;
  if (plat::RegCreateKeyEx(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", &key, nullptr) == plat::ERROR_SUCCESS) {
    const char16_t folder[] = u"\\Music";
    plat::RegSetValueEx(key, u"LastFolder", plat::REG_SZ, reinterpret_cast<const uint8_t*>(folder), sizeof folder);
    plat::RegSetValueEx(key, u"LastMusic", plat::REG_SZ, reinterpret_cast<const uint8_t*>(track),
                        static_cast<uint32_t>((std::char_traits<char16_t>::length(track) + 1) * 2));
    plat::RegSetValueEx(key, u"LastDuration", plat::REG_DWORD, reinterpret_cast<const uint8_t*>(&position), 4);
    plat::RegFlushKey(key);
    plat::RegCloseKey(key);
  }
  plat::RegistryClose();
}

// The link's target must be absolute, since a relative one would be looked up from the program
// folder.
void RunFolders::LinkSkin() const { symlink((AbsoluteBuildDir() + "/gfx").c_str(), (program() + "/gfx").c_str()); }

// Gives the value as written in the file, with the quotes and doubled backslashes of a string, or
// an empty string when the file, the key or the value is missing.
std::string HiveValue(const std::string& hive, const std::string& name) {
  const std::string text = ReadFile(hive);
  const size_t key = text.find("[HKEY_CURRENT_USER\\Software\\Vantrel\\Orvane]");
  if (key == std::string::npos) return "";
  // The line break and the quotes keep a name from matching the tail of a longer one.
  const size_t at = text.find("\n\"" + name + "\"=", key);
  if (at == std::string::npos) return "";
  // Skips the line break, two quotes and the equals sign besides the name. For Status that is 6 +
  // 4 = 10 characters, which leaves dword:00000001.
  const size_t start = at + name.size() + 4;
  return text.substr(start, text.find('\n', start) - start);
}

std::vector<std::string> NoteLines(const std::string& output) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < output.size()) {
    size_t end = output.find('\n', pos);
    // A last line without a line break counts too.
    if (end == std::string::npos) end = output.size();
    if (output.compare(pos, 8, "orvane: ") == 0) lines.push_back(output.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

std::vector<std::string> AlwaysWrittenStartLines(Player player) {
  char16_t oem[129] = {};
  plat::GetOemInfo(oem, 129);
  const plat::OsVersion v = plat::GetOsVersion();
  std::string playerLine = "WMP Simulated player 1.0";
  if (player == Player::GStreamer) {
    // The string is newly allocated and belongs to the caller, so it is freed once copied.
    gchar* version = gst_version_string();
    playerLine = std::string("WMP ") + version;
    g_free(version);
  }
  return {"Orvane v0.55 by Vantrel", plat::ToUtf8(oem), playerLine,
          "WM" + std::to_string(v.major) + "." + std::to_string(v.minor) + " sysWidth=480 sysHeight=640 A=0 D=1"};
}

}  // namespace e2e
