// A look-up of a key longer than the longest key a node of the file's
// blocks holds (493 bytes in blocks of 512, 512 bytes in larger ones) finds
// nothing exactly, not a stored key that begins it; at or after it, the
// next key after that stored one.
#include <gtest/gtest.h>

#include <string>

#include "storage/index/btree.h"
#include "storage/index/index_file.h"
#include "support/format_trials.h"
#include "support/format_writer.h"
#include "support/index_contents.h"
#include "support/temp_dir.h"

namespace cut_keys {

TEST(IndexCutKeys, ALookUpOfAKeyLongerThanABlockHoldsFindsNothing) {
  struct Case {
    const char* what;
    int blockSize;
    bool ours;      // written by this program's writer, else by the format's
    size_t stored;  // the longest key the blocks hold
    size_t asked;   // a key that begins with it
  };
  const Case cases[] = {
      {"the format's file, blocks of 512", 512, false, 493, 500},
      {"the format's file, blocks of 512, one byte more", 512, false, 493, 494},
      {"the format's file, blocks of 1,024", 1024, false, 512, 600},
      {"the format's file, blocks of 2,048", 2048, false, 512, 513},
      {"this program's file", 1024, true, 512, 513},
      {"this program's file, a key of 600", 1024, true, 512, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::mt19937 rng(5);
    const std::string asked = "m" + index_testing::randomLetters(rng, c.asked - 1);
    const std::string stored = asked.substr(0, c.stored);
    const std::string before = "a" + index_testing::randomLetters(rng, 40);
    const std::string after = "z" + index_testing::randomLetters(rng, 40);
    // In this order: in blocks of 512 the format splits a leaf of one long
    // key for ever when a key after it comes after it.
    const testing_support::TempDir dir;
    const std::string path = dir.file("cut.idx");
    if (c.ours) {
      IndexFile index;
      ASSERT_EQ(index.open(path.c_str(), IndexFile::kCreateReadWrite), 0);
      for (const std::string* key : {&after, &stored, &before})
        ASSERT_EQ(index.insert(*key, IndexEntry{0x10, 0, static_cast<DWORD>(key->size())}, false), 0);
      ASSERT_EQ(index.close(), 0);
    } else {
      index_testing::FormatWriter w(c.blockSize);
      for (const std::string* key : {&after, &stored, &before})
        ASSERT_TRUE(w.insert(*key, 0x10, static_cast<DWORD>(key->size())));
      dir.write("cut.idx", w.bytes());
    }
    IndexFile index;
    ASSERT_EQ(index.open(path.c_str(), IndexFile::kReadOnly), 0);
    // (The format's own reader may read a stored key this long 256 bytes
    // short; this program's writer keeps it whole.)
    if (c.ours) {
      ASSERT_EQ(index.find(stored, BTree::kExact), 0);
      EXPECT_EQ(index.key(), stored);
    }
    EXPECT_EQ(index.find(asked, BTree::kExact), -1);
    EXPECT_EQ(index.failure(), IndexFile::Failure::kNone);
    ASSERT_EQ(index.find(asked, BTree::kAtOrAfter), 0);
    EXPECT_TRUE(index.key() == after) << "found a key of " << index.key().size()
                                      << " bytes: " << index.key().substr(0, 12);
    EXPECT_FALSE(index.damaged());
  }
}

}  // namespace cut_keys
