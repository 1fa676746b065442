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

// A tree of three levels as this program writes it, without its stamp (as
// another program's split leaves it). The first leaf's last key is raised
// past its bound, so that the part over it is read whole; the first key of
// the last leaf is changed to one that belongs after key `farAfter` (in the
// first leaf where it is 0), where no descent leads (nor the format's own
// search): a writer's splits after its insert by the cursor leave such
// keys.
struct FarKeyFile {
  std::string far;  // the key moved far from its bounds
  DWORD farValue = 0;
  std::string replaced;  // the key it took the place of
  std::string inBroken;  // the first key of the leaf damaged, with `damage`
};

void makeFarKeyFile(const std::string& path, bool damage, FarKeyFile& out, int farAfter = 0) {
  {
    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kCreateReadWrite), 0);
    for (int i = 0; i < 400; ++i)
      ASSERT_EQ(index.insert(numberedKey(i, 120), IndexEntry{0x10, 0, static_cast<DWORD>(i)}, false), 0);
    ASSERT_EQ(index.close(), 0);
  }
  index_testing::patchFile(path, IndexHeader::kStampAt, std::string(4, '\0'));
  std::string bytes = index_testing::fileBytes(path);
  const IndexHeader header = IndexHeader::decode(reinterpret_cast<BYTE*>(bytes.data()));
  ASSERT_GE(header.depth, 3);
  std::vector<WORD> leaves;
  for (WORD b = static_cast<WORD>(header.firstLeaf); b && leaves.size() < 1000;
       b = BTreeNode(reinterpret_cast<BYTE*>(bytes.data()) + 1024L * b, 1024).next())
    leaves.push_back(b);
  ASSERT_GE(leaves.size(), 40u);
  const auto leafAt = [&](WORD b) { return BTreeNode(reinterpret_cast<BYTE*>(bytes.data()) + 1024L * b, 1024); };
  const auto keyOffset = [](WORD b, const BTreeNode& n, int i) {
    return 1024L * b + n.entryOffset(i) + BTreeNode::kLeafFixed;
  };
  BTreeNode first = leafAt(leaves.front());
  const int last = first.count();
  ASSERT_GE(last, 3) << "keys 0 to " << last - 1 << " in the first leaf";
  const std::string next = numberedKey(last, 120);
  ASSERT_EQ(leafAt(leaves[1]).key(1), next);
  std::string raised = next;
  raised.back() = '{';
  index_testing::patchFile(path, keyOffset(leaves.front(), first, last), raised);
  out.far = numberedKey(farAfter, 120);
  out.far.back() = '{';
  const BTreeNode end = leafAt(leaves.back());
  out.replaced.assign(end.key(1));
  out.farValue = end.value(1);
  index_testing::patchFile(path, keyOffset(leaves.back(), end, 1), out.far);
  const WORD broken = leaves[leaves.size() / 2];
  out.inBroken.assign(leafAt(broken).key(1));
  if (damage) index_testing::patchFile(path, 1024L * broken, index_testing::le16(0x7777));
}

// Without the stamp, a look-up that misses reads the whole tree; where that
// meets damage in a leaf, the miss is told as before, and the parts around
// the damage are still served.
TEST(IndexBounds, AKeyFarFromItsBoundsIsFoundWhereTheBoundsAreKnownBroken) {
  for (const bool damage : {false, true}) {
    SCOPED_TRACE(damage ? "a leaf damaged" : "no damage");
    const testing_support::TempDir dir;
    const std::string path = dir.file("far.bof");
    FarKeyFile file;
    ASSERT_NO_FATAL_FAILURE(makeFarKeyFile(path, damage, file));

    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
    // A look-up that is not a peek judges the parts it passes.
    ASSERT_EQ(index.find(numberedKey(0, 120), BTree::kAtOrAfter), 0);
    ASSERT_GE(index.tree().regions(), 1u);
    std::string absent = numberedKey(1, 120);
    absent.back() = '{';
    EXPECT_EQ(index.find(absent, BTree::kExact), -1);
    EXPECT_FALSE(index.damaged());
    if (!damage) {
      ASSERT_EQ(index.find(file.far, BTree::kExact), 0);
      EXPECT_EQ(index.key(), file.far);
      EXPECT_EQ(index.entry().value, file.farValue);
      EXPECT_EQ(index.find(file.replaced, BTree::kExact), -1);
      EXPECT_FALSE(index.damaged());
      continue;
    }
    EXPECT_EQ(index.find(numberedKey(1, 120), BTree::kExact), 0);
    EXPECT_EQ(index.find(numberedKey(100, 120), BTree::kExact), 0);
    EXPECT_EQ(index.find(file.inBroken, BTree::kExact), -1);
    EXPECT_TRUE(index.damaged());
  }
}

// A key another writer left far from its bounds, whose descent passes no
// part that breaks them, is found at a reader's first question wherever the
// file has no stamp that says its bounds are kept: as the other writer left
// it, and after this program's change. A stamp under the mark that once
// said parts of the tree break their bounds is cleared by that change.
TEST(IndexBounds, AKeyFarFromItsBoundsIsFoundAtTheFirstQuestionWithoutTheStamp) {
  const testing_support::TempDir dir;
  const std::string path = dir.file("far.bof");
  FarKeyFile file;
  ASSERT_NO_FATAL_FAILURE(makeFarKeyFile(path, false, file, 200));
  const auto firstQuestion = [&](const char* when) {
    SCOPED_TRACE(when);
    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
    ASSERT_EQ(index.find(file.far, BTree::kExact), 0);
    EXPECT_EQ(index.entry().value, file.farValue);
    EXPECT_FALSE(index.damaged());
  };
  firstQuestion("as the other writer left it");
  // The copies of the header's fields are still there: under that mark the
  // stamp matches the header.
  index_testing::patchFile(path, IndexHeader::kStampAt, index_testing::le32(IndexHeader::kBrokenMark));
  firstQuestion("under the other mark");
  {
    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), 0);
    ASSERT_EQ(index.insert(numberedKey(1000, 120), IndexEntry{0x10, 0, 1000}, false), 0);
    ASSERT_EQ(index.close(), 0);
  }
  EXPECT_EQ(index_testing::fileBytes(path, IndexHeader::kStampAt, IndexHeader::kStampSize),
            std::string(IndexHeader::kStampSize, '\0'));
  firstQuestion("after this program's change");
}

}  // namespace index_bounds
