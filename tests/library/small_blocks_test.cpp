// The slabs of small blocks: blocks never overlap whatever sizes are asked in
// whatever order, a freed block serves the next block of its size step only, and
// threads making and freeing blocks at once keep each other's contents.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "library/small_blocks.h"

namespace {

struct Made {
  uint8_t* block;
  size_t bytes;
  uint8_t fill;
};

void Fill(const Made& m) { std::memset(m.block, m.fill, m.bytes); }
bool Intact(const Made& m) {
  for (size_t i = 0; i < m.bytes; ++i)
    if (m.block[i] != m.fill) return false;
  return true;
}

}  // namespace

TEST(SmallBlocks, BlocksOfMixedSizesNeverOverlapAndFreedOnesServeTheirOwnSize) {
  SmallBlockSlabs slabs;
  std::vector<Made> made;
  uint32_t seed = 3;
  for (int i = 0; i < 6000; ++i) {  // several slabs of each step, and blocks too large for any
    seed = seed * 1103515245u + 12345u;
    const size_t bytes = 1 + (seed >> 12) % 600;
    Made m{static_cast<uint8_t*>(slabs.Make(bytes)), bytes, uint8_t(i * 37 + 1)};
    ASSERT_NE(m.block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(m.block) % 8, 0u) << bytes;
    Fill(m);
    made.push_back(m);
  }
  for (const Made& m : made) ASSERT_TRUE(Intact(m)) << "overwritten: a block of " << m.bytes;

  // 41 to 48 bytes share a step: a freed 44-byte block is the next 41-byte one,
  // not the next 52-byte one.
  void* freed = slabs.Make(44);
  slabs.Free(freed, 44);
  void* other = slabs.Make(52);
  EXPECT_NE(other, freed);
  EXPECT_EQ(slabs.Make(41), freed);
  slabs.Free(other, 52);

  for (size_t i = 0; i < made.size(); i += 2) slabs.Free(made[i].block, made[i].bytes);
  for (size_t i = 0; i < made.size(); i += 2) {
    made[i].block = static_cast<uint8_t*>(slabs.Make(made[i].bytes));
    made[i].fill = uint8_t(made[i].fill + 101);
    Fill(made[i]);
  }
  for (const Made& m : made) EXPECT_TRUE(Intact(m)) << "a reused block overlaps: " << m.bytes;
  for (const Made& m : made) slabs.Free(m.block, m.bytes);
}

TEST(SmallBlocks, ThreadsMakingAndFreeingAtOnceKeepTheirBlocks) {
  SmallBlockSlabs slabs;
  std::vector<std::thread> threads;
  std::vector<int> broken(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&slabs, &broken, t] {
      std::vector<Made> mine;
      for (int i = 0; i < 20000; ++i) {
        const size_t bytes = 8 + size_t((i * 7 + t) % 64);
        Made m{static_cast<uint8_t*>(slabs.Make(bytes)), bytes, uint8_t(t * 50 + i % 50)};
        Fill(m);
        mine.push_back(m);
        if (i % 3 == 2) {  // free an older one now and then
          const Made old = mine[mine.size() / 2];
          if (!Intact(old)) ++broken[size_t(t)];
          slabs.Free(old.block, old.bytes);
          mine.erase(mine.begin() + std::ptrdiff_t(mine.size() / 2));
        }
      }
      for (const Made& m : mine) {
        if (!Intact(m)) ++broken[size_t(t)];
        slabs.Free(m.block, m.bytes);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(broken, std::vector<int>(4, 0));
}
