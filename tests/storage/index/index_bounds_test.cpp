// Whether a tree's separators bound the keys under them: this program's
// writer keeps them so and stamps a file it made, and a reader then finds
// every key by descent. A split by another program leaves the stamp behind
// its header, where it no longer matches; the tree is then judged as it is
// read, and never stamped again.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "storage/index/btree.h"
#include "storage/index/btree_node.h"
#include "storage/index/index_file.h"
#include "storage/index/index_header.h"
#include "support/format_writer.h"
#include "support/index_contents.h"
#include "support/temp_dir.h"

namespace index_bounds {

using index_testing::numberedKey;

// Keys of 120 bytes in three leaves under one root, one of them with a
// chain and one deleted, as this program writes them.
std::string writeThreeLeaves(const testing_support::TempDir& dir) {
  const std::string path = dir.file("bounds.bof");
  IndexFile index;
  EXPECT_EQ(index.open(path.c_str(), IndexFile::kCreateReadWrite), 0);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(index.insert(numberedKey(i, 120), IndexEntry{0x10, 0, static_cast<DWORD>(i)}, false), 0);
  EXPECT_EQ(index.insert(numberedKey(3, 120), IndexEntry{0x10, 0, 100}, false), 0);
  EXPECT_EQ(index.find(numberedKey(7, 120), BTree::kExact), 0);
  EXPECT_EQ(index.remove(), 0);
  EXPECT_EQ(index.close(), 0);
  return path;
}

bool stamped(const std::string& path) {
  const std::string mark = index_testing::le32(IndexHeader::kStampMark);
  return index_testing::fileBytes(path, IndexHeader::kStampAt, 4) == mark;
}

TEST(IndexBounds, ThisWritersFilesAreStampedAndReadByDescent) {
  testing_support::TempDir dir;
  const std::string path = writeThreeLeaves(dir);
  ASSERT_TRUE(stamped(path));
  {
    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
    EXPECT_TRUE(index.pool().header().boundsKept);
    ASSERT_EQ(index.find(numberedKey(12, 120), BTree::kExact), 0);
    EXPECT_TRUE(index.tree().boundsKept());
    EXPECT_EQ(index.tree().regions(), 0u);
  }
  // A split by another program gives a block allocated last that the stamp
  // does not know: the tree's inner nodes are read, and still bound its keys.
  std::string head = index_testing::fileBytes(path, 0, IndexHeader::kSize);
  const WORD last = IndexHeader::decode(reinterpret_cast<BYTE*>(head.data())).lastAllocated;
  index_testing::patchFile(path, IndexHeader::kLastAllocatedAt, index_testing::le16(last + 1));
  {
    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
    EXPECT_FALSE(index.pool().header().boundsKept);
    index_testing::Contents all;
    EXPECT_TRUE(index_testing::readAll(index, all));
    EXPECT_EQ(all.size(), 19u);
    EXPECT_TRUE(index.tree().boundsKept());
    EXPECT_EQ(index.tree().regions(), 0u);
  }
  // This writer's next change does not stamp it again: it has not seen
  // every leaf keep its bounds since another program split one.
  {
    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), 0);
    ASSERT_EQ(index.insert(numberedKey(40, 120), IndexEntry{0x10, 0, 40}, false), 0);
    ASSERT_EQ(index.close(), 0);
  }
  EXPECT_FALSE(stamped(path));
  IndexFile index;
  ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
  EXPECT_FALSE(index.pool().header().boundsKept);
  index_testing::Contents all;
  EXPECT_TRUE(index_testing::readAll(index, all));
  EXPECT_EQ(all.size(), 20u);
}

// The first leaf's last key raised past the separator after it, still in
// order within its leaf: where the stamp says the bounds are kept, no
// writer that keeps the format's rules left it so, and it is damage; in a
// file without the stamp it is what another program's split may leave, and
// the leaves are read whole, the raised key among them.
TEST(IndexBounds, AKeyBeyondItsBoundsIsDamageOnlyUnderTheStamp) {
  for (const bool stampKept : {true, false}) {
    SCOPED_TRACE(stampKept ? "stamped" : "no stamp");
    testing_support::TempDir dir;
    const std::string path = writeThreeLeaves(dir);
    std::string bytes = index_testing::fileBytes(path);
    const WORD first = static_cast<WORD>(IndexHeader::decode(reinterpret_cast<BYTE*>(bytes.data())).firstLeaf);
    BTreeNode leaf(reinterpret_cast<BYTE*>(bytes.data()) + 1024L * first, 1024);
    const int last = leaf.count();
    const std::string raised = "K9" + std::string(leaf.key(last).substr(2));
    index_testing::patchFile(path, 1024L * first + leaf.entryOffset(last) + BTreeNode::kLeafFixed, raised);
    if (!stampKept) index_testing::patchFile(path, IndexHeader::kStampAt, std::string(4, '\0'));

    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
    index_testing::Contents all;
    const bool whole = index_testing::readAll(index, all);
    BTree shape;
    shape.bind(&index.pool());
    // Neither is damage to the check of the whole tree: it reads what each
    // node says, not the bounds.
    EXPECT_TRUE(shape.verify());
    if (stampKept) {
      EXPECT_FALSE(whole);
      EXPECT_TRUE(index.damaged());
      continue;
    }
    EXPECT_TRUE(whole);
    EXPECT_FALSE(index.damaged());
    EXPECT_EQ(all.size(), 19u);
    EXPECT_EQ(all.rbegin()->first, raised);
    EXPECT_EQ(index.tree().regions(), 1u);
  }
}

// Two keys the format's insert put at the start of a leaf, below its
// bound, where the search's cursor ended; then a key between them and that
// bound, which a writer reading the insert by the descent put last in the
// leaf before, and deleted. Past that deleted entry the links lead to a key
// before the one asked for: the second key is found among the leaves read
// whole, by look-up and walk alike.
TEST(IndexBounds, KeysBelowTheirBoundPastADeletedEntryAreFound) {
  index_testing::FormatWriter cursor(512, index_testing::InsertReading::kCursorLeaf);
  std::set<std::string> stored;
  for (int i = 0; i < 20; ++i) {
    stored.insert(numberedKey(i * 10, 40));
    ASSERT_TRUE(cursor.insert(numberedKey(i * 10, 40), 0, static_cast<DWORD>(i)));
  }
  const index_testing::FormatLeaves leaves = cursor.leaves();
  ASSERT_GE(leaves.size(), 2u);
  const std::string before = leaves[0].second.back().key;
  const std::string first = before + "1", second = before + "2", deleted = before + "3";
  ASSERT_LT(deleted, leaves[1].second.front().key);
  for (const std::string& key : {first, second}) {
    stored.insert(key);
    ASSERT_TRUE(cursor.insert(key, 0, 500));
  }
  ASSERT_EQ(cursor.leaves()[1].second.front().key, first) << "the format's insert put them past the leaf before";
  index_testing::FormatWriter descent(512, index_testing::InsertReading::kDescentLeaf);
  stored.insert(deleted);
  ASSERT_TRUE(descent.takeUp(cursor.bytes(), stored));
  ASSERT_TRUE(descent.insert(deleted, 0, 600));
  ASSERT_TRUE(descent.remove(deleted));
  ASSERT_EQ(descent.leaves()[0].second.back().key, deleted);

  const testing_support::TempDir dir;
  const std::string path = dir.write("strays.idx", descent.bytes());
  {
    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
    for (const std::string& key : {second, first}) {
      EXPECT_EQ(index.find(key, BTree::kExact), 0) << key;
      EXPECT_EQ(index.entry().value, 500u);
    }
    EXPECT_EQ(index.find(deleted, BTree::kExact), -1);
    ASSERT_EQ(index.find(first + "0", BTree::kAtOrAfter), 0);
    EXPECT_EQ(index.key(), second);
  }
  IndexFile index;
  ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
  std::vector<std::string> walked;
  for (int rc = index.find("", BTree::kAtOrAfter); rc == 0 && walked.size() <= 30; rc = index.next(true))
    walked.push_back(index.key());
  EXPECT_FALSE(index.damaged());
  EXPECT_EQ(walked.size(), 22u);
  EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end()));
}

}  // namespace index_bounds
