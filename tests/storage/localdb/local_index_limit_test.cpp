// An index whose block numbers have run out (65535 blocks, whatever their
// size) refuses the change that needs another block, with a message that
// says so; it loses nothing, and the database still opens and reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "storage/index/block_pool.h"
#include "storage/localdb/local_database.h"
#include "support/local_db.h"
#include "win/user.h"

namespace index_limit {

using localdb_testing::LocalDb;

std::string manyWords(const std::string& word) {
  std::string title = "Title=en:";
  for (int i = 0; i < 400; ++i) title += word + std::to_string(i) + " ";
  return title + "\n";
}

TEST(LocalIndexLimit, AFullIndexRefusesTheChangeAndKeepsEverything) {
  for (const int blockSize : {1024, 4096}) {
    SCOPED_TRACE("blocks of " + std::to_string(blockSize));
    LocalDb local("dovirev", "rootcollection", blockSize);
    Ref<KXObject> shelf = local.collection("shelf", nullptr);
    for (int i = 0; i < 20; ++i)
      local.insert("Type=Document\nDocumentType=text\nName=doc" + std::to_string(i) + "\nKeyword=star\n", shelf);
    const std::string shelfId = shelf->getObjectIdText().str();
    shelf = nullptr;
    local.close();
    // Every block number taken: the file reaches block 65535 (a sparse
    // file; the blocks past the tree are never read).
    const std::string index = local.dir().path().string() + "/DOVIREV.IDX";
    const std::uintmax_t full = (static_cast<std::uintmax_t>(BlockPool::kHighestBlock) + 1) * blockSize;
    std::filesystem::resize_file(index, full);
    local.reopen();
    ASSERT_EQ(local.db().getError(), 0);

    win::ClearMessageBoxLog();
    Ref<KXObject> big = local.make("Type=Document\nDocumentType=text\nName=big\n" + manyWords("novel"));
    EXPECT_FALSE(local.db().insertObject(big, local.fetch(shelfId), 0));
    EXPECT_EQ(local.db().getError(), LocalDatabase::kErrIndexFull);
    const std::string text = local.db().getErrorText().str();
    EXPECT_NE(text.find("index is full"), std::string::npos) << text;
    EXPECT_NE(text.find(local.config()), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(blockSize)), std::string::npos) << text;
    // The file written is named as this machine spells it.
    EXPECT_NE(text.find(index), std::string::npos) << text;
    ASSERT_EQ(win::MessageBoxLog().size(), 1u);
    EXPECT_EQ(win::MessageBoxLog()[0].text, text);

    // Nothing of it, everything from before, now and after a reopen.
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "this session" : "reopened");
      EXPECT_TRUE(local.names(nullptr, kRequestKeyQuery, "Name=big").empty());
      EXPECT_TRUE(local.names(nullptr, kRequestKeyQuery, "Title=en:novel7").empty());
      EXPECT_EQ(local.names(nullptr, kRequestKeyQuery, "Keyword=star").size(), 20u);
      EXPECT_EQ(local.names(local.fetch(shelfId), kRequestMembers).size(), 20u);
      local.reopen();
      ASSERT_EQ(local.db().getError(), 0) << local.db().getErrorText().c_str();
    }
    EXPECT_EQ(std::filesystem::file_size(index), full);
  }
}

}  // namespace index_limit
