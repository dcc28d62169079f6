// In-process classes: class ids as text, and objects made by shared objects that
// HKEY_CLASSES_ROOT names under their class id.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/com.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace plat {

namespace {

// The -1 for a non-digit lets ReadHex reject it with a sign test.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Reads count hex digits at text[at]; false on anything else.
bool ReadHex(const char16_t* text, size_t at, int count, uint32_t* value) {
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) {
    const int d = HexDigit(text[at + i]);
    if (d < 0) return false;
    // Each digit moves the earlier ones up four bits: "1F" gives 1, then 0x1F. Eight digits fill
    // the 32 bits exactly, so count must not exceed 8.
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  *value = v;
  return true;
}

constexpr size_t kClassIdChars = 38;  // braces, 32 digits, 4 dashes
constexpr uint32_t kPathChars = 1024;

}  // namespace

HRESULT ClassIdFromString(const char16_t* text, ComClassId* id) {
  if (!text || !id) return E_POINTER;
  // The length test comes first, since it keeps every fixed index used below inside the text.
  if (TextLength(text) != kClassIdChars || text[0] != u'{' || text[37] != u'}') return CO_E_CLASSSTRING;
  for (size_t dash : {9u, 14u, 19u, 24u}) {
    if (text[dash] != u'-') return CO_E_CLASSSTRING;
  }
  // Parsed into a local, so a failure halfway leaves the caller's *id as it was.
  ComClassId out{};
  uint32_t v = 0;
  if (!ReadHex(text, 1, 8, &out.data1)) return CO_E_CLASSSTRING;
  if (!ReadHex(text, 10, 4, &v)) return CO_E_CLASSSTRING;
  out.data2 = static_cast<uint16_t>(v);
  if (!ReadHex(text, 15, 4, &v)) return CO_E_CLASSSTRING;
  out.data3 = static_cast<uint16_t>(v);
  // Text offsets of the eight data4 bytes, two digits each; 22 to 25 steps over the dash at 24.
  const size_t bytes[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text, bytes[i], 2, &v)) return CO_E_CLASSSTRING;
    out.data4[i] = static_cast<uint8_t>(v);
  }
  *id = out;
  return S_OK;
}

void ClassIdToString(const ComClassId& id, char16_t (&text)[39]) {
  char narrow[40];
  std::snprintf(narrow, sizeof narrow, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", id.data1,
                id.data2, id.data3, id.data4[0], id.data4[1], id.data4[2], id.data4[3], id.data4[4],
                id.data4[5], id.data4[6], id.data4[7]);
  // The 38 characters printed and their terminator make 39, so the copy also ends text.
  for (int i = 0; i < 39; ++i) text[i] = static_cast<char16_t>(narrow[i]);
}

HRESULT CoCreateInstance(const ComClassId& classId, uint32_t iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!CoInitialized()) return CO_E_NOTINITIALIZED;
  char16_t text[39];
  ClassIdToString(classId, text);
  const std::u16string key = std::u16string(u"CLSID\\") + text + u"\\InprocServer32";
  char16_t path[kPathChars] = {};
  // The leading slash is required because dlopen searches the library directories for a name
  // without any slash.
  if (!RegReadString(HKEY_CLASSES_ROOT, key.c_str(), nullptr, path, kPathChars) || path[0] != u'/') {
    return REGDB_E_CLASSNOTREG;
  }
  // The module stays loaded for the life of the process: its objects may outlive
  // any release the program makes.
  void* module = dlopen(ToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  // With RTLD_NOW a symbol that cannot be resolved also fails the load, and so ends here.
  if (!module) return CO_E_DLLNOTFOUND;
  auto create = reinterpret_cast<ComCreateObjectFunction>(dlsym(module, kComCreateObjectSymbol));
  if (!create) return CO_E_ERRORINDLL;
  const HRESULT hr = create(&classId, iid, object);
  // Clears whatever a failing create function may have stored; success codes other than S_OK keep
  // the object and are returned unchanged.
  if (!Succeeded(hr)) *object = nullptr;
  return hr;
}

}  // namespace plat
