// The prints a reader keeps of the blocks it read, against a model: after a
// change, the blocks named are exactly those it read whose bytes differ now,
// and those the file did not have; blocks never read are not named, however
// far into the file the first read was.
#include "storage/index/block_prints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "win/kernel.h"

namespace block_prints {

constexpr int kBlock = 512;

std::vector<BYTE> randomBytes(std::mt19937& rng, size_t length) {
  std::vector<BYTE> out(length);
  for (BYTE& b : out) b = static_cast<BYTE>(rng());
  return out;
}

TEST(BlockPrints, AChangeNamesTheBlocksReadThatDifferAndTheNewOnes) {
  struct Case {
    const char* what;
    std::vector<WORD> reads;  // in the order read
    size_t grownBy;           // blocks the file gains
  };
  const Case cases[] = {
      {"the last block first, then low ones", {2999, 5, 1, 1500}, 0},
      {"low blocks first, then past the half", {1, 2, 3, 2000, 2998}, 0},
      {"a block read twice", {7, 2500, 7}, 0},
      {"the file grows", {10, 2999}, 40},
      {"nothing read", {}, 3},
  };
  const testing_support::TempDir dir;
  std::mt19937 rng(17);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t blocks = 3000;
    std::vector<std::vector<BYTE>> file;
    for (size_t b = 0; b < blocks; ++b) file.push_back(randomBytes(rng, kBlock));

    BlockPrints before;
    before.startUnread(blocks);
    std::set<WORD> read;
    for (const WORD b : c.reads) {
      EXPECT_EQ(before.note(b, file[b].data(), kBlock), read.count(b) > 0) << "block " << b;
      read.insert(b);
    }
    // Every fifth block changes, and the file may grow.
    std::set<WORD> expected;
    for (size_t b = 1; b < blocks; b += 5) {
      file[b] = randomBytes(rng, kBlock);
      if (read.count(static_cast<WORD>(b))) expected.insert(static_cast<WORD>(b));
    }
    for (size_t b = blocks; b < blocks + c.grownBy; ++b) {
      file.push_back(randomBytes(rng, kBlock));
      expected.insert(static_cast<WORD>(b));
    }
    std::string bytes;
    for (const auto& block : file) bytes.append(block.begin(), block.end());
    const std::string path = dir.write("prints.bin", bytes);
    OFSTRUCT info;
    const HFILE handle = OpenFile(path.c_str(), &info, OF_READ);
    ASSERT_NE(handle, HFILE_ERROR);
    BlockPrints after;
    ASSERT_TRUE(after.take(handle, kBlock, bytes.size()));
    _lclose(handle);
    const std::vector<WORD> named = after.changedSince(before);
    EXPECT_EQ(std::set<WORD>(named.begin(), named.end()), expected);
    EXPECT_TRUE(std::is_sorted(named.begin(), named.end()));
    // Prints of the same state name nothing.
    EXPECT_TRUE(after.changedSince(after).empty());
  }
}

}  // namespace block_prints
