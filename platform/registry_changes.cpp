// The changes a process made to a hive since it last wrote it, kept so that they
// can be made again to the newer tree of a hive another process wrote meanwhile.
#include <algorithm>

#include "platform/registry_internal.h"
#include "platform/text.h"

namespace plat::detail {

namespace {

// path is key or lies below it (names compared without regard to case).
bool AtOrBelow(std::u16string_view path, std::u16string_view key) {
  // Checking the length first keeps a key longer than path from matching; the substr then compares
  // just the leading part.
  if (path.size() < key.size() || !EqualsNoCase(path.substr(0, key.size()), key)) return false;
  // The character after the prefix must be a backslash, so "Soft" does not count as lying above
  // "Software". An empty key is the root, and every path lies below it.
  return path.size() == key.size() || key.empty() || path[key.size()] == u'\\';
}

// The parts are views into path, so the string behind it must outlive them. Empty parts are
// dropped: "a\\b" written with two backslashes still gives "a" and "b", and an empty path gives
// none.
std::vector<std::u16string_view> Components(std::u16string_view path) {
  std::vector<std::u16string_view> parts;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t end = path.find(u'\\', pos);
    if (end == std::u16string_view::npos) end = path.size();
    if (end > pos) parts.push_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  return parts;
}

// An empty path gives root itself. With create set, keys already added stay in the tree even when
// a later part is refused and null comes back.
RegNode* Walk(RegNode* root, std::u16string_view path, bool create) {
  RegNode* node = root;
  size_t depth = 0;
  for (std::u16string_view part : Components(path)) {
    if (!ValidKeyName(part) || ++depth > kMaxKeyDepth) return nullptr;
    RegNode* child = FindChild(node, part);
    if (!child && !create) return nullptr;
    node = child ? child : AddChild(node, part);
  }
  return node;
}

}  // namespace

// The list is replayed from front to back, so what is dropped here must not alter the final tree.
void RecordChange(std::vector<RegChange>* changes, RegChange change) {
  auto overridden = [&](const RegChange& earlier) {
    switch (change.kind) {
      case RegChange::kSetValue:
      case RegChange::kDeleteValue:
        return (earlier.kind == RegChange::kSetValue || earlier.kind == RegChange::kDeleteValue) &&
               EqualsNoCase(earlier.path, change.path) && EqualsNoCase(earlier.name, change.name);
      case RegChange::kDeleteKey:
        // Everything at or below the key goes with it; the keys above stay.
        return AtOrBelow(earlier.path, change.path);
      // An earlier kDeleteKey of this path stays: deleting and then creating leaves an empty key,
      // and without the delete the other process's values would survive.
      case RegChange::kCreateKey:
        return earlier.kind == RegChange::kCreateKey && EqualsNoCase(earlier.path, change.path);
    }
    return false;
  };
  // Erasing before the push keeps the new change from matching itself; remove_if leaves the others
  // in order.
  changes->erase(std::remove_if(changes->begin(), changes->end(), overridden), changes->end());
  changes->push_back(std::move(change));
}

void ApplyChange(RegNode* root, const RegChange& change) {
  switch (change.kind) {
    case RegChange::kCreateKey:
      Walk(root, change.path, true);
      return;
    case RegChange::kSetValue: {
      // The key is created even if the value name is then refused.
      RegNode* node = Walk(root, change.path, true);
      if (!node || !ValidValueName(change.name)) return;
      RegValue* value = FindValue(node, change.name);
      if (!value) {
        node->values.push_back(RegValue{change.name, change.type, change.data});
      } else {
        value->type = change.type;
        value->data = change.data;
      }
      return;
    }
    case RegChange::kDeleteValue: {
      RegNode* node = Walk(root, change.path, false);
      if (!node) return;
      auto& values = node->values;
      values.erase(std::remove_if(values.begin(), values.end(),
                                  [&](const RegValue& v) { return EqualsNoCase(v.name, change.name); }),
                   values.end());
      return;
    }
    case RegChange::kDeleteKey: {
      const std::vector<std::u16string_view> parts = Components(change.path);
      // No parts means the root, which is not deleted.
      if (parts.empty()) return;
      const size_t last = change.path.rfind(u'\\');
      // For "Software\Vantrel" last is 8, so the parent is "Software" and the child to erase is
      // "Vantrel". The parent is looked up without create, so a missing one ends the work.
      RegNode* parent = last == std::u16string::npos ? root : Walk(root, std::u16string_view(change.path).substr(0, last), false);
      if (!parent) return;
      auto& children = parent->children;
      children.erase(std::remove_if(children.begin(), children.end(),
                                    [&](const auto& c) { return EqualsNoCase(c->name, parts.back()); }),
                     children.end());
      return;
    }
  }
}

}  // namespace plat::detail
