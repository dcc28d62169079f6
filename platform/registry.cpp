// The registry: three hives in memory, each kept as "<config>/<ROOT>.reg".
// Handles name a key by its path, so a handle to a deleted key simply fails.
// A flush rewrites the hive file atomically: temporary file, fsync, rename,
// fsync of the folder; a failed write leaves the previous file as it was. When
// another process (a tool, a second program) wrote the hive since this one read
// or wrote it, the flush reads the file again and makes only this process's own
// changes to it, so neither side's values are lost.
#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/registry.h"
#include "platform/registry_internal.h"
#include "platform/sysvalues.h"
#include "platform/text.h"

namespace plat {

// A handle holds a path and not a node pointer, because a flush can replace the whole tree and a
// delete can free nodes. Each call looks the node up again under the lock. Handles from
// RegCreateKeyEx and RegOpenKeyEx belong to the caller until RegCloseKey.
struct RegKeyObject {
  int hive;
  std::u16string path;  // below the root, components joined with '\'; empty = the root
  bool predefined;
};

namespace {

// The order must follow the kHive numbers, since the HKEY constants index this array by them.
RegKeyObject gRoots[detail::kHiveCount] = {
    {detail::kHiveClassesRoot, u"", true},
    {detail::kHiveCurrentUser, u"", true},
    {detail::kHiveLocalMachine, u"", true},
};

// One watch on one key, matched by path, so it survives the key's deletion and works again when
// the key is recreated. With anyValue set, name is not looked at.
struct Notification {
  uint32_t id;
  int hive;
  std::u16string path;
  bool anyValue;
  std::u16string name;
  HWND window;
  uint32_t message;
};

// A copy of what one message needs, collected under the registry's lock and sent after the lock is
// released.
struct Post {
  HWND window;
  uint32_t message;
  WPARAM wParam;
};

// Process-wide state of the registry.
struct RegistryState {
  // Guards the members below; the functions named Locked expect the caller to hold it.
  std::mutex mutex;
  std::string configDir;  // empty: the hives live in memory only
  detail::RegNode roots[detail::kHiveCount];
  bool dirty[detail::kHiveCount] = {};
  // What this process changed since the hive file was last read or written, that
  // file's stamp, and the size of the hive's text (kept for the size limit).
  std::vector<detail::RegChange> changes[detail::kHiveCount];
  detail::HiveStamp file[detail::kHiveCount];
  // Kept up to date by every create, set and delete, so the size limit can be checked without
  // writing out the whole hive each time.
  size_t textSize[detail::kHiveCount] = {};
  std::vector<Notification> notifications;
  uint32_t nextNotification = 1;
  long writeFault = -1;
  size_t hiveLimit = 0;  // 0: kMaxHiveFile
  // Null means that PostMessage is used.
  detail::NotifyPoster poster = nullptr;
};

RegistryState& State() {
  static RegistryState state;
  return state;
}

// Leaves an empty, clean hive. The size is measured from the empty tree's text and not set to 0,
// so that anything WriteHive puts into an empty hive is counted.
void ForgetHive(RegistryState& s, int hive) {
  s.roots[hive] = detail::RegNode{};
  s.dirty[hive] = false;
  s.changes[hive].clear();
  s.file[hive] = detail::HiveStamp{};
  s.textSize[hive] = detail::WriteHive(s.roots[hive], hive).size();
}

// Drops the hives without saving them, so a caller that wants the changes must flush first.
// Notification numbering goes on, so an old id does not match a later watch; the poster, size
// limit and write fault also stay.
void ResetLocked(RegistryState& s) {
  s.configDir.clear();
  for (int i = 0; i < detail::kHiveCount; ++i) ForgetHive(s, i);
  s.notifications.clear();
}

size_t HiveLimit(const RegistryState& s) { return s.hiveLimit ? s.hiveLimit : detail::kMaxHiveFile; }

// Keeps a change for the merge of the next flush (hives kept in memory only have
// no file to merge with).
void Record(RegistryState& s, int hive, detail::RegChange change) {
  // Set for memory-only hives too; there FlushLocked succeeds at once and leaves the mark
  // standing.
  s.dirty[hive] = true;
  if (!s.configDir.empty()) detail::RecordChange(&s.changes[hive], std::move(change));
}

// Whether the hive's text may grow by `more` bytes.
bool MayGrow(const RegistryState& s, int hive, size_t more) { return s.textSize[hive] + more <= HiveLimit(s); }

bool ValidHandle(HKEY key) { return key && key->hive >= 0 && key->hive < detail::kHiveCount; }

// Splits a key path into components; false for a bad name or too deep a path.
bool SplitPath(std::u16string_view path, std::vector<std::u16string_view>* parts) {
  parts->clear();
  size_t pos = 0;
  // Running up to and including the size handles the last part, and pos = end + 1 then ends the
  // loop. A path with leading, doubled or trailing separators gives the same parts as one without
  // them.
  while (pos <= path.size()) {
    size_t end = path.find(u'\\', pos);
    if (end == std::u16string_view::npos) end = path.size();
    // The parts are views into path, so the caller's string must live as long as they are used.
    std::u16string_view part = path.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) continue;
    if (!detail::ValidKeyName(part)) return false;
    parts->push_back(part);
  }
  return parts->size() <= detail::kMaxKeyDepth;
}

// Null when any key on the path no longer exists. The result is good only while the lock is held
// and the tree is not replaced or the node deleted.
detail::RegNode* Resolve(RegistryState& s, HKEY key) {
  std::vector<std::u16string_view> parts;
  if (!SplitPath(key->path, &parts)) return nullptr;
  detail::RegNode* node = &s.roots[key->hive];
  for (std::u16string_view part : parts) {
    node = detail::FindChild(node, part);
    if (!node) return nullptr;
  }
  return node;
}

// The base "A" with parts B and C gives "A\B\C"; an empty base adds no leading separator, and no
// parts return the base itself.
std::u16string JoinPath(const std::u16string& base, const std::vector<std::u16string_view>& parts) {
  std::u16string path = base;
  for (std::u16string_view part : parts) {
    if (!path.empty()) path.push_back(u'\\');
    path.append(part);
  }
  return path;
}

// Assembles little-endian bytes: 2C 01 00 00 gives 300. A deleted value and one of another type
// both give 0, so the receiving window cannot tell these from a stored 0.
WPARAM DwordOf(const detail::RegValue* value) {
  if (!value || value->type != REG_DWORD) return 0;
  uint32_t v = 0;
  for (size_t i = 0; i < value->data.size() && i < 4; ++i) v |= static_cast<uint32_t>(value->data[i]) << (8 * i);
  return v;
}

// Needs the lock held and value still in the tree. Only watches on exactly this key match; a watch
// on a parent key is not told.
void CollectPosts(RegistryState& s, int hive, const std::u16string& path, std::u16string_view name,
                  const detail::RegValue* value, std::vector<Post>* posts) {
  for (const Notification& n : s.notifications) {
    if (n.hive != hive || !EqualsNoCase(n.path, path)) continue;
    if (!n.anyValue && !EqualsNoCase(n.name, name)) continue;
    posts->push_back({n.window, n.message, DwordOf(value)});
  }
}

// Must be called without the lock, which it takes itself and which is not recursive. The poster is
// copied out and called unlocked, so it may call registry functions.
void Deliver(RegistryState& s, const std::vector<Post>& posts) {
  detail::NotifyPoster poster;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    poster = s.poster;
  }
  for (const Post& p : posts) {
    if (poster) poster(p.window, p.message, p.wParam, 0);
    else PostMessage(p.window, p.message, p.wParam, 0);
  }
}

// Writes a hive: reads the file again first when another process wrote it since
// (this process's changes are then made to its tree), refuses a text over the size
// limit, and writes through a link in the hive's place (a link to nothing is not
// written).
bool FlushLocked(RegistryState& s, int hive) {
  // Without a folder there is nothing to write, which counts as success.
  if (s.configDir.empty()) return true;
  // Lives until the function returns, so it spans the reread, the merge and the write.
  detail::HiveFolderLock lock(s.configDir);
  std::string target;
  switch (detail::HiveWriteTarget(s.configDir, hive, &target)) {
    case detail::HiveTarget::Refuse:
      return false;
    case detail::HiveTarget::SetAsideFirst:
      detail::SetAside(target);
      break;
    case detail::HiveTarget::Write:
      break;
  }
  detail::RegNode fresh;
  detail::HiveStamp freshStamp;
  switch (detail::ReadChangedHive(target, hive, HiveLimit(s), s.file[hive], &fresh, &freshStamp)) {
    case detail::HiveChange::Changed:
      // Replayed in list order, since a key deleted and then created again must end up existing.
      for (const detail::RegChange& change : s.changes[hive]) detail::ApplyChange(&fresh, change);
      s.roots[hive] = std::move(fresh);
      // The tree now holds both sides' values, so the new stamp is right even if the write below
      // fails. The change list stays until a write succeeds.
      s.file[hive] = freshStamp;
      break;
    case detail::HiveChange::NotHive:
      // Never written over: what stands there now (through a link, the link itself)
      // is set aside as at load, and the hive goes into a file of its own.
      target = detail::HivePath(s.configDir, hive);
      detail::SetAside(target);
      break;
    case detail::HiveChange::Unreadable:
      // The tree, the change list and the dirty mark are left alone, so a later flush can try
      // again.
      return false;
    case detail::HiveChange::Unchanged:
      break;
  }
  const std::string text = detail::WriteHive(s.roots[hive], hive);
  // Stored before the limit check because a merge may have changed the size, and RegistryClose
  // uses it to tell an oversized hive from a system error.
  s.textSize[hive] = text.size();
  if (text.size() > HiveLimit(s)) return false;
  detail::HiveStamp written;
  if (!detail::WriteHiveText(target, text, s.writeFault, &written)) return false;
  s.file[hive] = written;
  // Cleared only after a successful write; clearing earlier would lose the changes for the next
  // merge.
  s.changes[hive].clear();
  s.dirty[hive] = false;
  return true;
}

// Creates each level in turn: "/a/b" makes "/a" and then "/a/b", with the empty part before the
// first slash skipped. New folders are open to their owner only.
bool MakeFolders(const std::string& dir) {
  std::string partial;
  size_t pos = 0;
  while (pos <= dir.size()) {
    size_t end = dir.find('/', pos);
    if (end == std::string::npos) end = dir.size();
    partial = dir.substr(0, end);
    pos = end + 1;
    if (partial.empty()) continue;
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also reported for a plain file of that name, so the end result is checked to be a
  // folder.
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

const HKEY HKEY_CLASSES_ROOT = &gRoots[detail::kHiveClassesRoot];
const HKEY HKEY_CURRENT_USER = &gRoots[detail::kHiveCurrentUser];
const HKEY HKEY_LOCAL_MACHINE = &gRoots[detail::kHiveLocalMachine];

namespace detail {

const char* HiveName(int hive) {
  switch (hive) {
    case kHiveClassesRoot: return "HKEY_CLASSES_ROOT";
    case kHiveCurrentUser: return "HKEY_CURRENT_USER";
    case kHiveLocalMachine: return "HKEY_LOCAL_MACHINE";
  }
  return "";
}

// Names are compared without case and the first match wins. Callers rely on there being no two
// children whose names differ only in case.
RegNode* FindChild(RegNode* node, std::u16string_view name) {
  for (auto& child : node->children)
    if (EqualsNoCase(child->name, name)) return child.get();
  return nullptr;
}

// Does not look for an existing child; RegCreateKeyEx does that first. Children are held by
// unique_ptr, so the returned pointer stays good when the vector grows.
RegNode* AddChild(RegNode* node, std::u16string_view name) {
  node->children.push_back(std::make_unique<RegNode>());
  node->children.back()->name = std::u16string(name);
  return node->children.back().get();
}

// Points into the vector itself, so adding or erasing a value makes the result unusable.
RegValue* FindValue(RegNode* node, std::u16string_view name) {
  for (RegValue& value : node->values)
    if (EqualsNoCase(value.name, name)) return &value;
  return nullptr;
}

namespace {

// An unpaired surrogate has no UTF-8 form: such a name would come back from the
// hive file as another name.
bool HasUnpairedSurrogate(std::u16string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    // A high surrogate followed by a low one is a proper pair, and the extra step passes over its
    // second half. D83D DE00 is accepted, while DE00 alone is refused.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) ++i;
    else if (c >= 0xD800 && c <= 0xDFFF) return true;
  }
  return false;
}

}  // namespace

// The backslash is refused because it separates the components of a path.
bool ValidKeyName(std::u16string_view name) {
  if (name.empty() || name.size() > kMaxKeyName) return false;
  for (char16_t c : name)
    if (c < 0x20 || c == u'\\') return false;
  return !HasUnpairedSurrogate(name);
}

// Unlike a key name, a value name may be empty: the registry calls turn a null name into the empty
// one. Backslashes and tabs are accepted as well.
bool ValidValueName(std::u16string_view name) {
  if (name.size() > kMaxValueName) return false;
  for (char16_t c : name)
    if (c == 0 || c == u'\r' || c == u'\n') return false;
  return !HasUnpairedSurrogate(name);
}

void RegistrySetWriteFault(long bytes) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().writeFault = bytes;
}

// Zero brings back the built-in limit.
void RegistrySetHiveLimit(size_t bytes) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().hiveLimit = bytes;
}

void RegistrySetNotifyPoster(NotifyPoster poster) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().poster = poster;
}

}  // namespace detail

bool RegistryOpen(const std::string& configDir) {
  // Saves changed hives to the former folder and empties the state, so a failed open leaves a
  // registry in memory only.
  RegistryClose();
  RegistryState& s = State();
  if (configDir.empty() || !MakeFolders(configDir)) return false;
  {
    // The block gives the folder lock up before FlushLocked takes it again. Temporaries are
    // removed only when the lock is held, since they could otherwise belong to a write in
    // progress.
    detail::HiveFolderLock lock(configDir);
    if (lock.held()) detail::RemoveStaleHiveTemporaries(configDir);
  }
  // A hive without its file (the first use of the folder, or a file removed or
  // set aside since) starts with the system values; the hives loaded from their
  // files are kept aside meanwhile and stay exactly as they were.
  bool existed[detail::kHiveCount] = {};
  detail::RegNode loaded[detail::kHiveCount];
  detail::HiveStamp stamps[detail::kHiveCount];
  bool anyNew = false;
  {
    // This lock ends with the block because the registry calls that set values take the same
    // mutex, which is not recursive.
    std::lock_guard<std::mutex> lock(s.mutex);
    for (int i = 0; i < detail::kHiveCount; ++i) {
      const detail::HiveLoad result = detail::LoadHiveFile(configDir, i, HiveLimit(s), &loaded[i], &stamps[i]);
      if (result == detail::HiveLoad::Failed) {
        // One hive that fails to load cancels the whole open, so the registry does not run with
        // only some of its hives.
        ResetLocked(s);
        return false;
      }
      existed[i] = result == detail::HiveLoad::Loaded;
      anyNew = anyNew || !existed[i];
      ForgetHive(s, i);
    }
    // Set before the system values are written, so that Record lists them as changes for the flush
    // below.
    s.configDir = configDir;
  }
  if (anyNew) WriteSystemValues();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (int i = 0; i < detail::kHiveCount; ++i) {
    if (existed[i]) {
      ForgetHive(s, i);  // the system values went into a hive that has its file
      s.roots[i] = std::move(loaded[i]);
      s.file[i] = stamps[i];
      // Measured from the loaded tree as this program would write it, not taken from the file's
      // size.
      s.textSize[i] = detail::WriteHive(s.roots[i], i).size();
    } else {
      // If this write fails, a hive with unsaved values stays dirty and RegistryClose tries again.
      FlushLocked(s, i);
    }
  }
  return true;
}

// Tries every changed hive even after one fails, and returns false if any could not be saved. The
// state is emptied in either case.
bool RegistryClose() {
  RegistryState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  bool saved = true;
  for (int i = 0; i < detail::kHiveCount; ++i) {
    if (!s.dirty[i] || FlushLocked(s, i)) continue;
    // The last chance to keep these changes: say that they are lost.
    const int error = errno;
    std::fprintf(stderr, "%s: the settings in %s could not be saved (%s)\n", program_invocation_short_name,
                 detail::HivePath(s.configDir, i).c_str(),
                 s.textSize[i] > HiveLimit(s) ? "the hive would be too large" : std::strerror(error));
    saved = false;
  }
  ResetLocked(s);
  return saved;
}

// Opens the key, creating the missing levels. The work is planned first: count the levels that
// exist, add up the text the new ones need, check the limit, and only then change the tree.
// created tells whether at least one level was made.
long RegCreateKeyEx(HKEY root, const char16_t* subKey, HKEY* key, bool* created) {
  if (created) *created = false;
  if (!ValidHandle(root) || !key) return ERROR_INVALID_HANDLE;
  RegistryState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<std::u16string_view> parts;
  if (!SplitPath(subKey ? subKey : u"", &parts)) return ERROR_INVALID_PARAMETER;
  detail::RegNode* node = Resolve(s, root);
  if (!node) return ERROR_FILE_NOT_FOUND;
  size_t depth = 0;
  // SplitPath checked only the new parts; this checks them together with the handle's depth. A
  // path "A\B" has one separator, hence depth + 1 = 2 levels.
  for (char16_t c : root->path) depth += c == u'\\';
  if (!root->path.empty() && depth + 1 + parts.size() > detail::kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
  // The keys to make, and what their sections add to the hive's text (names that
  // differ only in case have the same length in the text).
  size_t existing = 0;
  // Afterwards existing is the number of leading parts already in the tree, and parts from that
  // index on must be made.
  for (detail::RegNode* walk = node; existing < parts.size(); ++existing) {
    walk = detail::FindChild(walk, parts[existing]);
    if (!walk) break;
  }
  size_t grow = 0;
  std::u16string path = JoinPath(root->path, std::vector<std::u16string_view>(parts.begin(), parts.begin() + existing));
  std::vector<std::u16string> madePaths;
  // Each new level has a section of its own. For "A\B\C" with only A present, the paths "A\B" and
  // "A\B\C" are counted and kept.
  for (size_t i = existing; i < parts.size(); ++i) {
    path = JoinPath(path, {parts[i]});
    grow += detail::SectionTextSize(root->hive, path);
    madePaths.push_back(path);
  }
  // Refused before anything is added, so the tree and its size still agree.
  if (!MayGrow(s, root->hive, grow)) return ERROR_NOT_ENOUGH_MEMORY;
  for (std::u16string_view part : parts) {
    detail::RegNode* child = detail::FindChild(node, part);
    node = child ? child : detail::AddChild(node, part);
  }
  if (!madePaths.empty()) {
    s.textSize[root->hive] += grow;
    // One change per level, parents before children, so that a merge builds them in the same
    // order.
    for (std::u16string& made : madePaths) {
      detail::RegChange change;
      change.kind = detail::RegChange::kCreateKey;
      change.path = std::move(made);
      Record(s, root->hive, std::move(change));
    }
    if (created) *created = true;
  }
  *key = new RegKeyObject{root->hive, JoinPath(root->path, parts), false};
  return ERROR_SUCCESS;
}

// Creates nothing; a null or empty subKey gives a second handle to the same key. The path keeps
// the caller's spelling, which does no harm because lookups ignore case.
long RegOpenKeyEx(HKEY root, const char16_t* subKey, HKEY* key) {
  if (!ValidHandle(root) || !key) return ERROR_INVALID_HANDLE;
  RegistryState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<std::u16string_view> parts;
  if (!SplitPath(subKey ? subKey : u"", &parts)) return ERROR_INVALID_PARAMETER;
  detail::RegNode* node = Resolve(s, root);
  for (std::u16string_view part : parts) {
    if (!node) break;
    node = detail::FindChild(node, part);
  }
  if (!node) return ERROR_FILE_NOT_FOUND;
  *key = new RegKeyObject{root->hive, JoinPath(root->path, parts), false};
  return ERROR_SUCCESS;
}

// Frees only the handle and writes nothing to the file. The predefined handles are static, so they
// are accepted here but not deleted.
long RegCloseKey(HKEY key) {
  if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
  if (!key->predefined) delete key;
  return ERROR_SUCCESS;
}

long RegQueryValueEx(HKEY key, const char16_t* name, uint32_t* type, uint8_t* data, uint32_t* size) {
  if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
  // Without data the call only reports the type and the size, so a caller can ask first and
  // allocate afterwards.
  if (data && !size) return ERROR_INVALID_PARAMETER;
  RegistryState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  detail::RegNode* node = Resolve(s, key);
  if (!node) return ERROR_INVALID_HANDLE;
  detail::RegValue* value = detail::FindValue(node, name ? name : u"");
  if (!value) return ERROR_FILE_NOT_FOUND;
  if (type) *type = value->type;
  const uint32_t needed = static_cast<uint32_t>(value->data.size());
  if (data) {
    // size then tells how many bytes are needed and nothing is copied; type has already been
    // filled in.
    if (*size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    // Skipped for an empty value, whose data pointer may be null.
    if (needed) std::memcpy(data, value->data.data(), needed);
  }
  if (size) *size = needed;
  return ERROR_SUCCESS;
}

// Stores the value in memory, records the change and then tells the watching windows. The file is
// written only at a flush or at close.
long RegSetValueEx(HKEY key, const char16_t* name, uint32_t type, const uint8_t* data, uint32_t size) {
  if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
  if ((!data && size) || size > detail::kMaxValueData) return ERROR_INVALID_PARAMETER;
  std::u16string_view valueName = name ? name : u"";
  if (!detail::ValidValueName(valueName)) return ERROR_INVALID_PARAMETER;
  RegistryState& s = State();
  std::vector<Post> posts;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    detail::RegNode* node = Resolve(s, key);
    if (!node) return ERROR_INVALID_HANDLE;
    std::vector<uint8_t> bytes(data, data + size);
    detail::RegValue* value = detail::FindValue(node, valueName);
    // Leaves the hive clean and posts nothing, so storing the same value again causes no write and
    // no message.
    if (value && value->type == type && value->data == bytes) return ERROR_SUCCESS;  // unchanged
    // An existing value keeps the spelling of its name, so the size is computed with that one and
    // not with the caller's.
    detail::RegValue stored{value ? value->name : std::u16string(valueName), type, std::move(bytes)};
    const size_t before = value ? detail::ValueTextSize(*value) : 0;
    const size_t after = detail::ValueTextSize(stored);
    // The root's section appears in the text with its first value.
    const size_t section = key->path.empty() && node->values.empty() ? detail::SectionTextSize(key->hive, u"") : 0;
    // The sizes are unsigned, so the difference is taken only when the text grows. Shrinking from
    // 40 to 30 bytes is allowed even in a hive already at its limit.
    if (after + section > before && !MayGrow(s, key->hive, after + section - before)) return ERROR_NOT_ENOUGH_MEMORY;
    // Adds before it subtracts, so the unsigned result cannot dip below zero on the way: 100 + 30
    // - 40 = 90.
    s.textSize[key->hive] = s.textSize[key->hive] + after + section - before;
    if (!value) {
      node->values.push_back(detail::RegValue{std::u16string(valueName), type, {}});
      // Taken after push_back, which may have moved the vector's values.
      value = &node->values.back();
    }
    value->type = type;
    // Copied, because the same bytes are then moved into the recorded change.
    value->data = stored.data;
    detail::RegChange change;
    change.kind = detail::RegChange::kSetValue;
    change.path = key->path;
    change.name = std::u16string(valueName);
    change.type = type;
    change.data = std::move(stored.data);
    Record(s, key->hive, std::move(change));
    // Done while value still points into the locked tree; the posts keep only its number.
    CollectPosts(s, key->hive, key->path, valueName, value, &posts);
  }
  // Outside the block, because Deliver takes the lock itself.
  Deliver(s, posts);
  return ERROR_SUCCESS;
}

long RegDeleteValue(HKEY key, const char16_t* name) {
  if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
  std::u16string_view valueName = name ? name : u"";
  RegistryState& s = State();
  std::vector<Post> posts;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    detail::RegNode* node = Resolve(s, key);
    if (!node) return ERROR_INVALID_HANDLE;
    auto it = std::find_if(node->values.begin(), node->values.end(),
                           [&](const detail::RegValue& v) { return EqualsNoCase(v.name, valueName); });
    if (it == node->values.end()) return ERROR_FILE_NOT_FOUND;
    // Subtracted before the erase, while the iterator still refers to the value.
    s.textSize[key->hive] -= detail::ValueTextSize(*it);
    node->values.erase(it);
    // The counterpart of RegSetValueEx: the root's section leaves the text with its last value, so
    // its size must go as well or the total would drift.
    if (key->path.empty() && node->values.empty()) s.textSize[key->hive] -= detail::SectionTextSize(key->hive, u"");
    detail::RegChange change;
    change.kind = detail::RegChange::kDeleteValue;
    change.path = key->path;
    change.name = std::u16string(valueName);
    Record(s, key->hive, std::move(change));
    // With no value left, the windows receive 0.
    CollectPosts(s, key->hive, key->path, valueName, nullptr, &posts);
  }
  Deliver(s, posts);
  return ERROR_SUCCESS;
}

// Removes the named key with its whole subtree and posts no notifications. An empty subKey is
// refused, so a handle's own key cannot be deleted through it. Open handles below stay allocated
// and fail when next resolved.
long RegDeleteKey(HKEY root, const char16_t* subKey) {
  if (!ValidHandle(root)) return ERROR_INVALID_HANDLE;
  RegistryState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<std::u16string_view> parts;
  if (!SplitPath(subKey ? subKey : u"", &parts) || parts.empty()) return ERROR_INVALID_PARAMETER;
  detail::RegNode* parent = Resolve(s, root);
  // Stops one part before the last, so parent is the node that holds the key to delete.
  for (size_t i = 0; parent && i + 1 < parts.size(); ++i) parent = detail::FindChild(parent, parts[i]);
  if (!parent) return ERROR_FILE_NOT_FOUND;
  auto& children = parent->children;
  auto it = std::find_if(children.begin(), children.end(),
                         [&](const auto& c) { return EqualsNoCase(c->name, parts.back()); });
  if (it == children.end()) return ERROR_FILE_NOT_FOUND;
  const std::u16string path = JoinPath(root->path, parts);
  // Must come before the erase, because it measures the node and everything below it.
  s.textSize[root->hive] -= detail::NodeTextSize(**it, root->hive, path);
  children.erase(it);  // with everything below it
  detail::RegChange change;
  change.kind = detail::RegChange::kDeleteKey;
  change.path = path;
  Record(s, root->hive, std::move(change));
  return ERROR_SUCCESS;
}

// On entry nameLength is the room in characters with the end. On success it becomes the length
// without the end, on ERROR_MORE_DATA the room needed with it: "Music" gives 5 or asks for 6.
// Deleting a key moves the later ones down by one index, so a loop that deletes while counting up
// would skip some.
long RegEnumKeyEx(HKEY key, uint32_t index, char16_t* name, uint32_t* nameLength) {
  if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
  if (!name || !nameLength) return ERROR_INVALID_PARAMETER;
  RegistryState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  detail::RegNode* node = Resolve(s, key);
  if (!node) return ERROR_INVALID_HANDLE;
  if (index >= node->children.size()) return ERROR_NO_MORE_ITEMS;
  const std::u16string& child = node->children[index]->name;
  if (*nameLength < child.size() + 1) {
    *nameLength = static_cast<uint32_t>(child.size() + 1);
    return ERROR_MORE_DATA;
  }
  std::memcpy(name, child.c_str(), (child.size() + 1) * sizeof(char16_t));
  *nameLength = static_cast<uint32_t>(child.size());
  return ERROR_SUCCESS;
}

long RegEnumValue(HKEY key, uint32_t index, char16_t* name, uint32_t* nameLength, uint32_t* type, uint8_t* data,
                  uint32_t* size) {
  if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
  if (!name || !nameLength || (data && !size)) return ERROR_INVALID_PARAMETER;
  RegistryState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  detail::RegNode* node = Resolve(s, key);
  if (!node) return ERROR_INVALID_HANDLE;
  if (index >= node->values.size()) return ERROR_NO_MORE_ITEMS;
  const detail::RegValue& value = node->values[index];
  // The room for the name and for the data are both checked before anything is copied, so
  // ERROR_MORE_DATA leaves both buffers as they were. Only the size that fell short is updated.
  if (*nameLength < value.name.size() + 1) {
    *nameLength = static_cast<uint32_t>(value.name.size() + 1);
    return ERROR_MORE_DATA;
  }
  const uint32_t needed = static_cast<uint32_t>(value.data.size());
  if (data && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  std::memcpy(name, value.name.c_str(), (value.name.size() + 1) * sizeof(char16_t));
  *nameLength = static_cast<uint32_t>(value.name.size());
  if (type) *type = value.type;
  if (data && needed) std::memcpy(data, value.data.data(), needed);
  if (size) *size = needed;
  return ERROR_SUCCESS;
}

// Writes the whole hive the key belongs to, whether or not the key itself still exists.
long RegFlushKey(HKEY key) {
  if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
  RegistryState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return FlushLocked(s, key->hive) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

// The key need not exist yet, since the watch is matched by path. A null name watches every value
// of the key, while an empty one watches only the unnamed value. Returns 0 on failure, which is no
// valid id because numbering starts at 1.
uint32_t RegNotifyWindow(HKEY root, const char16_t* subKey, const char16_t* name, HWND window, uint32_t message) {
  if (!ValidHandle(root) || !window) return 0;
  std::vector<std::u16string_view> parts;
  if (!SplitPath(subKey ? subKey : u"", &parts)) return 0;
  RegistryState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  Notification n{s.nextNotification++, root->hive, JoinPath(root->path, parts), name == nullptr,
                 name ? std::u16string(name) : std::u16string(), window, message};
  s.notifications.push_back(n);
  return n.id;
}

// Uses the same test as CollectPosts, so true means that a change of this value would be posted to
// some window.
bool RegValueWatched(HKEY root, const char16_t* subKey, const char16_t* name) {
  if (!ValidHandle(root) || !name) return false;
  std::vector<std::u16string_view> parts;
  if (!SplitPath(subKey ? subKey : u"", &parts)) return false;
  RegistryState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  const std::u16string path = JoinPath(root->path, parts);
  return std::any_of(s.notifications.begin(), s.notifications.end(), [&](const Notification& n) {
    return n.hive == root->hive && EqualsNoCase(n.path, path) && (n.anyValue || EqualsNoCase(n.name, name));
  });
}

// A message collected just before this call may still arrive, because Deliver sends it after
// giving up the lock.
bool RegNotifyClose(uint32_t notification) {
  RegistryState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = std::find_if(s.notifications.begin(), s.notifications.end(),
                         [&](const Notification& n) { return n.id == notification; });
  if (it == s.notifications.end()) return false;
  s.notifications.erase(it);
  return true;
}

// Leaves *value untouched on failure, so callers can set a default first.
bool RegReadDword(HKEY root, const char16_t* subKey, const char16_t* name, uint32_t* value) {
  HKEY key;
  if (!value || RegOpenKeyEx(root, subKey, &key) != ERROR_SUCCESS) return false;
  uint8_t bytes[4] = {};
  uint32_t type = 0, size = sizeof bytes;
  long result = RegQueryValueEx(key, name, &type, bytes, &size);
  RegCloseKey(key);
  // Data longer than 4 bytes has already failed with ERROR_MORE_DATA. Shorter data is accepted
  // with the missing high bytes as 0: 2C 01 gives 300.
  if (result != ERROR_SUCCESS || type != REG_DWORD || size == 0) return false;
  uint32_t v = 0;
  for (uint32_t i = 0; i < size; ++i) v |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  *value = v;
  return true;
}

bool RegReadString(HKEY root, const char16_t* subKey, const char16_t* name, char16_t* out, uint32_t capacityChars) {
  if (!out || capacityChars == 0) return false;
  // Done first, so that every later failure leaves an empty string.
  out[0] = 0;
  HKEY key;
  if (RegOpenKeyEx(root, subKey, &key) != ERROR_SUCCESS) return false;
  // The query counts bytes and the caller characters of two bytes each.
  uint32_t type = 0, size = capacityChars * 2;
  long result = RegQueryValueEx(key, name, &type, reinterpret_cast<uint8_t*>(out), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ) {
    // A value of another type may already have been copied into out, so it is wiped here.
    out[0] = 0;
    return false;
  }
  // Terminate within the buffer even when the stored text carries no terminator.
  uint32_t units = size / 2;
  // A full buffer is fine only if its last character is the end. With room for 4, "abc" with its
  // end passes, while "abcd" without one is refused and not cut.
  if (units >= capacityChars && (units == 0 || out[units - 1] != 0)) {
    out[0] = 0;
    return false;
  }
  // Adds an end after what was read: "abc" stored without one, with room for 4, gets it at index
  // 3.
  if (units < capacityChars) out[units] = 0;
  return true;
}

}  // namespace plat
