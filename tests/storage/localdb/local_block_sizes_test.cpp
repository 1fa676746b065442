// A data set's index may have blocks of any size its header allows: each
// keeps every key and every value of a long chain, however the blocks'
// slots and entries fall at their ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/localdb/local_database.h"
#include "support/local_db.h"

namespace block_sizes {

using localdb_testing::LocalDb;

TEST(LocalBlockSizes, EveryBlockSizeKeepsItsKeysAndChains) {
  constexpr int kValues = 1500;  // one key's chain, over several chain blocks
  constexpr int kKeys = 3000;    // keys enough to split leaves and inner nodes
  for (const int blockSize : {256, 1000, 1024, 2048, 3000, 4096, 8192, 32768}) {
    SCOPED_TRACE("blocks of " + std::to_string(blockSize));
    LocalDb local("dovirev", "rootcollection", blockSize);
    const int dataSet = local.db().defaultDataSet();
    {
      KeyedStore& store = *local.db().keyedStore();
      KeyedStore::Operation operation(store);
      for (int i = 1; i <= kValues; ++i)
        ASSERT_TRUE(store.insertKey(dataSet, "KEYWORD=COMMON", DataItem::kWord, static_cast<std::uint32_t>(i)));
      for (int i = 0; i < kKeys; ++i)
        ASSERT_TRUE(store.insertKey(dataSet, "TITLE=ENWORD" + std::to_string(i), DataItem::kWord, 7));
      ASSERT_TRUE(operation.end());
    }
    local.reopen();
    KeyedStore& store = *local.db().keyedStore();
    std::vector<KeyedStore::Hit> hits;
    store.collect(dataSet, "KEYWORD=COMMON", false, hits);
    ASSERT_EQ(hits.size(), static_cast<size_t>(kValues));
    for (int i = 0; i < kValues; ++i) EXPECT_EQ(hits[static_cast<size_t>(i)].value, static_cast<std::uint32_t>(i + 1));
    hits.clear();
    store.collect(dataSet, "TITLE=ENWORD", true, hits);
    EXPECT_EQ(hits.size(), static_cast<size_t>(kKeys));
    EXPECT_FALSE(store.damaged());
  }
}

}  // namespace block_sizes
