#include "library/path_list.h"

PathList::~PathList() { EmptyPathList(*this); }

void AppendPath(PathList& list, std::u16string path) {
  PathNode* node = new PathNode{std::move(path), list.tail, nullptr};
  if (list.tail) list.tail->next = node;
  else list.head = node;
  list.tail = node;
  ++list.count;
}

void InsertPathFront(PathList& list, std::u16string path) {
  PathNode* node = new PathNode{std::move(path), nullptr, list.head};
  if (list.head) list.head->prev = node;
  else list.tail = node;
  list.head = node;
  ++list.count;
}

void EmptyPathList(PathList& list) {
  PathNode* node = list.head;
  while (node) {
    PathNode* next = node->next;
    delete node;
    node = next;
  }
  list.head = list.tail = nullptr;
  list.count = 0;
}

const std::u16string* PathAt(const PathList& list, int index) {
  if (index < 0) return nullptr;
  PathNode* node = list.head;
  for (int i = 0; node && i < index; ++i) node = node->next;
  return node ? &node->path : nullptr;
}

namespace {

inline unsigned FoldLower(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? unsigned(c) + 0x20 : unsigned(c);
}

bool Less(const char16_t* a, size_t na, const char16_t* b, size_t nb) {
  size_t n = na < nb ? na : nb;
  for (size_t i = 0; i < n; ++i) {
    unsigned ca = FoldLower(a[i]), cb = FoldLower(b[i]);
    if (ca != cb) return ca < cb;
  }
  return na < nb;
}

// Merges two sorted runs (linked through next), taking from the left run on ties.
PathNode* Merge(PathNode* left, PathNode* right) {
  PathNode head;
  PathNode* tail = &head;
  while (left && right) {
    if (Less(right->path.data(), right->path.size(), left->path.data(), left->path.size())) {
      tail->next = right;
      right = right->next;
    } else {
      tail->next = left;
      left = left->next;
    }
    tail = tail->next;
  }
  tail->next = left ? left : right;
  return head.next;
}

}  // namespace

bool CompareNames(const char16_t* a, const char16_t* b) {
  size_t na = 0, nb = 0;
  while (a[na]) ++na;
  while (b[nb]) ++nb;
  return Less(a, na, b, nb);
}

bool CompareNames(const std::u16string& a, const std::u16string& b) {
  return Less(a.data(), a.size(), b.data(), b.size());
}

void SortPathList(PathList& list) {
  if (list.count < 2) return;
  // Bottom-up merge sort over runs of doubling width.
  PathNode* items = list.head;
  for (size_t width = 1;; width *= 2) {
    PathNode* result = nullptr;
    PathNode** resultTail = &result;
    PathNode* rest = items;
    size_t merges = 0;
    while (rest) {
      ++merges;
      PathNode* left = rest;
      PathNode* cut = left;
      for (size_t i = 1; i < width && cut->next; ++i) cut = cut->next;
      PathNode* right = cut->next;
      cut->next = nullptr;
      rest = nullptr;
      if (right) {
        PathNode* end = right;
        for (size_t i = 1; i < width && end->next; ++i) end = end->next;
        rest = end->next;
        end->next = nullptr;
      }
      *resultTail = Merge(left, right);
      while (*resultTail) resultTail = &(*resultTail)->next;
    }
    items = result;
    if (merges <= 1) break;
  }
  // Relink prev pointers and the tail.
  PathNode* prev = nullptr;
  list.head = items;
  for (PathNode* node = items; node; node = node->next) {
    node->prev = prev;
    prev = node;
  }
  list.tail = prev;
}
