// Index files kept as they are, where the format's writer put a key into the
// leaf its search's cursor ended in (below the bound the leaf's parent
// gives), and a file of this program's own where bytes a split left after a
// leaf's last entry continue a stored key's start into the bytes of a key
// never stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "storage/index/btree.h"
#include "storage/index/index_file.h"
#include "support/format_reading.h"
#include "support/format_serving.h"
#include "support/temp_dir.h"

namespace cursor_fixtures {

std::string fixture(const char* name) {
  return testing_support::TempDir::read(std::string(ZEMRA_SOURCE_DIR "/tests/data/storage/") + name);
}

// Every live key walked once, in key order, and found by an exact look-up;
// no damage told; the tree verified. Their keys are shorter than 256 bytes,
// so the band tables tell their contents exactly.
TEST(IndexCursorFixtures, KeysBelowTheirLeafsBoundAreWalkedAndFound) {
  struct Fixture {
    const char* name;
    size_t liveEntries;
  };
  for (const Fixture& f : {Fixture{"walk-skips-cz.IDX", 12}, Fixture{"alt-512-3524.IDX", 231}}) {
    SCOPED_TRACE(f.name);
    const std::string bytes = fixture(f.name);
    const index_testing::FormatTree tree(bytes);
    const index_testing::FormatLeaves leaves = tree.leaves();
    size_t entries = 0;
    for (const auto& [leaf, held] : leaves) {
      EXPECT_TRUE(tree.node(leaf).wellFormed) << "leaf " << leaf;
      for (const index_testing::FormatEntry& e : held) entries += !(e.flags & 1);
    }
    ASSERT_EQ(entries, f.liveEntries);
    // Walked first, from a fresh open, before any look-up has read the tree.
    std::vector<std::pair<std::string, DWORD>> expected, walked;
    for (const auto& [leaf, held] : leaves)
      for (const index_testing::FormatEntry& e : held)
        if (!(e.flags & 1)) expected.emplace_back(e.key, e.value);
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const testing_support::TempDir dir;
    {
      const std::string path = dir.write("fresh.idx", bytes);
      IndexFile index;
      ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
      for (int rc = index.find("", BTree::kAtOrAfter); rc == 0 && walked.size() <= expected.size();
           rc = index.next(true))
        walked.emplace_back(index.key(), index.entry().value);
      EXPECT_FALSE(index.damaged());
      EXPECT_EQ(walked.size(), expected.size());
      EXPECT_TRUE(walked == expected);
    }
    EXPECT_EQ(index_testing::serveFormatFile(bytes, leaves, dir).what(), "served whole");
  }
}

// Files of the format's writer (the cursor's reading) where this program's
// insert puts a key last in a leaf and after the first live key the links
// lead to, which leaves the links going back: what it judged of the parts
// around the insert must not serve its look-ups after it, and every key is
// found again. In the first (512-byte blocks) twins of one key fill the
// leaves between the leaf and that key, and the insert goes after the
// twins' live entry, as the format's insert into the descent's leaf does;
// in the second (1,024-byte blocks) the leaves between hold deleted entries
// only, of keys after the one inserted.
TEST(IndexCursorFixtures, AnInsertThatLeavesTheLinksGoingBackKeepsEveryKeyFound) {
  struct Case {
    const char* name;
    size_t keys;
    const char* added;
    int alphabets;  // the added key goes on with the alphabet so many times
  };
  for (const Case& c :
       {Case{"insert-after-twins-512.IDX", 11, "fvcxmzltstwtrulkoexgtxgtgkpdubtuxnuepueodgbubbhaxhbablmttoucxjdrby", 0},
        // A key long enough that its leaf splits, and it goes last there.
        Case{"insert-past-deleted-leaves-1024.IDX", 308, "hxqrep", 15}}) {
    SCOPED_TRACE(c.name);
    std::string added = c.added;
    for (int i = 0; i < c.alphabets; ++i) added += "abcdefghijklmnopqrstuvwxyz";
    const testing_support::TempDir dir;
    const std::string path = dir.write("shared.idx", fixture(c.name));
    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadWrite), 0);
    std::vector<std::string> keys;
    for (int rc = index.find("", BTree::kAtOrAfter); rc == 0 && keys.size() < 1000; rc = index.next(true))
      keys.push_back(index.key());
    ASSERT_EQ(keys.size(), c.keys);
    for (const std::string& key : keys) ASSERT_EQ(index.find(key, BTree::kExact), 0) << key;
    ASSERT_EQ(index.insert(added, IndexEntry{0x10, 0, 70000}, false), 0);
    keys.push_back(added);
    for (const std::string& key : keys) EXPECT_EQ(index.find(key, BTree::kExact), 0) << key;
    std::vector<std::string> walked;
    for (int rc = index.find("", BTree::kAtOrAfter); rc == 0 && walked.size() < 1000; rc = index.next(true))
      walked.push_back(index.key());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(walked, keys);
    EXPECT_FALSE(index.damaged());
  }
}

// An exact look-up finds only keys that were stored: the start of a stored
// key continued by 256 bytes of a longer key, whatever a leaf holds after
// its last entry.
TEST(IndexCursorFixtures, AnExactLookUpFindsOnlyStoredKeys) {
  const testing_support::TempDir dir;
  const std::string path = dir.write("absent.idx", fixture("absent-prefix-found.IDX"));
  IndexFile index;
  ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
  std::vector<std::string> keys;
  for (int rc = index.find("", BTree::kAtOrAfter); rc == 0 && keys.size() < 10; rc = index.next(true))
    keys.push_back(index.key());
  ASSERT_FALSE(index.damaged());
  ASSERT_EQ(keys.size(), 4u);
  const std::set<std::string> stored(keys.begin(), keys.end());
  std::vector<std::string> absent;
  for (const std::string& shorter : keys)
    for (const std::string& longer : keys)
      for (size_t more = 1; shorter.size() + more <= longer.size(); ++more)
        if (longer.compare(0, shorter.size(), shorter) == 0) absent.push_back(longer.substr(0, shorter.size() + more));
  ASSERT_GT(absent.size(), 256u);
  size_t found = 0;
  std::string first;
  for (const std::string& key : absent) {
    if (stored.count(key) || index.find(key, BTree::kExact) != 0) continue;
    if (!found++) first = std::to_string(key.size()) + " bytes, as " + std::to_string(index.key().size());
  }
  EXPECT_EQ(found, 0u) << "the first: " << first;
  EXPECT_FALSE(index.damaged());
  for (const std::string& key : keys) {
    EXPECT_EQ(index.find(key, BTree::kExact), 0) << key.size() << " bytes";
    EXPECT_EQ(index.key(), key);
  }
}

}  // namespace cursor_fixtures
