// The blocks of shared paths: made once, counted, freed with their last copy.
#include "library/shared_path.h"

#include <new>

#include "library/small_blocks.h"
#include "platform/text.h"

namespace {

// The 16 is the Text header. Five narrow units take 21 bytes, five wide ones 26; Make and Release
// must reach the same figure for a block.
size_t BlockBytes(size_t units, bool narrow) { return 16 + units * (narrow ? 1 : sizeof(char16_t)); }

}  // namespace

// Units of the full path, counted up the folder chain: "\Music" with "a.mp3" is 6 + 1 + 5 = 12,
// while the root adds no separator and gives 1 + 5 = 6.
size_t SharedPath::Text::Whole() const {
  if (!folder) return size;
  const size_t f = folder->Whole();
  return f + (f != 1 ? 1 : 0) + size;
}

// The new block starts with a count of one, which belongs to the caller, and takes its own
// reference on folder.
SharedPath::Text* SharedPath::Make(const Text* folder, std::u16string_view units) {
  bool narrow = true;
  // A single unit of 0x100 or more makes the whole text wide.
  for (char16_t c : units) narrow = narrow && c < 0x100;
  static_assert(sizeof(Text) == 16);
  void* block = MakeSmallBlock(BlockBytes(units.size(), narrow));
  Text* text = new (block) Text{{1}, static_cast<uint32_t>(units.size()) & 0x7FFFFFFFu, narrow ? 1u : 0u, folder};
  if (narrow) {
    uint8_t* out = reinterpret_cast<uint8_t*>(text + 1);
    for (size_t i = 0; i < units.size(); ++i) out[i] = static_cast<uint8_t>(units[i]);
  } else {
    units.copy(reinterpret_cast<char16_t*>(text + 1), units.size());
  }
  // Relaxed order is enough: the caller's reference already keeps the folder alive.
  if (folder) folder->refs.fetch_add(1, std::memory_order_relaxed);
  return text;
}

// Freeing a block also gives up its reference on the folder, so the loop climbs the chain until a
// block still has other holders or no folder is left.
void SharedPath::Release(const Text* text) {
  while (text && text->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // Folder and size are read first, since they lie in the block being freed.
    const Text* folder = text->folder;
    const size_t bytes = BlockBytes(text->size, text->narrow != 0);
    text->~Text();
    FreeSmallBlock(const_cast<Text*>(text), bytes);
    text = folder;
  }
}

// An empty path has no block; a null text_ stands for it.
SharedPath::SharedPath(std::u16string_view path) : text_(path.empty() ? nullptr : Make(nullptr, path)) {}

SharedPath::SharedPath(const SharedPath& folder, std::u16string_view name) {
  if (folder.text_) {
    text_ = Make(folder.text_, name);
    return;
  }
  std::u16string whole = u"\\";  // as a join to an empty folder
  whole += name;
  text_ = Make(nullptr, whole);
}

SharedPath::SharedPath(const SharedPath& other) : text_(other.text_) {
  if (text_) text_->refs.fetch_add(1, std::memory_order_relaxed);
}

SharedPath& SharedPath::operator=(const SharedPath& other) {
  // Counted before the old block is released, so assigning a path to itself cannot free its text.
  if (other.text_) other.text_->refs.fetch_add(1, std::memory_order_relaxed);
  Release(text_);
  text_ = other.text_;
  return *this;
}

SharedPath& SharedPath::operator=(SharedPath&& other) noexcept {
  if (this != &other) {
    Release(text_);
    text_ = other.text_;
    other.text_ = nullptr;
  }
  return *this;
}

SharedPath::~SharedPath() { Release(text_); }

std::u16string SharedPath::str() const {
  std::u16string whole;
  whole.reserve(size());
  ForEachPiece([&](const auto* units, size_t n) { whole.append(units, units + n); });
  return whole;
}

size_t SharedPath::size() const { return text_ ? text_->Whole() : 0; }

std::u16string SharedPath::TailText() const {
  return VisitTail([](const auto* units, size_t n) { return n ? std::u16string(units, units + n) : std::u16string(); });
}

bool SharedPath::KeptApart() const { return text_ && text_->folder; }

bool SharedPath::SameFolder(const SharedPath& other) const {
  // Compares block addresses, not text: two separately made blocks of the same folder give false.
  return KeptApart() && other.KeptApart() && text_->folder == other.text_->folder;
}

namespace {

// Compares the pieces of a path with a text, unit by unit through same.
template <typename Same>
bool Matches(const SharedPath& path, std::u16string_view text, Same same) {
  // Equal lengths keep text[at + i] in range below.
  if (path.size() != text.size()) return false;
  size_t at = 0;
  bool equal = true;
  path.ForEachPiece([&](const auto* units, size_t n) {
    // The walk cannot be stopped early, so after a mismatch the remaining pieces are passed over
    // without comparing.
    for (size_t i = 0; equal && i < n; ++i) equal = same(char16_t(units[i]), text[at + i]);
    at += n;
  });
  return equal;
}

}  // namespace

bool SharedPath::Equals(std::u16string_view path) const {
  return Matches(*this, path, [](char16_t a, char16_t b) { return a == b; });
}

bool SharedPath::EqualsNoCase(std::u16string_view path) const {
  return Matches(*this, path, [](char16_t a, char16_t b) { return plat::FoldCase(a) == plat::FoldCase(b); });
}

namespace {

// FNV-1a over the folded code units.
struct FoldedHash {
  uint64_t h = 1469598103934665603ull;
  void Add(char16_t c) {
    const char16_t f = plat::FoldCase(c);
    // Both bytes of the unit go in, low then high, so units differing only in the high byte still
    // feed different input.
    h = (h ^ (f & 0xFF)) * 1099511628211ull;
    h = (h ^ (f >> 8)) * 1099511628211ull;
  }
};

}  // namespace

// Hashes units in path order, so neither the split into folder and name nor the storage width
// matters, and the result equals the text overload's, as lookups by plain text require.
size_t FoldedPathHash::operator()(const SharedPath& path) const {
  FoldedHash hash;
  path.ForEachPiece([&](const auto* units, size_t n) {
    for (size_t i = 0; i < n; ++i) hash.Add(char16_t(units[i]));
  });
  return static_cast<size_t>(hash.h);
}

size_t FoldedPathHash::operator()(std::u16string_view path) const {
  FoldedHash hash;
  for (char16_t c : path) hash.Add(c);
  return static_cast<size_t>(hash.h);
}
