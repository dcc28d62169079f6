// The slabs of small blocks: one free list and one partly used slab per size step.
#include "library/small_blocks.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_HEAP_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_HEAP_BLOCKS 1
#endif
#endif

namespace {

// Adds kStep - 1 before the integer division, so a partial step counts as a whole one: 13 gives 20
// / 8 * 8 = 16, and 16 stays 16.
size_t Rounded(size_t bytes) {
  return (bytes + SmallBlockSlabs::kStep - 1) / SmallBlockSlabs::kStep * SmallBlockSlabs::kStep;
}

}  // namespace

SmallBlockSlabs::~SmallBlockSlabs() {
  // Blocks still in use die with their slab; those above kLargest are in no slab and must be freed
  // one by one.
  for (char* slab : slabs_) ::operator delete(slab);
}

void* SmallBlockSlabs::Make(size_t bytes) {
  const size_t rounded = Rounded(bytes);
  if (rounded > kLargest) return ::operator new(bytes);
  std::lock_guard<std::mutex> hold(lock_);
  SizeStep& step = steps_[rounded / kStep];
  if (FreeBlock* block = step.freed) {
    step.freed = block->next;
    return block;
  }
  // The tail too short for one more block is given up: 48-byte blocks fill a slab 341 times and
  // leave 16 bytes.
  if (step.left < rounded) {
    step.slab = static_cast<char*>(::operator new(kSlabBytes));
    slabs_.push_back(step.slab);
    step.left = kSlabBytes;
  }
  void* block = step.slab;
  step.slab += rounded;
  step.left -= rounded;
  return block;
}

void SmallBlockSlabs::Free(void* block, size_t bytes) {
  if (!block) return;
  const size_t rounded = Rounded(bytes);
  if (rounded > kLargest) {
    ::operator delete(block);
    return;
  }
  std::lock_guard<std::mutex> hold(lock_);
  SizeStep& step = steps_[rounded / kStep];
  // The link is written into the freed block itself, over its old content, so the list needs no
  // memory of its own.
  step.freed = new (block) FreeBlock{step.freed};
}

#ifdef ORVANE_HEAP_BLOCKS
void* MakeSmallBlock(size_t bytes) { return ::operator new(bytes); }
void FreeSmallBlock(void* block, size_t) { ::operator delete(block); }
#else
namespace {
SmallBlockSlabs& ProcessSlabs() {
  static SmallBlockSlabs* slabs = new SmallBlockSlabs;  // outlives the lists freed at exit
  return *slabs;
}
}  // namespace
void* MakeSmallBlock(size_t bytes) { return ProcessSlabs().Make(bytes); }
void FreeSmallBlock(void* block, size_t bytes) { ProcessSlabs().Free(block, bytes); }
#endif
