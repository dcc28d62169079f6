// The registry's tree, its hive text format and the links the tests use.
// Not for the program: only platform/registry*.cpp, sysvalues.cpp, the fuzz
// target and the tests include this.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace plat::detail {

struct RegValue {
  std::u16string name;  // empty = the key's default value ("@" in the file)
  uint32_t type = REG_NONE;
  std::vector<uint8_t> data;  // exactly the stored bytes
};

struct RegNode {
  std::u16string name;
  std::vector<RegValue> values;
  std::vector<std::unique_ptr<RegNode>> children;
};

enum HiveIndex : int { kHiveClassesRoot = 0, kHiveCurrentUser = 1, kHiveLocalMachine = 2, kHiveCount = 3 };
const char* HiveName(int hive);  // "HKEY_CLASSES_ROOT" ...

// Hive text. The parser takes whatever a hive file holds (it is outside input):
// lines it does not understand are skipped, sizes are checked against the bytes
// that remain, and nothing is allocated beyond what the text itself holds.
// Sections naming another root are skipped. Returns false only for text that
// does not start with the "REGEDIT4" header (nothing is loaded then).
bool ParseHive(std::string_view text, int hive, RegNode* root);
std::string WriteHive(const RegNode& root, int hive);

// Limits of names in the tree (as on the phone).
constexpr size_t kMaxKeyName = 255;
constexpr size_t kMaxValueName = 16383;
constexpr size_t kMaxValueData = 1u << 20;  // 1 MiB per value
constexpr size_t kMaxHiveFile = 64u << 20;  // a larger hive file is not loaded
constexpr size_t kMaxKeyDepth = 512;      // levels below the root

// Tree helpers shared by the API and the parser (names compared without regard to case).
RegNode* FindChild(RegNode* node, std::u16string_view name);
RegNode* AddChild(RegNode* node, std::u16string_view name);
RegValue* FindValue(RegNode* node, std::u16string_view name);
// Names the hive text gives back unchanged. A key name: 1..255 characters, no
// backslash, no control character; a value name: no NUL or line break. Neither may
// hold an unpaired surrogate (UTF-8 in the file has no form for it).
bool ValidKeyName(std::u16string_view name);
bool ValidValueName(std::u16string_view name);

// Test seams.
// Makes the next hive flushes fail after writing `bytes` bytes of the temporary
// file (a full disk or a crash mid-write); -1 turns the fault off.
void RegistrySetWriteFault(long bytes);
// Replaces plat::PostMessage for value-change notifications (null restores it).
using NotifyPoster = bool (*)(HWND window, uint32_t message, WPARAM w, LPARAM l);
void RegistrySetNotifyPoster(NotifyPoster poster);

}  // namespace plat::detail
