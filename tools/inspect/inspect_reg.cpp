// orvane-inspect reg get|set|list|delete HIVE KEY [NAME [TYPE VALUE]]
//   get HIVE KEY NAME            one value: {"name", "type", "size", "value"}
//   set HIVE KEY NAME TYPE VALUE TYPE REG_SZ (text as it is), REG_DWORD (decimal or
//                                0x hex; --bytes N stores 1..4 data bytes, default 4)
//                                or REG_BINARY (hex bytes, "01,02,ff" or "0102ff")
//   list HIVE KEY                one line per subkey {"subkey"}, then one per value
//   delete HIVE KEY [NAME]       a value, or the key with everything below it
// NAME "@" (or "") is the key's default value. Without --config-dir the default
// config folder is used.
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "platform/registry.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tools/inspect/inspect.h"

namespace {

// Reads and edits the registry stored in a config folder and prints the outcome as JSON lines.
// RunReg resolves the hive, opens the registry, picks a handler by the verb and the exact number
// of arguments, and closes the registry after the handler returns. Handlers report failures
// through Fail and return the exit code, while usage errors go to standard error with code 2. Get,
// Set and List all print through AddValue, so a value looks the same whichever command shows it.
bool ParseHive(const std::string& name, plat::HKEY* root) {
  if (name == "HKEY_CURRENT_USER" || name == "HKCU") *root = plat::HKEY_CURRENT_USER;
  else if (name == "HKEY_LOCAL_MACHINE" || name == "HKLM") *root = plat::HKEY_LOCAL_MACHINE;
  else if (name == "HKEY_CLASSES_ROOT" || name == "HKCR") *root = plat::HKEY_CLASSES_ROOT;
  else return false;
  return true;
}

const char* TypeName(uint32_t type) {
  switch (type) {
    case plat::REG_SZ: return "REG_SZ";
    case plat::REG_DWORD: return "REG_DWORD";
    case plat::REG_BINARY: return "REG_BINARY";
    case plat::REG_NONE: return "REG_NONE";
  }
  // Null tells AddValue to print the type as a number.
  return nullptr;
}

std::string Hex(const std::vector<uint8_t>& data) {
  std::string out;
  char byte[4];
  for (uint8_t b : data) {
    std::snprintf(byte, sizeof byte, "%02x", b);
    out += byte;
  }
  return out;
}

// The form follows both type and size: data that does not fit its type, such as a REG_SZ with an
// odd byte count, is printed under "hex" instead of "value".
void AddValue(JsonLine& line, const std::u16string& name, uint32_t type, const std::vector<uint8_t>& data) {
  line.Add("name", name);
  if (const char* typeName = TypeName(type)) line.Add("type", typeName);
  else line.Add("type", static_cast<int64_t>(type));
  line.Add("size", static_cast<int64_t>(data.size()));
  if (type == plat::REG_DWORD && !data.empty() && data.size() <= 4) {
    uint32_t v = 0;
    // The lowest byte comes first, so the bytes 10 27 give 0x2710, printed as 10000. The 64-bit
    // cast below keeps ff ff ff ff at 4294967295 rather than -1.
    for (size_t i = 0; i < data.size(); ++i) v |= static_cast<uint32_t>(data[i]) << (8 * i);
    line.Add("value", static_cast<int64_t>(v));
  } else if (type == plat::REG_SZ && data.size() % 2 == 0) {
    std::u16string text;
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
      char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
      // Text ends at the first zero unit, while "size" still counts every stored byte: "ab"
      // written by Set shows size 6.
      if (!c) break;
      text.push_back(c);
    }
    line.Add("value", text);
  } else {
    line.Add("hex", Hex(data));
  }
}

int Fail(const std::string& message) {
  return InspectError(message);
}

std::u16string ValueName(const std::string& name) { return name == "@" ? std::u16string() : plat::FromUtf8(name); }

int Get(plat::HKEY root, const std::u16string& path, const std::string& nameText) {
  plat::HKEY key;
  if (plat::RegOpenKeyEx(root, path.c_str(), &key) != plat::ERROR_SUCCESS) return Fail("key not found");
  std::u16string name = ValueName(nameText);
  uint32_t type = 0, size = 0;
  // With no data buffer this call only learns the size; the second one fills a buffer of that
  // size.
  long result = plat::RegQueryValueEx(key, name.c_str(), &type, nullptr, &size);
  std::vector<uint8_t> data(size);
  if (result == plat::ERROR_SUCCESS) result = plat::RegQueryValueEx(key, name.c_str(), &type, data.data(), &size);
  // Closed before the result is tested, so the failure path releases the key too.
  plat::RegCloseKey(key);
  if (result != plat::ERROR_SUCCESS) return Fail("value not found");
  data.resize(size);
  JsonLine line;
  AddValue(line, name, type, data);
  line.Print();
  return 0;
}

// Separators are dropped before pairing, so "01,02,ff" and "0102ff" both give 1, 2, 255, but "1,2"
// becomes the single byte 0x12. Empty text succeeds with no bytes.
bool ParseHexBytes(const std::string& text, std::vector<uint8_t>* out) {
  std::string digits;
  for (char c : text)
    if (c != ',' && c != ' ') digits.push_back(c);
  if (digits.size() % 2 != 0) return false;
  for (size_t i = 0; i < digits.size(); i += 2) {
    char* end = nullptr;
    std::string pair = digits.substr(i, 2);
    long b = std::strtol(pair.c_str(), &end, 16);
    // strtol stops at the first character that is not a hex digit, so a pair like "0g" leaves end
    // short of the terminator and is refused.
    if (!end || *end) return false;
    out->push_back(static_cast<uint8_t>(b));
  }
  return true;
}

// The data is built and validated before the key is created, so a bad type or value leaves no new
// key behind.
int Set(plat::HKEY root, const std::u16string& path, const std::string& nameText, const std::string& type,
        const std::string& value, long bytes) {
  std::vector<uint8_t> data;
  uint32_t regType;
  if (type == "REG_SZ") {
    regType = plat::REG_SZ;
    // Each unit is stored low byte first, the order AddValue reads back, and a zero unit ends the
    // text: "A" becomes 41 00 00 00.
    for (char16_t c : plat::FromUtf8(value)) {
      data.push_back(static_cast<uint8_t>(c & 0xFF));
      data.push_back(static_cast<uint8_t>(c >> 8));
    }
    data.push_back(0);
    data.push_back(0);
  } else if (type == "REG_DWORD") {
    regType = plat::REG_DWORD;
    char* end = nullptr;
    // Base 0 lets the prefix choose the radix, so 16 and 0x10 are the same number. The cast below
    // keeps the low 32 bits, which turns -1 into 0xffffffff.
    long long n = std::strtoll(value.c_str(), &end, 0);
    if (value.empty() || !end || *end || bytes < 1 || bytes > 4) return Fail("bad REG_DWORD value");
    uint32_t v = static_cast<uint32_t>(n);
    // A smaller --bytes keeps the low bytes: 0x12345 with --bytes 2 stores 45 23, which AddValue
    // prints as 9029.
    for (long i = 0; i < bytes; ++i) data.push_back(static_cast<uint8_t>(v >> (8 * i)));
  } else if (type == "REG_BINARY") {
    regType = plat::REG_BINARY;
    if (!ParseHexBytes(value, &data)) return Fail("bad REG_BINARY value");
  } else {
    return Fail("TYPE is REG_SZ, REG_DWORD or REG_BINARY");
  }
  plat::HKEY key;
  if (plat::RegCreateKeyEx(root, path.c_str(), &key, nullptr) != plat::ERROR_SUCCESS) return Fail("cannot create key");
  std::u16string name = ValueName(nameText);
  long result = plat::RegSetValueEx(key, name.c_str(), regType, data.data(), static_cast<uint32_t>(data.size()));
  // A failed flush counts as a failed write, so the value is printed only once both steps have
  // succeeded.
  if (result == plat::ERROR_SUCCESS) result = plat::RegFlushKey(key);
  plat::RegCloseKey(key);
  if (result != plat::ERROR_SUCCESS) return Fail("cannot write value");
  JsonLine line;
  AddValue(line, name, regType, data);
  line.Print();
  return 0;
}

int List(plat::HKEY root, const std::u16string& path) {
  plat::HKEY key;
  if (plat::RegOpenKeyEx(root, path.c_str(), &key) != plat::ERROR_SUCCESS) return Fail("key not found");
  // Shared by both loops and sized for the larger limit, the 16384 units offered for value names.
  char16_t name[16384];
  for (uint32_t i = 0;; ++i) {
    // Passed in as the room available and read back as the name's length, so it is set afresh on
    // each round.
    uint32_t length = 256;
    if (plat::RegEnumKeyEx(key, i, name, &length) != plat::ERROR_SUCCESS) break;
    JsonLine().Add("subkey", std::u16string(name, length)).Print();
  }
  for (uint32_t i = 0;; ++i) {
    uint32_t length = 16384, type = 0, size = 0;
    if (plat::RegEnumValue(key, i, name, &length, &type, nullptr, &size) != plat::ERROR_SUCCESS) break;
    std::vector<uint8_t> data(size);
    // The sizing call has overwritten length with this name's length; the second call needs the
    // full room again.
    length = 16384;
    if (plat::RegEnumValue(key, i, name, &length, &type, data.data(), &size) != plat::ERROR_SUCCESS) break;
    data.resize(size);
    JsonLine line;
    AddValue(line, std::u16string(name, length), type, data);
    line.Print();
  }
  plat::RegCloseKey(key);
  return 0;
}

int Delete(plat::HKEY root, const std::u16string& path, const std::vector<std::string>& p) {
  long result;
  // p is the whole argument list, so p[3] is NAME. Its presence alone selects value deletion: "@"
  // or "" removes the default value, not the key.
  if (p.size() >= 4) {
    plat::HKEY key;
    if (plat::RegOpenKeyEx(root, path.c_str(), &key) != plat::ERROR_SUCCESS) return Fail("key not found");
    result = plat::RegDeleteValue(key, ValueName(p[3]).c_str());
    if (result == plat::ERROR_SUCCESS) plat::RegFlushKey(key);
    plat::RegCloseKey(key);
  } else {
    result = plat::RegDeleteKey(root, path.c_str());
    // No handle to the deleted key exists here, so the flush goes through the hive root.
    if (result == plat::ERROR_SUCCESS) plat::RegFlushKey(root);
  }
  if (result != plat::ERROR_SUCCESS) return Fail("not found");
  JsonLine().AddBool("deleted", true).Print();
  return 0;
}

// A folder already set in the system folders wins, then XDG_CONFIG_HOME, then HOME; a variable
// that is set but empty counts as unset. With none of them the result is empty, which RunReg
// refuses.
std::string DefaultConfigDir() {
  if (!plat::SystemGetFolders().configDir.empty()) return plat::SystemGetFolders().configDir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/orvane";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/orvane";
  return {};
}

int RunReg(const InspectArgs& args) {
  const std::vector<std::string>& p = args.positional;
  // Guards the reads of p[1] and p[2] below; each verb's exact count is checked later.
  if (p.size() < 3) {
    std::fprintf(stderr, "usage: orvane-inspect reg get|set|list|delete HIVE KEY [NAME [TYPE VALUE]]\n");
    return 2;
  }
  plat::HKEY root;
  if (!ParseHive(p[1], &root)) return Fail("unknown hive: " + p[1]);
  // Opened here also when --config-dir was given, so that a folder that cannot be
  // used is reported instead of working on a registry that is stored nowhere.
  const std::string dir = args.Has("config-dir") ? args.Get("config-dir") : DefaultConfigDir();
  if (dir.empty() || !plat::RegistryOpen(dir)) return Fail("cannot open the config folder");
  const std::u16string path = plat::FromUtf8(p[2]);
  int result;
  if (p[0] == "get" && p.size() == 4) result = Get(root, path, p[3]);
  else if (p[0] == "set" && p.size() == 6) result = Set(root, path, p[3], p[4], p[5], args.GetInt("bytes", 4));
  else if (p[0] == "list" && p.size() == 3) result = List(root, path);
  else if (p[0] == "delete" && (p.size() == 3 || p.size() == 4)) result = Delete(root, path, p);
  else {
    std::fprintf(stderr, "usage: orvane-inspect reg get|set|list|delete HIVE KEY [NAME [TYPE VALUE]]\n");
    // Stored rather than returned, so that the registry opened above is still closed.
    result = 2;
  }
  plat::RegistryClose();
  return result;
}

}  // namespace

// Registration happens during static initialisation. "bytes:1" declares that --bytes takes one
// value; only set uses it.
ORVANE_INSPECT_COMMAND("reg", "bytes:1", "get|set|list|delete HIVE KEY [NAME [TYPE VALUE]] [--bytes N]", RunReg);
