// Ordered, doubly linked lists of owned path strings, and the name ordering the
// lists are sorted by.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// A path stored once and shared by every list that holds it (the scan's list,
// the browse list, the play queue): copies share the one string, which never
// changes after it is made.
class SharedPath {
 public:
  SharedPath() = default;
  SharedPath(std::u16string path) : text_(std::make_shared<const std::u16string>(std::move(path))) {}
  const std::u16string& str() const { return text_ ? *text_ : Empty(); }
  operator const std::u16string&() const { return str(); }
  operator std::u16string_view() const { return str(); }
  const char16_t* c_str() const { return str().c_str(); }
  const char16_t* data() const { return str().data(); }
  size_t size() const { return str().size(); }
  bool empty() const { return str().empty(); }
  friend bool operator==(const SharedPath& a, const std::u16string& b) { return a.str() == b; }

 private:
  static const std::u16string& Empty();
  std::shared_ptr<const std::u16string> text_;
};

struct PathNode {
  SharedPath path;
  PathNode* prev = nullptr;
  PathNode* next = nullptr;
};

struct PathList {
  PathNode* head = nullptr;
  PathNode* tail = nullptr;
  int count = 0;

  PathList() = default;
  PathList(const PathList&) = delete;
  PathList& operator=(const PathList&) = delete;
  ~PathList();
};

void AppendPath(PathList& list, std::u16string path);
void InsertPathFront(PathList& list, std::u16string path);
void EmptyPathList(PathList& list);
// The path at a position (walked from the head), or null.
const std::u16string* PathAt(const PathList& list, int index);

// True when a sorts before b: code units folded with the C library's lower-case
// mapping (A-Z only), compared as unsigned 16-bit numbers; a prefix sorts first.
bool CompareNames(const char16_t* a, const char16_t* b);
bool CompareNames(const std::u16string& a, const std::u16string& b);
// Stable merge sort with CompareNames as the strict less-than.
void SortPathList(PathList& list);
// Appends every node of from, in order, at the end of list; from is left empty.
void MovePathList(PathList& list, PathList& from);
