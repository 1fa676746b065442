// Appending to record chains goes straight to where each chain ends, as
// remembered by the writer. What is remembered must never outlive the
// blocks it names: not a reopen, not a change that was taken back and whose
// slots new chains then took, not a chain block handed out anew.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "storage/index/chain_ends.h"
#include "storage/index/chain_keys.h"
#include "storage/index/index_file.h"
#include "support/index_contents.h"
#include "support/index_model.h"
#include "support/temp_dir.h"

namespace {

using index_testing::Contents;
using index_testing::IndexModel;
using index_testing::IndexOp;

// Keys of very different frequencies, as the words of a text index: the
// first few take most values, so their chains run over many chain blocks,
// while the others start chains beside them. Values mostly grow, as ids
// do, and now and then repeat the key's last value, remove its first, or
// replace them all.
std::vector<IndexOp> changeOps(std::mt19937& rng, int count, DWORD& nextValue) {
  std::vector<IndexOp> ops;
  for (int i = 0; i < count; ++i) {
    IndexOp op;
    const double u = std::uniform_real_distribution<double>(0, 1)(rng);
    const int key = static_cast<int>(u * u * u * 300);
    op.key = "W" + std::to_string(key);
    const unsigned what = rng() % 40;
    op.remove = what == 0;
    // The key goes back to a single value, and a later value starts a new
    // chain for it (not the most common keys, whose chains grow long).
    op.replace = what == 2 && key >= 10;
    op.entry = IndexEntry{0x10, static_cast<BYTE>(1 + what % 2), what == 1 ? nextValue : ++nextValue};
    ops.push_back(op);
  }
  return ops;
}

struct ChainSetup {
  const char* name;
  int poolBlocks;  // few: blocks of a change reach the file before it ends
  int takeBackEvery;
};

TEST(ChainEnds, ChainsMatchAModelAcrossReopensAndChangesTakenBack) {
  const ChainSetup setups[] = {{"large pool", 4096, 3}, {"small pool", 6, 4}, {"every other change", 64, 2}};
  for (const ChainSetup& s : setups) {
    SCOPED_TRACE(s.name);
    testing_support::TempDir dir;
    const std::string path = dir.file("chains.bof");
    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kCreateReadWrite, s.poolBlocks), 0);
    IndexModel model;
    std::mt19937 rng(7);
    DWORD nextValue = 0;
    for (int change = 1; change <= 60; ++change) {
      SCOPED_TRACE(change);
      const std::vector<IndexOp> ops = changeOps(rng, 120, nextValue);
      const bool takenBack = change % s.takeBackEvery == 0;
      index.pool().beginChange();
      for (const IndexOp& op : ops) {
        ASSERT_TRUE(index_testing::apply(index, op));
        if (!takenBack) index_testing::apply(model, op);
      }
      if (takenBack) {
        // As the keyed store gives up a change: the index is opened again,
        // which takes back what reached the file.
        index.pool().abandonChange();
        (void)index.close();
        ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite, s.poolBlocks), 0);
      } else {
        ASSERT_EQ(index.pool().endChange(), 0);
      }
      if (change % 10 == 0) {
        ASSERT_EQ(index.close(), 0);
        ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite, s.poolBlocks), 0);
      }
    }
    Contents all;
    ASSERT_TRUE(index_testing::readAll(index, all));
    EXPECT_EQ(all, model.keys);
    EXPECT_FALSE(index.damaged());
    // The longest chain spans several chain blocks.
    EXPECT_GT(model.keys["W0"].size(), 400u);
  }
}

TEST(ChainEnds, AChainAppendedToAfterItsChangeWasTakenBackIgnoresSlotsNewChainsTook) {
  testing_support::TempDir dir;
  const std::string path = dir.file("reused.bof");
  IndexFile index;
  ASSERT_EQ(index.open(path.c_str(), IndexFile::kCreateReadWrite), 0);
  // A chain whose last value is not the last slot of its block: the next
  // value of it moves that one to the end of the block.
  for (DWORD v = 1; v <= 20; ++v) ASSERT_EQ(index.insert("LONG", IndexEntry{0x10, 0, v}, false), 0);
  ASSERT_EQ(index.insert("OTHER", IndexEntry{0x10, 0, 1}, false), 0);
  ASSERT_EQ(index.insert("OTHER", IndexEntry{0x10, 0, 2}, false), 0);
  // Appended to in a change that is given up: the chain's end, as it was
  // in that change, lies in slots past those the block keeps.
  index.pool().beginChange();
  ASSERT_EQ(index.insert("LONG", IndexEntry{0x10, 0, 21}, false), 0);
  index.pool().abandonChange();
  (void)index.close();
  ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), 0);
  // New two-value chains take those slots again, each ending in one.
  for (int k = 0; k < 4; ++k) {
    const std::string key = "NEW" + std::to_string(k);
    ASSERT_EQ(index.insert(key, IndexEntry{0x10, 0, 100}, false), 0);
    ASSERT_EQ(index.insert(key, IndexEntry{0x10, 0, 101}, false), 0);
  }
  ASSERT_EQ(index.insert("LONG", IndexEntry{0x10, 0, 22}, false), 0);
  std::vector<DWORD> expected;
  for (DWORD v = 1; v <= 20; ++v) expected.push_back(v);
  expected.push_back(22);
  EXPECT_EQ(index_testing::valuesOf(index, "LONG"), expected);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(index_testing::valuesOf(index, "NEW" + std::to_string(k)), (std::vector<DWORD>{100, 101}));
  EXPECT_FALSE(index.damaged());
}

TEST(ChainEnds, MoreChainsThanTheTableHoldsNeverGiveAnotherChainsEnd) {
  ChainEnds ends;
  const DWORD chains = static_cast<DWORD>(ChainEnds::kSets * ChainEnds::kWays * 2);
  auto endOf = [](DWORD chain) { return chain * 7 + 3; };
  for (DWORD c = 1; c <= chains; ++c) ends.remember(c, endOf(c));
  EXPECT_LE(ends.size(), ChainEnds::kSets * ChainEnds::kWays);
  size_t found = 0;
  for (DWORD c = 1; c <= chains; ++c) {
    DWORD end = 0;
    if (!ends.find(c, end)) continue;
    ASSERT_EQ(end, endOf(c)) << c;
    ++found;
  }
  EXPECT_GT(found, ChainEnds::kSets * ChainEnds::kWays / 2);
  // A chain used again stays while others come.
  ends.clear();
  ends.remember(1, 10);
  for (DWORD c = 2; c <= chains; ++c) {
    DWORD end = 0;
    ASSERT_TRUE(ends.find(1, end));
    ends.remember(c, endOf(c));
  }
  DWORD end = 0;
  ASSERT_TRUE(ends.find(1, end));
  EXPECT_EQ(end, 10u);
}

TEST(ChainEnds, MoreKeysThanTheTableHoldsNeverGiveAnotherKeysChain) {
  ChainKeys keys;
  const int count = static_cast<int>(ChainKeys::kSets * ChainKeys::kWays * 2);
  auto keyOf = [](int n) { return "KEY" + std::to_string(n); };
  for (int n = 1; n <= count; ++n) keys.remember(keyOf(n), static_cast<DWORD>(n));
  // Too long to be kept: looked up in the tree each time.
  const std::string longKey(ChainKeys::kMaxKey + 1, 'L');
  keys.remember(longKey, 7);
  int found = 0;
  for (int n = 1; n <= count; ++n) {
    DWORD chain = 0;
    if (!keys.find(keyOf(n), chain)) continue;
    ASSERT_EQ(chain, static_cast<DWORD>(n)) << n;
    ++found;
  }
  EXPECT_GT(found, count / 4);
  DWORD chain = 0;
  EXPECT_FALSE(keys.find(longKey, chain));
  // A key shorter or longer by a letter is another key.
  keys.clear();
  keys.remember("WORD", 5);
  EXPECT_FALSE(keys.find("WOR", chain));
  EXPECT_FALSE(keys.find("WORDS", chain));
  keys.forget("WORD");
  EXPECT_FALSE(keys.find("WORD", chain));
}

}  // namespace
