// The nodes of one list, made in blocks the list owns: no allocation of its own
// per node (a 32-byte node costs 32 bytes, not the 48 of a heap block), and all of
// them freed at once when the list is emptied. A node is never freed alone.
#pragma once
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <typename Node>
class NodeBlocks {
 public:
  // A node in the next free place (valid until Clear).
  Node* Make(Node node) {
    if (blocks_.empty() || used_ == BlockSize(blocks_.size() - 1)) {
      blocks_.push_back(std::make_unique<Node[]>(BlockSize(blocks_.size())));
      used_ = 0;
    }
    Node* place = &blocks_.back()[used_++];
    *place = std::move(node);
    return place;
  }
  // Destroys every node made and frees the blocks.
  void Clear() {
    blocks_.clear();
    used_ = 0;
  }

 private:
  // 16 nodes in the first block, twice as many in each next one up to 4096: a short
  // list stays small, a long one wastes at most one block's unused end.
  static size_t BlockSize(size_t block) { return block < 8 ? size_t{16} << block : size_t{4096}; }
  std::vector<std::unique_ptr<Node[]>> blocks_;
  size_t used_ = 0;
};
