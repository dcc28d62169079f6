#include "library/path_list.h"

#include "library/small_blocks.h"

void* PathNode::operator new(size_t bytes) { return MakeSmallBlock(bytes); }
void PathNode::operator delete(void* node, size_t bytes) { FreeSmallBlock(node, bytes); }

PathList::~PathList() { EmptyPathList(*this); }

void AppendPath(PathList& list, SharedPath path) {
  PathNode* node = new PathNode{std::move(path), list.tail, nullptr};
  if (list.tail) list.tail->next = node;
  else list.head = node;
  list.tail = node;
  ++list.count;
}

void InsertPathFront(PathList& list, SharedPath path) {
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

const SharedPath* PathAt(const PathList& list, int index) {
  if (index < 0) return nullptr;
  PathNode* node = list.head;
  for (int i = 0; node && i < index; ++i) node = node->next;
  return node ? &node->path : nullptr;
}

namespace {

inline unsigned FoldLower(unsigned c) { return (c >= u'A' && c <= u'Z') ? c + 0x20 : c; }

// Over code units stored as char16_t or as bytes (paths of units below 256).
template <typename A, typename B>
bool Less(const A* a, size_t na, const B* b, size_t nb) {
  const size_t n = na < nb ? na : nb;
  for (size_t i = 0; i < n; ++i) {
    const unsigned ua = a[i], ub = b[i];
    if (ua == ub) continue;  // equal code units fold alike
    unsigned ca = FoldLower(ua), cb = FoldLower(ub);
    if (ca != cb) return ca < cb;
  }
  return na < nb;
}

// a sorts before b: the paths of one folder by their names alone (the folder and
// the separator are the same), whole paths as they are, others put together.
bool PathLess(const SharedPath& a, const SharedPath& b) {
  if (a.SameFolder(b) || (!a.KeptApart() && !b.KeptApart())) {
    return a.VisitTail([&](const auto* x, size_t nx) {
      return b.VisitTail([&](const auto* y, size_t ny) { return Less(x, nx, y, ny); });
    });
  }
  thread_local std::u16string x, y;  // reused: no allocation per comparison
  x.clear();
  y.clear();
  a.ForEachPiece([](const auto* units, size_t n) { x.append(units, units + n); });
  b.ForEachPiece([](const auto* units, size_t n) { y.append(units, units + n); });
  return Less(x.data(), x.size(), y.data(), y.size());
}

// Merges two sorted runs (linked through next and ended by null), taking from the
// left run, whose elements came first, on ties. The run that gave a node asks for
// the node after its new head, so that it is in the cache when its turn comes
// (the runs' nodes lie anywhere in memory).
PathNode* Merge(PathNode* left, PathNode* right) {
  PathNode* merged = nullptr;
  PathNode** link = &merged;
  while (left && right) {
    PathNode*& taken = PathLess(right->path, left->path) ? right : left;
    *link = taken;
    link = &taken->next;
    taken = taken->next;
    if (taken && taken->next) __builtin_prefetch(taken->next);
  }
  *link = left ? left : right;
  return merged;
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

bool CompareNames(const SharedPath& a, const SharedPath& b) { return PathLess(a, b); }

void SortPathList(PathList& list) {
  if (list.count < 2) return;
  // Bottom-up merge sort that takes the nodes one by one: run[k] holds a sorted run of
  // 2^k nodes, all of which came before the nodes of every lower run, so every merge
  // puts the earlier run on the left and equal names keep their order. No run is
  // walked except by its merges.
  PathNode* run[64] = {};
  int used = 0;
  for (PathNode* node = list.head; node;) {
    PathNode* carry = node;
    node = node->next;
    carry->next = nullptr;
    int k = 0;
    for (; run[k]; ++k) {
      carry = Merge(run[k], carry);
      run[k] = nullptr;
    }
    run[k] = carry;
    if (k >= used) used = k + 1;
  }
  PathNode* items = nullptr;
  for (int k = 0; k < used; ++k)
    if (run[k]) items = items ? Merge(run[k], items) : run[k];
  // Relink prev pointers and the tail.
  PathNode* prev = nullptr;
  list.head = items;
  for (PathNode* node = items; node; node = node->next) {
    node->prev = prev;
    prev = node;
  }
  list.tail = prev;
}

void MovePathList(PathList& list, PathList& from) {
  if (!from.head) return;
  from.head->prev = list.tail;
  if (list.tail) list.tail->next = from.head;
  else list.head = from.head;
  list.tail = from.tail;
  list.count += from.count;
  from.head = from.tail = nullptr;
  from.count = 0;
}
