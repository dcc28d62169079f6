// The registry's tree, its hive text format and the links the tests use.
// Not for the program: only platform/registry*.cpp, sysvalues.cpp, the fuzz
// target and the tests include this.
#pragma once
#include <sys/stat.h>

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
// A larger hive file is set aside as not loadable, and no change may make a hive's
// text larger than this.
constexpr size_t kMaxHiveFile = 64u << 20;
constexpr size_t kMaxKeyDepth = 512;      // levels below the root

// Bytes the parts of a hive take in its text: a value's line; a key's section
// header with the blank line that ends the section; a key with all below it.
size_t ValueTextSize(const RegValue& value);
size_t SectionTextSize(int hive, std::u16string_view path);
size_t NodeTextSize(const RegNode& node, int hive, std::u16string_view path);

// One change this process made to a hive since it last wrote it. When another
// process wrote the hive meanwhile, the file's newer tree is loaded and only these
// changes are made to it again, in their order.
struct RegChange {
  enum Kind : uint8_t { kCreateKey, kSetValue, kDeleteValue, kDeleteKey };
  Kind kind = kCreateKey;
  std::u16string path;  // below the root, components joined with '\'
  std::u16string name;  // the value's name (kSetValue, kDeleteValue)
  uint32_t type = REG_NONE;
  std::vector<uint8_t> data;
};
// Adds a change, first dropping the earlier ones it makes pointless (a value set
// again, the keys and values below a deleted key), so the list stays as long as
// the number of keys and values touched.
void RecordChange(std::vector<RegChange>* changes, RegChange change);
// Makes the change to a tree (creating the keys a value needs); a change whose
// key or value is not there does nothing.
void ApplyChange(RegNode* root, const RegChange& change);

// The hive files (registry_file.cpp).
struct HiveStamp {  // which file a hive was read from or written to, and its state then
  bool known = false;
  uint64_t device = 0, inode = 0;
  int64_t size = 0, mtimeNs = 0;
};
std::string HivePath(const std::string& dir, int hive);
enum class HiveLoad { Loaded, Missing, SetAside, Failed };
// Reads "<dir>/<ROOT>.reg" (non-blocking, regular files only, at most limit bytes):
// a file that is no hive or is too large, or a link that is not the user's own
// (the link or the file it names belongs to someone else), is renamed
// "<ROOT>.reg.bad" (SetAside; a link is renamed, never what it names); Failed
// only for a folder in the hive's place or a file that cannot be read.
HiveLoad LoadHiveFile(const std::string& dir, int hive, size_t limit, RegNode* root, HiveStamp* stamp);
// Renames path to "<path>.bad" (a link is renamed itself).
void SetAside(const std::string& path);
// Where a flush writes. Write: the hive file, or the regular file that a link of
// the user's own in its place names (the link stays). SetAsideFirst: a link that
// is not the user's own stands there; it is set aside and the hive written in
// its place (target is the hive path). Refuse: a link to nothing, a folder or
// another kind of file: that hive is not written.
enum class HiveTarget { Write, SetAsideFirst, Refuse };
HiveTarget HiveWriteTarget(const std::string& dir, int hive, std::string* target);
// Temporary file beside target, fsync, rename over target, fsync of the folder.
bool WriteHiveText(const std::string& target, const std::string& text, long fault, HiveStamp* stamp);
// What became of target since stamp. Changed: another process wrote it, *fresh
// and *freshStamp hold its tree. NotHive: something that does not parse as a hive
// (or is too large) stands there now: it must not be written over. Unreadable: it
// cannot be read. Unchanged also when it is gone.
enum class HiveChange { Unchanged, Changed, NotHive, Unreadable };
HiveChange ReadChangedHive(const std::string& target, int hive, size_t limit, const HiveStamp& stamp, RegNode* fresh,
                           HiveStamp* freshStamp);
// Held while a process reads a changed hive, merges and writes it, so that two
// processes' flushes never cross. Waits about 2 s at most, then goes on unlocked.
class HiveFolderLock {
 public:
  explicit HiveFolderLock(const std::string& dir);
  ~HiveFolderLock();
  HiveFolderLock(const HiveFolderLock&) = delete;
  HiveFolderLock& operator=(const HiveFolderLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};
// Removes the temporary hive files of processes that no longer exist; the count.
int RemoveStaleHiveTemporaries(const std::string& dir);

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
// Replaces the hive size limit (kMaxHiveFile) for loads and changes; 0 restores it.
void RegistrySetHiveLimit(size_t bytes);
// Replaces plat::PostMessage for value-change notifications (null restores it).
using NotifyPoster = bool (*)(HWND window, uint32_t message, WPARAM w, LPARAM l);
void RegistrySetNotifyPoster(NotifyPoster poster);
// Replaces the rule that a hive link and the file it names belong to the user
// (st_uid == geteuid()), so a test can play another user's link (null restores it).
using OwnerCheck = bool (*)(const struct stat& st);
void RegistrySetOwnerCheck(OwnerCheck check);

}  // namespace plat::detail
