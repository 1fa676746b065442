// The seal this program's writer leaves after a leaf's entries: a changed
// byte of the leaf's count, spare field or length bytes, which leaves
// another well-formed leaf, is told by it as damage; the changes the
// format's own writer makes to such a leaf (inserts, splits, deletes) are
// not.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "storage/index/btree.h"
#include "storage/index/btree_node.h"
#include "storage/index/index_file.h"
#include "storage/index/node_seal.h"
#include "support/format_reading.h"
#include "support/format_trials.h"
#include "support/format_writer.h"
#include "support/temp_dir.h"

namespace node_seal {

constexpr int kBlock = 1024;

std::string letters(char first, size_t length) {
  std::string key(length, 'a');
  key[0] = first;
  for (size_t i = 1; i < length; ++i) key[i] = static_cast<char>('a' + (i * 7 + 3) % 26);
  return key;
}

// A file this program's writer made of `keys`, each with one value.
std::string madeOf(const testing_support::TempDir& dir, const std::vector<std::string>& keys) {
  const std::string path = dir.file("made.idx");
  IndexFile index;
  EXPECT_EQ(index.open(path.c_str(), IndexFile::kCreateReadWrite), 0);
  DWORD value = 1;
  for (const std::string& key : keys) EXPECT_EQ(index.insert(key, IndexEntry{0x10, 0, value++}, false), 0);
  index.close();
  return testing_support::TempDir::read(path);
}

// Every key is found whole, or the file or the look-up tells damage: none
// is missing without a word. The number found whole.
int foundOrTold(const std::string& path, const std::set<std::string>& keys, bool& told) {
  told = false;
  IndexFile index;
  if (index.open(path.c_str(), IndexFile::kReadOnly) != 0) {
    told = true;
    return 0;
  }
  int found = 0;
  for (const std::string& key : keys) {
    const int rc = index.find(key, BTree::kExact);
    if (index.damaged() || index.failure() == IndexFile::Failure::kDamaged) {
      told = true;
      return found;
    }
    EXPECT_EQ(rc, 0) << key.size() << "-letter key missing untold";
    if (rc == 0) EXPECT_EQ(index.key(), key);
    found += rc == 0;
  }
  return found;
}

const BYTE* blockOf(const std::string& bytes, WORD block) {
  return reinterpret_cast<const BYTE*>(bytes.data()) + static_cast<size_t>(block) * kBlock;
}

TEST(IndexNodeSeal, AChangedByteOfALeafsCountSpareFieldOrLengthsIsToldAsDamage) {
  // One leaf: a key whose length the band table cannot tell (the leaf is
  // marked so in its spare field) among short ones.
  const std::vector<std::string> keys{letters('b', 240), letters('c', 300), letters('d', 20), letters('e', 31),
                                      letters('f', 12)};
  const testing_support::TempDir dir;
  const std::string made = madeOf(dir, keys);
  const int n = static_cast<int>(keys.size());
  ASSERT_EQ(index_testing::readU16(blockOf(made, 1)), BTreeNode::kLeaf);
  ASSERT_EQ(index_testing::readU16(blockOf(made, 1) + BTreeNode::kCountAt), n);
  ASSERT_NE(BTreeNode::markedExtra(blockOf(made, 1), kBlock), 0);
  EXPECT_EQ(NodeSeal::of(blockOf(made, 1), kBlock, 1), NodeSeal::Says::kWhole);
  const std::set<std::string> all(keys.begin(), keys.end());
  bool told = true;
  EXPECT_EQ(foundOrTold(dir.write("whole.idx", made), all, told), n);
  EXPECT_FALSE(told);

  struct Change {
    const char* what;
    int at;  // offset in the leaf
    int by;  // added to the byte
  };
  const Change changes[] = {
      {"count one lower", BTreeNode::kCountAt, -1},
      {"count three lower", BTreeNode::kCountAt, -3},
      {"the last length byte one more", kBlock - n, 1},
      {"the last length byte one less", kBlock - n, -1},
      {"a middle length byte one more", kBlock - 3, 1},
      {"the spare field's count one lower", BTreeNode::kSpareAt, -1},
      {"the spare field's mark changed", BTreeNode::kSpareAt + 1, 1},
  };
  for (const Change& c : changes) {
    std::string changed = made;
    char& byte = changed[static_cast<size_t>(kBlock + c.at)];
    byte = static_cast<char>(static_cast<BYTE>(byte) + c.by);
    EXPECT_EQ(NodeSeal::of(blockOf(changed, 1), kBlock, 1), NodeSeal::Says::kChanged) << c.what;
    const int found = foundOrTold(dir.write("changed.idx", changed), all, told);
    EXPECT_TRUE(told || found == n) << c.what;
  }
}

TEST(IndexNodeSeal, TheFormatsWriterChangingSealedLeavesLeavesNoSignOfDamage) {
  for (const auto reading : {index_testing::InsertReading::kDescentLeaf, index_testing::InsertReading::kCursorLeaf})
    for (unsigned seed = 1; seed <= 3; ++seed) {
      std::mt19937 rng(seed);
      std::vector<std::string> ours;
      for (int i = 0; i < 40; ++i) ours.push_back(index_testing::randomLetters(rng, 20 + rng() % 41));
      const testing_support::TempDir dir;
      const std::string made = madeOf(dir, ours);
      std::set<std::string> stored(ours.begin(), ours.end());
      // The other program inserts among them until it has split most of
      // the leaves this program sealed, and deletes some of its keys.
      index_testing::FormatWriter theirs(kBlock, reading);
      std::string why;
      ASSERT_TRUE(theirs.takeUp(made, stored, &why)) << why;
      for (int i = 0; i < 80; ++i) {
        const std::string key = index_testing::randomLetters(rng, 20 + rng() % 41);
        if (stored.insert(key).second) ASSERT_TRUE(theirs.insert(key, 0x10, 1000 + static_cast<DWORD>(i)));
      }
      std::set<std::string> live = stored;
      for (int i = 0; i < 10; ++i) {
        const std::string& key = ours[static_cast<size_t>(i) * 3];
        if (theirs.remove(key)) live.erase(key);
      }
      const std::string changed = theirs.bytes();
      const std::string path = dir.write("changed.idx", changed);
      bool told = true;
      EXPECT_EQ(foundOrTold(path, live, told), static_cast<int>(live.size())) << "seed " << seed;
      EXPECT_FALSE(told) << "seed " << seed;
      // Keys never stored, and those deleted, are missed without a word.
      IndexFile index;
      ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
      for (const std::string& key : stored) {
        for (const std::string& asked : {key + "q", key.substr(0, key.size() - 1)})
          if (!stored.count(asked)) EXPECT_NE(index.find(asked, BTree::kExact), 0);
        if (!live.count(key)) EXPECT_NE(index.find(key, BTree::kExact), 0);
        ASSERT_FALSE(index.damaged()) << "seed " << seed << ", after asking for a key near " << key;
      }
      const size_t blocks = changed.size() / kBlock;
      for (size_t block = 1; block < blocks; ++block)
        EXPECT_NE(NodeSeal::of(blockOf(changed, static_cast<WORD>(block)), kBlock, static_cast<WORD>(blocks - 1)),
                  NodeSeal::Says::kChanged)
            << "block " << block << ", seed " << seed;
    }
}

}  // namespace node_seal
