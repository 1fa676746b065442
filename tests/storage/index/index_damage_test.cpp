// Blocks that are not what the tree expects end a walk and are reported;
// their bytes are never handed out as keys or values.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "storage/index/btree_node.h"
#include "storage/index/index_file.h"
#include "support/index_contents.h"
#include "support/temp_dir.h"

namespace {

using index_testing::numberedKey;

using index_testing::le16;

// Three leaves under one root, and a chain.
struct Built {
  std::string path;
  WORD root, firstLeaf, secondLeaf, chainBlock;
};

Built build(const testing_support::TempDir& dir) {
  Built b;
  b.path = dir.file("d.bof");
  IndexFile index;
  EXPECT_EQ(index.open(b.path.c_str(), IndexFile::kCreateReadWrite), 0);
  for (int i = 0; i < 20; ++i) index.insert(numberedKey(i, 120), IndexEntry{0x10, 0, static_cast<DWORD>(i)}, false);
  index.insert(numberedKey(3, 120), IndexEntry{0x10, 0, 100}, false);
  b.root = index.pool().header().root;
  b.firstLeaf = index.pool().header().firstLeaf;
  b.chainBlock = index.pool().header().chainBlock;
  BTreeNode first(index.pool().get(b.firstLeaf, 1), 1024);
  b.secondLeaf = first.next();
  return b;
}

TEST(IndexDamage, BrokenBlocksAreReportedNotRead) {
  struct Case {
    const char* what;
    // block and offset within it, and the bytes put there
    int (*block)(const Built&);
    long offset;
    std::string bytes;
  };
  auto root = [](const Built& b) { return static_cast<int>(b.root); };
  auto leaf = [](const Built& b) { return static_cast<int>(b.firstLeaf); };
  auto second = [](const Built& b) { return static_cast<int>(b.secondLeaf); };
  auto chain = [](const Built& b) { return static_cast<int>(b.chainBlock); };
  const Case cases[] = {
      {"a leaf of an unknown type", leaf, 0, le16(77)},
      {"a leaf counting more entries than fit", leaf, 6, le16(250)},
      {"a band table that does not match the lengths", leaf, 8, std::string("\x01", 1)},
      {"keys out of order", leaf, 8 + 5 + 6, std::string("\xFF", 1)},
      {"a root child beyond the file", root, 8 + 5, le16(900)},
      {"a root child that is the root itself", root, 8 + 5, std::string()},
      {"a leaf chain that turns back on itself", second, 2, std::string()},
      {"a chain block of another type", chain, 0, le16(12)},
      {"a chain that continues into itself", chain, 4 + 6, std::string("\x02\x00", 2)},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    Built b = build(dir);
    std::string bytes = c.bytes;
    if (std::string(c.what) == "a root child that is the root itself") bytes = le16(b.root);
    if (std::string(c.what) == "a leaf chain that turns back on itself") bytes = le16(b.firstLeaf);
    long at = 1024L * c.block(b) + c.offset;
    index_testing::patchFile(b.path, at, bytes);
    if (std::string(c.what) == "a chain that continues into itself")
      index_testing::patchFile(b.path, at + 2, le16(b.chainBlock) + le16(1));

    IndexFile index;
    ASSERT_EQ(index.open(b.path.c_str(), IndexFile::kReadOnly), 0) << c.what;
    index_testing::Contents all;
    EXPECT_FALSE(index_testing::readAll(index, all)) << c.what;
    EXPECT_TRUE(index.damaged()) << c.what;
    for (const auto& [key, values] : all) {
      EXPECT_EQ(key.substr(0, 1), "K") << c.what;
      for (const IndexEntry& e : values) EXPECT_TRUE(e.value < 20 || e.value == 100) << c.what;
    }
  }
}

// A chain whose first value is sound but whose walk then goes round in a
// circle: the read of all its values fails as damage and hands out nothing,
// and a step from its first value to the next fails as damage rather than
// going on to the next key as if the values had ended.
TEST(IndexDamage, AChainBrokenPastItsFirstValueFailsAWholeRead) {
  testing_support::TempDir dir;
  Built b = build(dir);
  // Slot 2 of the chain (the value 100) made a continuation to itself.
  const long slot2 = 1024L * b.chainBlock + 4 + 6 * 2;
  index_testing::patchFile(b.path, slot2, std::string("\x02\x00", 2) + le16(b.chainBlock) + le16(2));
  IndexFile index;
  ASSERT_EQ(index.open(b.path.c_str(), IndexFile::kReadOnly), 0);
  ASSERT_EQ(index.find(numberedKey(3, 120), BTree::kExact), 0);
  EXPECT_EQ(index.entry().value, 3u);
  std::vector<DWORD> values{7};
  EXPECT_EQ(index.keyValues(0xFF, values), -1);
  EXPECT_EQ(values, std::vector<DWORD>{7});
  EXPECT_TRUE(index.damaged());
  EXPECT_EQ(index.failure(), IndexFile::Failure::kDamaged);

  ASSERT_EQ(index.find(numberedKey(3, 120), BTree::kExact), 0);
  EXPECT_EQ(index.next(true), -1);
  EXPECT_EQ(index.failure(), IndexFile::Failure::kDamaged);
}

// A node of the index as a copy of its bytes holds it.
BTreeNode nodeIn(std::string& bytes, WORD block) {
  return BTreeNode(reinterpret_cast<BYTE*>(bytes.data()) + 1024L * block, 1024);
}

// Blocks that are each well formed, but a link, a child or a continuation
// that leads to the wrong one: a walk or a look-up through it meets damage,
// rather than missing keys or handing out another key's values.
TEST(IndexDamage, LinksThatLeadToTheWrongBlockAreDamage) {
  struct Case {
    const char* what;
    // The offset in the file and the bytes put there, given the file's bytes.
    std::pair<long, std::string> (*patch)(const Built&, std::string& bytes);
  };
  const Case cases[] = {
      {"a root child leading to the leaf after its own",
       [](const Built& b, std::string& bytes) {
         BTreeNode root = nodeIn(bytes, b.root);
         return std::make_pair(1024L * b.root + root.entryOffset(2), le16(root.child(3)));
       }},
      {"the first leaf linking past the second",
       [](const Built& b, std::string& bytes) {
         return std::make_pair(1024L * b.firstLeaf + 2, le16(nodeIn(bytes, b.secondLeaf).next()));
       }},
      {"the first leaf's link cut",
       [](const Built& b, std::string&) { return std::make_pair(1024L * b.firstLeaf + 2, le16(0)); }},
      // Slot 3 begins the chain of key 4; slot 2 ends the chain of key 3.
      {"a continuation leading back into another chain",
       [](const Built& b, std::string&) {
         return std::make_pair(1024L * b.chainBlock + 4 + 6 * 3,
                               std::string("\x02\x00", 2) + le16(b.chainBlock) + le16(2));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    Built b = build(dir);
    {
      // A second chain, after the first in the same block.
      IndexFile index;
      ASSERT_EQ(index.open(b.path.c_str(), IndexFile::kReadWrite), 0);
      ASSERT_EQ(index.insert(numberedKey(4, 120), IndexEntry{0x10, 0, 101}, false), 0);
      ASSERT_EQ(index.close(), 0);
    }
    std::string bytes = index_testing::fileBytes(b.path);
    const auto [at, patch] = c.patch(b, bytes);
    index_testing::patchFile(b.path, at, patch);

    IndexFile index;
    ASSERT_EQ(index.open(b.path.c_str(), IndexFile::kReadOnly), 0);
    index_testing::Contents all;
    (void)index_testing::readAll(index, all);
    std::map<int, std::vector<DWORD>> found;
    for (int i = 0; i < 20; ++i) found[i] = index_testing::valuesOf(index, numberedKey(i, 120));
    EXPECT_TRUE(index.damaged());
    // What was read before the damage showed is each key's own.
    const std::map<int, std::vector<DWORD>> own{{3, {3, 100}}, {4, {4, 101}}};
    for (const auto& [n, values] : found)
      for (DWORD v : values)
        EXPECT_TRUE(v == static_cast<DWORD>(n) || (own.count(n) && own.at(n).back() == v)) << n << ": " << v;
  }
}

}  // namespace
