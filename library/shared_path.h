// A path stored once and shared by every list that holds it (the scan's list, the
// browse list, the play queue, the album table): copies share one block, which
// never changes after it is made. A track's path is kept as its folder (one block
// shared by all the folder's tracks) and its name, so a folder's text is stored
// once however many tracks it holds; any other path is stored whole. A text whose
// code units are all below 256 (most paths) is stored one byte a unit. Blocks are
// counted atomically, so copies may live on other threads.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class SharedPath {
 public:
  SharedPath() = default;
  // The path stored whole.
  SharedPath(std::u16string_view path);
  SharedPath(const std::u16string& path) : SharedPath(std::u16string_view(path)) {}
  SharedPath(const char16_t* path) : SharedPath(std::u16string_view(path)) {}
  // folder + "\" + name (the root "\" adds no separator), the folder shared.
  SharedPath(const SharedPath& folder, std::u16string_view name);
  SharedPath(const SharedPath& other);
  SharedPath(SharedPath&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
  SharedPath& operator=(const SharedPath& other);
  SharedPath& operator=(SharedPath&& other) noexcept;
  ~SharedPath();

  // The whole path, put together.
  std::u16string str() const;
  operator std::u16string() const { return str(); }
  size_t size() const;
  bool empty() const { return size() == 0; }
  // The stored text after the folder: the name when the folder is kept apart,
  // else the whole path.
  std::u16string TailText() const;
  // Calls visit(units, count) with the stored text after the folder (units are
  // const uint8_t* or const char16_t*) and returns what it returns.
  template <typename Visit>
  auto VisitTail(Visit&& visit) const;
  // True when the folder is kept apart (the tail is then the name alone).
  bool KeptApart() const;
  // True when both are paths of one folder kept apart (their names alone then
  // decide their order).
  bool SameFolder(const SharedPath& other) const;

  bool Equals(std::u16string_view path) const;
  // As plat::EqualsNoCase: the same length and the same code units after FoldCase.
  bool EqualsNoCase(std::u16string_view path) const;
  friend bool operator==(const SharedPath& a, std::u16string_view b) { return a.Equals(b); }
  friend bool operator==(const SharedPath& a, const std::u16string& b) { return a.Equals(b); }
  friend bool operator==(const SharedPath& a, const char16_t* b) { return a.Equals(b); }

  // Calls piece(units, count) for each stretch of the whole path, in order (units
  // are const uint8_t* or const char16_t*).
  template <typename Piece>
  void ForEachPiece(Piece&& piece) const;

 private:
  struct Text;
  template <typename Piece>
  static void Walk(const Text* text, Piece& piece);
  static Text* Make(const Text* folder, std::u16string_view units);
  static void Release(const Text* text);
  Text* text_ = nullptr;
};

// Hash and equality of paths with their letter case folded (as EqualsNoCase), so
// that a map keyed by shared paths answers a question asked with any text.
struct FoldedPathHash {
  using is_transparent = void;
  size_t operator()(const SharedPath& path) const;
  size_t operator()(std::u16string_view path) const;
};
struct FoldedPathEqual {
  using is_transparent = void;
  bool operator()(const SharedPath& a, const SharedPath& b) const { return a.EqualsNoCase(b.str()); }
  bool operator()(const SharedPath& a, std::u16string_view b) const { return a.EqualsNoCase(b); }
  bool operator()(std::u16string_view a, const SharedPath& b) const { return b.EqualsNoCase(a); }
};

// A block: its reference count, its own text's length and whether it is stored a
// byte a unit, the folder it continues (null: the text is the whole path), then
// the text.
struct SharedPath::Text {
  mutable std::atomic<uint32_t> refs;
  uint32_t size : 31;
  uint32_t narrow : 1;
  const Text* folder;
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this + 1); }
  const char16_t* Wide() const { return reinterpret_cast<const char16_t*>(this + 1); }
  size_t Whole() const;
};

template <typename Visit>
auto SharedPath::VisitTail(Visit&& visit) const {
  if (!text_) return visit(static_cast<const uint8_t*>(nullptr), size_t{0});
  if (text_->narrow) return visit(text_->Bytes(), static_cast<size_t>(text_->size));
  return visit(text_->Wide(), static_cast<size_t>(text_->size));
}

template <typename Piece>
void SharedPath::Walk(const Text* text, Piece& piece) {
  if (text->folder) {
    Walk(text->folder, piece);
    if (text->folder->Whole() != 1) piece(u"\\", size_t{1});
  }
  if (text->narrow) piece(text->Bytes(), static_cast<size_t>(text->size));
  else piece(text->Wide(), static_cast<size_t>(text->size));
}

template <typename Piece>
void SharedPath::ForEachPiece(Piece&& piece) const {
  if (text_) Walk(text_, piece);
}
