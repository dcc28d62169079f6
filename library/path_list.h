// Ordered, doubly linked lists of owned path strings, and the name ordering the
// lists are sorted by.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "library/shared_path.h"

struct PathNode {
  SharedPath path;
  PathNode* prev = nullptr;
  PathNode* next = nullptr;
  // Made as small blocks (24 bytes, not a 32-byte heap block).
  static void* operator new(size_t bytes);
  static void operator delete(void* node, size_t bytes);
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

void AppendPath(PathList& list, SharedPath path);
void InsertPathFront(PathList& list, SharedPath path);
void EmptyPathList(PathList& list);
// The path at a position (walked from the head), or null.
const SharedPath* PathAt(const PathList& list, int index);

// True when a sorts before b: code units folded with the C library's lower-case
// mapping (A-Z only), compared as unsigned 16-bit numbers; a prefix sorts first.
bool CompareNames(const char16_t* a, const char16_t* b);
bool CompareNames(const std::u16string& a, const std::u16string& b);
bool CompareNames(const SharedPath& a, const SharedPath& b);
// Stable merge sort with CompareNames as the strict less-than.
void SortPathList(PathList& list);
// Appends every node of from, in order, at the end of list; from is left empty.
void MovePathList(PathList& list, PathList& from);
