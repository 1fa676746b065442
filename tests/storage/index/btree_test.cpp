#include "storage/index/btree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "storage/index/btree_node.h"
#include "storage/index/index_file.h"
#include "storage/index/node_seal.h"
#include "support/index_contents.h"
#include "support/index_model.h"
#include "support/temp_dir.h"

namespace {

using index_testing::Contents;
using index_testing::fileBytes;
using index_testing::numberedKey;
using index_testing::valuesOf;

using index_testing::le16;
using index_testing::le32;
WORD headerField(const std::string& path, int offset) {
  std::string b = fileBytes(path, offset, 2);
  return static_cast<WORD>(static_cast<BYTE>(b[0]) | (static_cast<BYTE>(b[1]) << 8));
}

class BTreeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.file("tree.bof");
    ASSERT_EQ(index_.open(path_.c_str(), IndexFile::kCreateReadWrite), 0);
  }
  int put(const std::string& key, DWORD value, BYTE flags = 0x10, bool replace = false) {
    return index_.insert(key, IndexEntry{flags, 0, value}, replace);
  }
  std::string block(int n) { return fileBytes(path_, 1024L * n, 1024); }

  testing_support::TempDir dir_;
  std::string path_;
  IndexFile index_;
};

TEST_F(BTreeFile, TheFirstKeyMakesBlockOneALeafLaidOutByteForByte) {
  ASSERT_EQ(index_.insert("ABC", IndexEntry{0x10, 0x05, 0x11223344}, false), 0);
  EXPECT_EQ(headerField(path_, 6), 1);  // first leaf
  EXPECT_EQ(headerField(path_, 4), 0);  // no inner root yet
  EXPECT_EQ(headerField(path_, 18), 1);
  std::string expected =
      le16(12) + le16(0) + le16(0) + le16(1) + "\xFF" + std::string(4, '\xA1') + "\x10\x05" + le32(0x11223344) + "ABC";
  // After the entry this program's seal of the leaf; the rest keeps the
  // fill of a new block, as the format's writer leaves it.
  const std::string written = block(1);
  EXPECT_TRUE(
      NodeSeal::standsAt(reinterpret_cast<const BYTE*>(written.data()), 1024, static_cast<int>(expected.size())));
  expected += written.substr(expected.size(), NodeSeal::kBytes);
  expected += std::string(1023 - expected.size(), '\xA1');
  expected += '\x03';
  EXPECT_EQ(written, expected);
}

TEST_F(BTreeFile, TheFirstSplitGrowsARootOfTwoEntries) {
  // Seven 130-byte keys fill a leaf; the eighth splits it at entry 4.
  for (int i = 1; i <= 8; ++i) ASSERT_EQ(put(numberedKey(i, 130), static_cast<DWORD>(i)), 0);
  EXPECT_EQ(headerField(path_, 4), 3);   // root
  EXPECT_EQ(headerField(path_, 6), 1);   // the first leaf stays the first
  EXPECT_EQ(headerField(path_, 32), 1);  // depth
  std::string root = le16(11) + le16(0) + le16(0) + le16(2) + "\xFF" + std::string(4, '\xA1') + le16(1) + le16(2) +
                     numberedKey(4, 130);
  root += std::string(1022 - root.size(), '\xA1');
  root += std::string("\x82\x00", 2);  // length bytes of entries 2 and 1
  EXPECT_EQ(block(3), root);
  std::string leftBytes = block(1);
  BTreeNode left(reinterpret_cast<BYTE*>(leftBytes.data()), 1024);
  std::string rightBytes = block(2);
  BTreeNode right(reinterpret_cast<BYTE*>(rightBytes.data()), 1024);
  EXPECT_EQ(left.count(), 3);
  EXPECT_EQ(left.next(), 2);
  EXPECT_EQ(right.count(), 5);
  EXPECT_EQ(right.next(), 0);
  EXPECT_EQ(std::string(right.key(1)), numberedKey(4, 130));
}

TEST_F(BTreeFile, ANodeSplitsAfterHalfItsEntries) {
  struct Case {
    size_t keyLength;
    int entriesThatFit;
    int separatorEntry;
  };
  // Seven keys of 130 bytes fill a leaf, eight of 110 do.
  const Case cases[] = {{130, 7, 4}, {110, 8, 5}};
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    IndexFile index;
    ASSERT_EQ(index.open(dir.file("s.bof").c_str(), IndexFile::kCreateReadWrite), 0);
    for (int i = 1; i <= c.entriesThatFit; ++i)
      ASSERT_EQ(index.insert(numberedKey(i, c.keyLength), IndexEntry{0, 0, 1}, false), 0);
    EXPECT_EQ(index.pool().header().depth, 0) << c.keyLength;
    ASSERT_EQ(index.insert(numberedKey(100, c.keyLength), IndexEntry{0, 0, 1}, false), 0);
    ASSERT_EQ(index.pool().header().depth, 1) << c.keyLength;
    BYTE* root = index.pool().get(index.pool().header().root, 10);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::string(BTreeNode(root, 1024).key(2)), numberedKey(c.separatorEntry, c.keyLength));
  }
}

TEST_F(BTreeFile, KeysPassing256BytesInANodeReadBackThroughTheBandTable) {
  for (int i = 1; i <= 5; ++i) ASSERT_EQ(put(numberedKey(i, 100), static_cast<DWORD>(i)), 0);
  std::string leaf = block(1);
  // L = 100, 200, 300, ...: the length bytes fall back after entry 2.
  EXPECT_EQ(leaf.substr(8, 3), std::string("\x02\xFF\xA1", 3));
  for (int i = 1; i <= 5; ++i) {
    ASSERT_EQ(index_.find(numberedKey(i, 100), 1), 0) << i;
    EXPECT_EQ(index_.key(), numberedKey(i, 100));
    EXPECT_EQ(index_.entry().value, static_cast<DWORD>(i));
  }
}

TEST_F(BTreeFile, ASecondValueMakesAChainWalkedInInsertionOrder) {
  ASSERT_EQ(put("WORD", 10), 0);
  ASSERT_EQ(put("WORD", 20), 0);
  ASSERT_EQ(put("WORD", 30, 0x20), 0);
  ASSERT_EQ(put("WORD", 30, 0x20), 0);  // the newest value again: nothing added
  ASSERT_EQ(put("ZEBRA", 5), 0);
  EXPECT_EQ(valuesOf(index_, "WORD"), (std::vector<DWORD>{10, 20, 30}));
  // The chain's first slot holds the old value, its last one carries the
  // last mark.
  std::string chain = block(2);
  EXPECT_EQ(chain.substr(0, 4), le16(13) + le16(3));
  EXPECT_EQ(chain.substr(10, 6), std::string("\x10\x00", 2) + le32(10));
  EXPECT_EQ(chain.substr(22, 6), std::string("\x24\x00", 2) + le32(30));

  ASSERT_EQ(index_.find("WORD", 1), 0);
  ASSERT_EQ(index_.next(true), 0);
  ASSERT_EQ(index_.entry().value, 20u);
  ASSERT_EQ(index_.remove(), 0);
  EXPECT_EQ(valuesOf(index_, "WORD"), (std::vector<DWORD>{10, 30}));
  // Without the key, next steps to the following key.
  ASSERT_EQ(index_.find("WORD", 1), 0);
  ASSERT_EQ(index_.next(false), 0);
  EXPECT_EQ(index_.key(), "ZEBRA");
  ASSERT_EQ(index_.findNewest("WORD"), 0);
  EXPECT_EQ(index_.entry(), (IndexEntry{0x20, 0, 30}));
}

TEST_F(BTreeFile, ReplaceOverwritesSameValueChangesOnlyFlags) {
  ASSERT_EQ(put("K", 1, 0x10), 0);
  ASSERT_EQ(put("K", 1, 0x80), 0);  // same value, other flags: overwritten
  ASSERT_EQ(index_.find("K", 1), 0);
  EXPECT_EQ(index_.entry(), (IndexEntry{0x80, 0, 1}));
  ASSERT_EQ(put("K", 2, 0x10, true), 0);  // replace: no chain
  EXPECT_EQ(valuesOf(index_, "K"), (std::vector<DWORD>{2}));
}

TEST_F(BTreeFile, DeletedKeysAreSkippedAndComeBackWithoutATwin) {
  for (const char* k : {"APPLE", "BANANA", "CHERRY"}) ASSERT_EQ(put(k, 1), 0);
  ASSERT_EQ(index_.find("BANANA", 1), 0);
  ASSERT_EQ(index_.remove(), 0);
  EXPECT_EQ(index_.find("BANANA", 1), -1);
  ASSERT_EQ(index_.find("BANANA", 2), 0);
  EXPECT_EQ(index_.key(), "CHERRY");
  ASSERT_EQ(index_.find("B", 3), 0);
  EXPECT_EQ(index_.key(), "CHERRY");
  EXPECT_EQ(index_.find("A", 3), -1);  // below every key of the leaf
  ASSERT_EQ(index_.find("A", 2), 0);
  EXPECT_EQ(index_.key(), "APPLE");
  EXPECT_EQ(index_.find("D", 2), -1);

  ASSERT_EQ(put("BANANA", 9), 0);
  EXPECT_EQ(valuesOf(index_, "BANANA"), (std::vector<DWORD>{9}));
  BTreeNode leaf(index_.pool().get(1, 1), 1024);
  EXPECT_EQ(leaf.count(), 3);
}

TEST_F(BTreeFile, KeysAreCutAt512AndOneAtTheLimitHasALeafOfItsOwn) {
  EXPECT_EQ(index_.maxKeyLength(), 512);
  std::string longKey(600, 'Q');
  ASSERT_EQ(put(longKey, 1), 0);
  // Stored cut; a look-up of the longer key finds nothing, as no stored key
  // is longer than the block holds.
  EXPECT_EQ(index_.find(longKey, 1), -1);
  ASSERT_EQ(index_.find(std::string(512, 'Q'), 1), 0);
  EXPECT_EQ(index_.key(), std::string(512, 'Q'));
  // Keys at the limit, whose length the band table cannot tell, and others
  // of 300 bytes, in any order: two at the limit never share a leaf.
  std::mt19937 rng(7);
  std::vector<int> order(120);
  for (int i = 0; i < 120; ++i) order[static_cast<size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), rng);
  for (int i : order) ASSERT_EQ(put(numberedKey(i, i % 3 == 0 ? 300 : 512), static_cast<DWORD>(i)), 0);
  Contents all;
  ASSERT_TRUE(index_testing::readAll(index_, all));
  EXPECT_EQ(all.size(), 121u);
  // Read again from the file, as another program would.
  ASSERT_EQ(index_.close(), 0);
  ASSERT_EQ(index_.open(path_.c_str(), IndexFile::kReadOnly), 0);
  Contents again;
  ASSERT_TRUE(index_testing::readAll(index_, again));
  EXPECT_EQ(again, all);
  BTree shape;
  shape.bind(&index_.pool());
  EXPECT_TRUE(shape.verify());

  // An exact look-up finds only the key asked for: a key of 255 bytes (as
  // this program once cut longer keys) is found by itself, not by a longer
  // key that it begins, absent or stored beside it.
  ASSERT_EQ(index_.close(), 0);
  ASSERT_EQ(index_.open(path_.c_str(), IndexFile::kReadWrite), 0);
  const std::string written(300, 'W');
  ASSERT_EQ(put(written.substr(0, 255), 77), 0);
  EXPECT_EQ(index_.find(written, BTree::kExact), -1);
  EXPECT_EQ(index_.find(written + "W", BTree::kExact), -1);
  ASSERT_EQ(index_.find(written.substr(0, 255), BTree::kExact), 0);
  EXPECT_EQ(index_.entry().value, 77u);
  ASSERT_EQ(put(written, 78), 0);
  ASSERT_EQ(index_.find(written, BTree::kExact), 0);
  EXPECT_EQ(index_.entry().value, 78u);
  EXPECT_EQ(index_.key(), written);
  EXPECT_EQ(index_.find(std::string(254, 'W') + std::string(46, 'V'), BTree::kExact), -1);
}

TEST_F(BTreeFile, ASplitRepeatsUntilTheEntryFits) {
  // Twenty short keys and three long ones fill a leaf; a fourth long key
  // lands in a half that is still too full after one split.
  for (int i = 0; i < 20; ++i)
    ASSERT_EQ(put(std::string{static_cast<char>('a' + i / 10), static_cast<char>('0' + i % 10)}, 1), 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(put("z" + numberedKey(i, 254), 2), 0);
  EXPECT_EQ(index_.pool().header().depth, 0);
  ASSERT_EQ(put("z" + numberedKey(9, 254), 3), 0);
  Contents all;
  ASSERT_TRUE(index_testing::readAll(index_, all));
  EXPECT_EQ(all.size(), 24u);
  EXPECT_FALSE(index_.damaged());
}

TEST_F(BTreeFile, AChainBlockOf169SlotsSendsTheNextValueToANewBlock) {
  ASSERT_EQ(put("MANY", 0), 0);
  for (DWORD v = 1; v <= 168; ++v) ASSERT_EQ(put("MANY", v), 0);
  EXPECT_EQ(block(2).substr(0, 4), le16(13) + le16(169));
  ASSERT_EQ(put("MANY", 169), 0);
  // The last value moves to the new block, its old slot continues there.
  std::string first = block(2);
  EXPECT_EQ(first.substr(4 + 6 * 169, 6), std::string("\x02\x00", 2) + le32(3 | (1u << 16)));
  EXPECT_EQ(block(3).substr(0, 4), le16(13) + le16(2));
  std::vector<DWORD> values = valuesOf(index_, "MANY");
  ASSERT_EQ(values.size(), 170u);
  for (DWORD v = 0; v < 170; ++v) EXPECT_EQ(values[v], v);
}

// A chain over several blocks, among other chains, with values deleted and
// of a kind left out, read whole into lists that have room for none, some
// or all of it: every value once, in chain order. Its blocks are read in
// passing: the pool holds no more blocks after the read than before.
TEST_F(BTreeFile, ALongChainIsReadWholeWhateverRoomItsListHas) {
  struct Value {
    DWORD value;
    BYTE kind;
    bool deleted;
  };
  std::vector<Value> model;
  for (DWORD v = 0; v < 600; ++v) {
    const BYTE kind = v % 13 == 0 ? 7 : 0;
    ASSERT_EQ(index_.insert("LONG", IndexEntry{0x10, kind, 1000 + v}, false), 0);
    model.push_back({1000 + v, kind, false});
    if (v % 50 == 0) ASSERT_EQ(put("SHORT" + std::to_string(v), v), 0);
    if (v % 50 == 0) ASSERT_EQ(put("SHORT" + std::to_string(v), v + 1), 0);
  }
  for (Value& m : model) {
    if (m.value % 17 != 3) continue;
    ASSERT_EQ(index_.find("LONG", BTree::kExact), 0);
    while (index_.entry().value != m.value) ASSERT_EQ(index_.next(true), 0);
    ASSERT_EQ(index_.remove(), 0);
    m.deleted = true;
  }
  ASSERT_EQ(index_.close(), 0);
  ASSERT_EQ(index_.open(path_.c_str(), IndexFile::kReadOnly, 1000), 0);
  const std::vector<DWORD> before{1, 2, 3, 4, 5};
  for (const size_t room : {size_t{0}, size_t{9}, size_t{800}}) {
    SCOPED_TRACE(room);
    std::vector<DWORD> read = before;
    read.reserve(before.size() + room);
    std::vector<DWORD> expected = before;
    for (const Value& m : model)
      if (!m.deleted && m.kind != 7) expected.push_back(m.value);
    ASSERT_EQ(index_.find("LONG", BTree::kExact), 0);
    const int slots = index_.pool().slotCount();
    ASSERT_EQ(index_.keyValues(7, read), 0);
    EXPECT_EQ(read, expected);
    EXPECT_EQ(index_.pool().slotCount(), slots);
  }
  EXPECT_FALSE(index_.damaged());
}

// The lowest values of a key, each once, ascending, whatever order they
// were filed in: a value filed last may be the lowest, a value filed twice
// counts once, and deleted values and those of the kind left out do not
// count.
TEST_F(BTreeFile, TheLowestValuesOfAKeyComeWhateverOrderTheyWereFiledIn) {
  struct Case {
    const char* key;
    std::vector<DWORD> filed;
    size_t limit;
  };
  std::vector<DWORD> ascending, descending, lateLow, shuffled;
  for (DWORD v = 0; v < 700; ++v) ascending.push_back(100 + 3 * v);
  descending.assign(ascending.rbegin(), ascending.rend());
  lateLow = ascending;
  for (DWORD v : {DWORD{50}, DWORD{7}, DWORD{103}, DWORD{60}}) lateLow.push_back(v);  // 103 filed again
  std::mt19937 rng(11);
  for (DWORD v = 0; v < 500; ++v) shuffled.push_back(static_cast<DWORD>(rng() % 300));
  const Case cases[] = {
      {"ASCENDING", ascending, 40},    {"DESCENDING", descending, 40},
      {"LATELOW", lateLow, 40},        {"SHUFFLED", shuffled, 7},
      {"SHUFFLEDALL", shuffled, 1000}, {"FEW", {9, 4, 4, 6}, 3},
      {"NONE", ascending, 0},          {"ONE", {42}, 5},
  };
  std::map<std::string, std::vector<DWORD>> live;
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.filed.size(); ++i) {
      // Some values of a kind left out.
      const BYTE kind = c.filed[i] % 11 == 5 ? 7 : 0;
      ASSERT_EQ(index_.insert(c.key, IndexEntry{0x10, kind, c.filed[i]}, false), 0);
      if (kind != 7) live[c.key].push_back(c.filed[i]);
    }
  }
  // Of a long chain, one value deleted.
  ASSERT_EQ(index_.find("LATELOW", BTree::kExact), 0);
  while (index_.entry().value != 100) ASSERT_EQ(index_.next(true), 0);
  ASSERT_EQ(index_.remove(), 0);
  std::erase(live["LATELOW"], DWORD{100});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<DWORD> expected = live[c.key];
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    if (expected.size() > c.limit) expected.resize(c.limit);
    expected.insert(expected.begin(), 0xDEADBEEF);
    std::vector<DWORD> read{0xDEADBEEF};
    ASSERT_EQ(index_.find(c.key, BTree::kExact), 0);
    ASSERT_EQ(index_.lowestValues(7, c.limit, read), 0);
    EXPECT_EQ(read, expected);
  }
  EXPECT_FALSE(index_.damaged());
}

TEST(BTreeModel, RandomInsertsChainsAndDeletesMatchAModelAcrossReopens) {
  struct Setup {
    int poolBlocks;
    bool writeBack;
    unsigned seed;
  };
  const Setup setups[] = {{10, false, 1}, {4, false, 2}, {4, true, 3}, {1, true, 4}};
  for (const Setup& s : setups) {
    SCOPED_TRACE(testing::Message() << "pool " << s.poolBlocks << " writeBack " << s.writeBack);
    testing_support::TempDir dir;
    std::string path = dir.file("model.bof");
    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kCreateReadWrite, s.poolBlocks, s.writeBack), 0);
    index_testing::IndexModel model;
    std::vector<index_testing::IndexOp> ops = index_testing::makeOps(s.seed, 3000, 400);
    for (size_t step = 0; step < ops.size(); ++step) {
      ASSERT_TRUE(index_testing::apply(index, model, ops[step])) << step;
      if (step % 500 == 499) {
        ASSERT_EQ(index.close(), 0);
        ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite, s.poolBlocks, s.writeBack), 0);
      }
    }
    Contents all;
    ASSERT_TRUE(index_testing::readAll(index, all));
    EXPECT_EQ(all, model.keys);
    // A key's values read a chain block at a time are the cursor's, in the
    // same order, whatever kind is left out.
    for (const BYTE skipped : {BYTE{0}, BYTE{1}, BYTE{0xFF}}) {
      for (const auto& [key, values] : model.keys) {
        SCOPED_TRACE(key);
        ASSERT_EQ(index.find(key, BTree::kExact), 0);
        std::vector<DWORD> read{0xDEADBEEF};
        ASSERT_EQ(index.keyValues(skipped, read), 0);
        std::vector<DWORD> expected{0xDEADBEEF};
        for (const IndexEntry& e : values)
          if (e.highFlags != skipped) expected.push_back(e.value);
        EXPECT_EQ(read, expected);
      }
    }
    EXPECT_FALSE(index.damaged());
  }
}

}  // namespace
