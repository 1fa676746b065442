// Two index files another program's writer left, kept as they are: keys of
// 20-120 letters, a few deleted and inserted again up to 50 and up to 600
// times among the others. Each opens and is served whole (every live key
// found, the walk whole and in key order, the tree verified, no damage),
// its contents read from its leaves by the format's band tables, which tell
// keys of these lengths exactly.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/format_reading.h"
#include "support/format_serving.h"
#include "support/temp_dir.h"

namespace format_fixtures {

TEST(IndexFormatFixtures, FilesAnotherWriterLeftAreServedWhole) {
  struct Fixture {
    const char* name;
    size_t liveEntries;
    size_t liveKeys;  // fewer where the format's look-up missed a key and it was inserted again beside it
  };
  for (const Fixture& f : {Fixture{"twins50-1024-352.IDX", 202, 202}, Fixture{"twins-1024-305.IDX", 135, 133}}) {
    SCOPED_TRACE(f.name);
    const std::string bytes =
        testing_support::TempDir::read(std::string(ZEMRA_SOURCE_DIR "/tests/data/storage/") + f.name);
    const index_testing::FormatTree tree(bytes);
    const index_testing::FormatLeaves leaves = tree.leaves();
    size_t entries = 0;
    std::set<std::string> keys;
    for (const auto& [leaf, held] : leaves) {
      EXPECT_TRUE(tree.node(leaf).wellFormed) << "leaf " << leaf;
      for (const index_testing::FormatEntry& e : held) {
        if (e.flags & 1) continue;
        ++entries;
        keys.insert(e.key);
      }
    }
    ASSERT_EQ(entries, f.liveEntries);
    ASSERT_EQ(keys.size(), f.liveKeys);
    const testing_support::TempDir dir;
    EXPECT_EQ(index_testing::serveFormatFile(bytes, leaves, dir).what(), "served whole");
  }
}

}  // namespace format_fixtures
