// Small blocks of the path lists (path texts, folder-list nodes), made from slabs in
// steps of 8 bytes: a block costs its size rounded up to 8, where a heap block
// costs a header and a rounding to 16 (a 44-byte path text costs 48, not 64). A
// freed block goes back to the free list of its size and serves the next block of
// that size; slabs are kept until their owner goes (the process-wide one: the
// process ends). Any thread may make and free blocks (one lock). In builds with
// AddressSanitizer the process-wide blocks are heap blocks of their own, so that
// a block used after it was freed, or never freed, is found.
#pragma once
#include <cstddef>
#include <mutex>
#include <vector>

class SmallBlockSlabs {
 public:
  static constexpr size_t kStep = 8;
  static constexpr size_t kLargest = 512;          // larger blocks are heap blocks
  static constexpr size_t kSlabBytes = 16 * 1024;  // a slab serves one size step

  SmallBlockSlabs() = default;
  SmallBlockSlabs(const SmallBlockSlabs&) = delete;
  SmallBlockSlabs& operator=(const SmallBlockSlabs&) = delete;
  ~SmallBlockSlabs();

  // A block of at least bytes (bytes > 0), aligned to 8.
  void* Make(size_t bytes);
  // Gives back a block made with the same bytes.
  void Free(void* block, size_t bytes);

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  struct SizeStep {
    FreeBlock* freed = nullptr;
    char* slab = nullptr;  // the unused end of the current slab
    size_t left = 0;
  };
  std::mutex lock_;
  SizeStep steps_[kLargest / kStep + 1];
  std::vector<char*> slabs_;
};

// The process-wide slabs.
void* MakeSmallBlock(size_t bytes);
void FreeSmallBlock(void* block, size_t bytes);
