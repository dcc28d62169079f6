// LoadSettings over stored values of any type and length (a registry editor or
// another program may store anything under the settings' names): every field
// stays in its bounds, the texts end inside their fields, and a second load of
// what the first wrote back gives the same settings.
// Input: records of a row byte (which setting, or the clock format), a type
// byte, a length byte and that many data bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/settings.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace {

int NoBox(plat::HWND, const char16_t*, const char16_t*, uint32_t) { return plat::IDOK; }

bool Terminated(const char16_t* field, size_t capacity) {
  for (size_t i = 0; i < capacity; ++i)
    if (field[i] == 0) return true;
  return false;
}

void CheckBounds(const Settings& s) {
  if (!Terminated(s.LastFolder, kSettingsPathChars) || !Terminated(s.TimeFormat, kTimeFormatChars)) std::abort();
  if (s.MusicVolume < 0 || s.MusicVolume > 100) std::abort();
  for (int i = 0; i < kSettingRowCount; ++i)
    if (kSettingRows[i].kind == SettingKind::Text && !Terminated(s.*kSettingRows[i].textField, kSettingsPathChars))
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static plat::ScreenBackend backend = [] {
    plat::ScreenBackend b{};
    b.messageBox = NoBox;
    return b;
  }();
  plat::SetScreenBackend(&backend);
  plat::RegistryClose();  // hives in memory only
  ResetSettings();
  plat::HKEY key;
  if (plat::RegCreateKeyEx(plat::HKEY_CURRENT_USER, kSettingsKey, &key, nullptr) != plat::ERROR_SUCCESS) return 0;
  plat::HKEY clock;
  if (plat::RegCreateKeyEx(plat::HKEY_CURRENT_USER, kClockFormatKey, &clock, nullptr) != plat::ERROR_SUCCESS) {
    plat::RegCloseKey(key);
    return 0;
  }
  for (size_t at = 0; at + 3 <= size;) {
    const int row = data[at] % (kSettingRowCount + 1);
    const uint32_t type = data[at + 1] % 12;
    const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
    const uint8_t* bytes = data + at + 3;
    at += 3 + length;
    if (row == kSettingRowCount) plat::RegSetValueEx(clock, u"TimeFormat", type, bytes, uint32_t(length));
    else plat::RegSetValueEx(key, kSettingRows[row].name, type, bytes, uint32_t(length));
  }
  plat::RegCloseKey(clock);
  plat::RegCloseKey(key);

  LoadSettings();
  CheckBounds(AppSettings());
  // What the load wrote back loads to the same settings.
  const Settings first = AppSettings();
  LoadSettings();
  CheckBounds(AppSettings());
  for (int i = 0; i < kSettingRowCount; ++i) {
    const SettingRow& row = kSettingRows[i];
    if (SettingNumber(first, row) != SettingNumber(AppSettings(), row)) std::abort();
    if (row.kind == SettingKind::Text && plat::TextLength(first.*row.textField) != plat::TextLength(AppSettings().*row.textField))
      std::abort();
  }
  return 0;
}
