// "RegServer" / "UnregServer": the class registration in HKEY_CLASSES_ROOT.
//   CLSID\{id}                 @ = description
//   CLSID\{id}\LocalServer32   @ = server path
//   CLSID\{id}\ProgID          @ = ProgID
//   <ProgID>                   @ = description
//   <ProgID>\CLSID             @ = {id}
#include "platform/com.h"

#include <string>

#include "platform/registry.h"
#include "platform/text.h"

namespace plat {

namespace {

// Writes and removes registry keys whose default values describe each class. Registering goes
// through SetDefault, which creates, fills and flushes one key at a time, and stops at the first
// failure. Unregistering deletes whole key trees, carries on past a failed delete and flushes once
// at the end.
constexpr uint32_t kNameMax = 256;

bool SetDefault(const std::u16string& path, const char16_t* text) {
  HKEY key;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), &key, nullptr) != ERROR_SUCCESS) return false;
  const char16_t* value = text ? text : u"";
  // The null value name selects the key's default value. The size is in bytes with the terminator:
  // a two-character text gives (2 + 1) * 2 = 6.
  const long rc = RegSetValueEx(key, nullptr, REG_SZ, reinterpret_cast<const uint8_t*>(value),
                                static_cast<uint32_t>((TextLength(value) + 1) * 2));
  const long flushed = RegFlushKey(key);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS && flushed == ERROR_SUCCESS;
}

// Deletes a key with its subkeys; an absent key counts as removed.
bool DeleteTree(const std::u16string& path) {
  HKEY key;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS) return true;
  std::u16string children[16];
  int count = 0;
  bool ok = true;
  for (;;) {
    // Names are collected before anything is deleted, because deleting would shift the indexes
    // being enumerated. Each pass takes at most 16 and starts again at index 0: 20 subkeys go as
    // 16, then 4, and an empty pass ends the loop.
    count = 0;
    for (uint32_t i = 0; count < 16; ++i) {
      char16_t name[kNameMax];
      uint32_t length = kNameMax;
      if (RegEnumKeyEx(key, i, name, &length) != ERROR_SUCCESS) break;
      children[count++] = std::u16string(name, length);
    }
    if (count == 0) break;
    for (int i = 0; i < count; ++i) ok = DeleteTree(path + u"\\" + children[i]) && ok;
    // A child that could not be deleted would be listed again on every pass, so going on might
    // never end.
    if (!ok) break;
  }
  RegCloseKey(key);
  return RegDeleteKey(HKEY_CLASSES_ROOT, path.c_str()) == ERROR_SUCCESS && ok;
}

// Deleted keys leave no handle to flush through, so this opens CLSID, creating it if absent, for
// the flush alone.
void FlushClassesRoot() {
  HKEY key;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, u"CLSID", &key, nullptr) == ERROR_SUCCESS) {
    RegFlushKey(key);
    RegCloseKey(key);
  }
}

}  // namespace

HRESULT ComRegisterServer(const ComClassEntry* entries, size_t count, const char16_t* serverPath) {
  if (!entries && count) return E_INVALIDARG;
  for (size_t i = 0; i < count; ++i) {
    const ComClassEntry& e = entries[i];
    if (!e.classId) return E_INVALIDARG;
    const std::u16string clsid = std::u16string(u"CLSID\\") + e.classId;
    bool ok = SetDefault(clsid, e.description) && SetDefault(clsid + u"\\LocalServer32", serverPath);
    if (e.progId && *e.progId) {
      ok = ok && SetDefault(clsid + u"\\ProgID", e.progId) && SetDefault(e.progId, e.description) &&
           SetDefault(std::u16string(e.progId) + u"\\CLSID", e.classId);
    }
    if (!ok) return SELFREG_E_CLASS;
  }
  return S_OK;
}

HRESULT ComUnregisterServer(const ComClassEntry* entries, size_t count) {
  if (!entries && count) return E_INVALIDARG;
  bool ok = true;
  for (size_t i = 0; i < count; ++i) {
    const ComClassEntry& e = entries[i];
    if (!e.classId) return E_INVALIDARG;
    // The delete stands before "&& ok" so that it still runs after an earlier failure.
    ok = DeleteTree(std::u16string(u"CLSID\\") + e.classId) && ok;
    if (e.progId && *e.progId) ok = DeleteTree(e.progId) && ok;
  }
  FlushClassesRoot();
  return ok ? S_OK : SELFREG_E_CLASS;
}

}  // namespace plat
