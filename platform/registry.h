// The registry: three hives kept as REGEDIT4-style text files in the config folder.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window.h"

namespace plat {

struct RegKeyObject;
using HKEY = RegKeyObject*;

// Predefined roots.
extern const HKEY HKEY_CLASSES_ROOT;
extern const HKEY HKEY_CURRENT_USER;
extern const HKEY HKEY_LOCAL_MACHINE;

enum : uint32_t { REG_NONE = 0, REG_SZ = 1, REG_BINARY = 3, REG_DWORD = 4 };

// Result codes (the phone's error numbers).
enum : long {
  ERROR_SUCCESS = 0,
  ERROR_FILE_NOT_FOUND = 2,
  ERROR_ACCESS_DENIED = 5,
  ERROR_INVALID_HANDLE = 6,
  ERROR_NOT_ENOUGH_MEMORY = 8,
  ERROR_WRITE_FAULT = 29,
  ERROR_INVALID_PARAMETER = 87,
  ERROR_MORE_DATA = 234,
  ERROR_NO_MORE_ITEMS = 259,
};

// Loads (or creates) the hives of a config folder; a folder used for the first
// time gets the system values the phone's OS would have written (platform/sysvalues.cpp).
bool RegistryOpen(const std::string& configDir);
// Flushes every changed hive and forgets them (tests start again with
// RegistryOpen). A hive whose changes cannot be written is reported on standard
// error, since they are lost now; the result is then false.
bool RegistryClose();

// Key paths use backslashes and are matched without regard to case.
long RegCreateKeyEx(HKEY root, const char16_t* subKey, HKEY* key, bool* created);
long RegOpenKeyEx(HKEY root, const char16_t* subKey, HKEY* key);
long RegCloseKey(HKEY key);
// data may be null to learn type and size; *size is in bytes, in and out.
// ERROR_MORE_DATA when the buffer is too small (*size then holds the needed size).
long RegQueryValueEx(HKEY key, const char16_t* name, uint32_t* type, uint8_t* data,
                     uint32_t* size);
// Stores exactly size bytes with the given type (a REG_DWORD may carry 1 byte).
// ERROR_NOT_ENOUGH_MEMORY when the hive would grow past its size limit (64 MiB of
// text, the most a hive file may hold to be loaded); RegCreateKeyEx likewise.
long RegSetValueEx(HKEY key, const char16_t* name, uint32_t type, const uint8_t* data,
                   uint32_t size);
long RegDeleteValue(HKEY key, const char16_t* name);
long RegDeleteKey(HKEY root, const char16_t* subKey);
// Enumeration by index: names written into the caller's buffers (capacity in code units).
long RegEnumKeyEx(HKEY key, uint32_t index, char16_t* name, uint32_t* nameLength);
long RegEnumValue(HKEY key, uint32_t index, char16_t* name, uint32_t* nameLength,
                  uint32_t* type, uint8_t* data, uint32_t* size);
// Rewrites the hive holding the key atomically (temp file, fsync, rename). When
// another process wrote the hive since, its file is read again and this process's
// own changes are made to it. ERROR_WRITE_FAULT when it cannot be written (also
// through a link to nothing, or when the text would exceed the hive size limit).
long RegFlushKey(HKEY key);

// Value-change notification: when the value (any value of the key if name is
// null) changes, message is posted to window with wParam = the new DWORD value
// (0 for other types) and lParam = 0. Returns an id for RegNotifyClose, 0 on failure.
uint32_t RegNotifyWindow(HKEY root, const char16_t* subKey, const char16_t* name,
                         HWND window, uint32_t message);
bool RegNotifyClose(uint32_t notification);
// Some window is notified of changes of the value (a service that reports its
// state to a subscriber waits for the subscription with it).
bool RegValueWatched(HKEY root, const char16_t* subKey, const char16_t* name);

// Convenience readers used by status code (open, read, close).
bool RegReadDword(HKEY root, const char16_t* subKey, const char16_t* name, uint32_t* value);
bool RegReadString(HKEY root, const char16_t* subKey, const char16_t* name, char16_t* out,
                   uint32_t capacityChars);

}  // namespace plat
