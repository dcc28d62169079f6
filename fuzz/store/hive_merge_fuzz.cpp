// The merge of a flush: this process's changes made again to the tree of a hive
// file another process wrote. Input: that file's text, a NUL byte, then a hive
// text standing for the changes (every key is created, every value set; a key or
// value whose name starts with '-' is deleted instead). The changes must all hold
// afterwards, and the tree must write a text that loads to the same text, of
// exactly the size the registry counts for the hive size limit.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/registry_internal.h"

namespace {

using plat::detail::RegChange;
using plat::detail::RegNode;

void Collect(const RegNode& node, const std::u16string& path, std::vector<RegChange>* changes) {
  for (const auto& value : node.values) {
    RegChange change;
    change.path = path;
    const bool remove = !value.name.empty() && value.name[0] == u'-';
    change.kind = remove ? RegChange::kDeleteValue : RegChange::kSetValue;
    change.name = remove ? value.name.substr(1) : value.name;
    change.type = value.type;
    change.data = value.data;
    plat::detail::RecordChange(changes, std::move(change));
  }
  for (const auto& child : node.children) {
    const bool remove = child->name.size() > 1 && child->name[0] == u'-';
    const std::u16string name = remove ? child->name.substr(1) : child->name;
    const std::u16string childPath = path.empty() ? name : path + u"\\" + name;
    RegChange change;
    change.kind = remove ? RegChange::kDeleteKey : RegChange::kCreateKey;
    change.path = childPath;
    plat::detail::RecordChange(changes, std::move(change));
    if (!remove) Collect(*child, childPath, changes);
  }
}

RegNode* Find(RegNode* root, std::u16string_view path) {
  RegNode* node = root;
  while (node && !path.empty()) {
    const size_t slash = path.find(u'\\');
    node = plat::detail::FindChild(node, path.substr(0, slash));
    path = slash == std::u16string_view::npos ? std::u16string_view() : path.substr(slash + 1);
  }
  return node;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* text = reinterpret_cast<const char*>(data);
  const void* nul = std::memchr(text, 0, size);
  if (!nul) return 0;
  const size_t split = static_cast<const char*>(nul) - text;
  const int hive = plat::detail::kHiveCurrentUser;
  RegNode fresh;
  if (!plat::detail::ParseHive(std::string_view(text, split), hive, &fresh)) fresh = RegNode{};
  RegNode wanted;
  if (!plat::detail::ParseHive(std::string_view(text + split + 1, size - split - 1), hive, &wanted)) return 0;
  std::vector<RegChange> changes;
  Collect(wanted, u"", &changes);
  for (const RegChange& change : changes) plat::detail::ApplyChange(&fresh, change);

  for (const RegChange& change : changes) {
    if (change.kind != RegChange::kSetValue) continue;
    RegNode* node = Find(&fresh, change.path);
    const plat::detail::RegValue* value = node ? plat::detail::FindValue(node, change.name) : nullptr;
    if (!value || value->type != change.type || value->data != change.data) std::abort();
  }
  const std::string written = plat::detail::WriteHive(fresh, hive);
  if (plat::detail::NodeTextSize(fresh, hive, u"") + std::strlen("REGEDIT4\n\n") != written.size()) std::abort();
  RegNode again;
  if (!plat::detail::ParseHive(written, hive, &again) || plat::detail::WriteHive(again, hive) != written) std::abort();
  return 0;
}
