// A data set this program's writer left right after an anchor's insert: an
// inner node of keys of 12 and 13 bytes whose block holds, after its last
// entry, the entries a split left there. It opens whole, its index
// verifies, and a walk meets every key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/stores/store_registry.h"
#include "net/open/open_by_address.h"
#include "storage/index/btree.h"
#include "storage/index/index_file.h"
#include "storage/localdb/local_database.h"
#include "support/temp_dir.h"
#include "support/tools.h"
#include "win/user.h"

namespace {

using testing_support::HaveTool;

// The data set as the writer left it (CRASH.CFG and its files).
const char* const kDataSet = ZEMRA_SOURCE_DIR "/tests/data/storage/refused-after-insert.tar.xz";

TEST(LocalLeftByInsert, TheDataSetOpensWholeAndEveryKeyIsWalked) {
  ZEMRA_SKIP_WITHOUT(HaveTool("tar") && HaveTool("xz"), "tar and xz unpack the data set");
  testing_support::TempDir dir;
  const std::string unpack = "tar -xJf '" + std::string(kDataSet) + "' -C '" + dir.path().string() + "'";
  ASSERT_EQ(std::system(unpack.c_str()), 0) << unpack;
  const std::string home = dir.file("refused-after-insert");

  {
    IndexFile index;
    ASSERT_EQ(index.open((home + "/CRASH.IDX").c_str(), IndexFile::kReadOnly), 0);
    BTree shape;
    shape.bind(&index.pool());
    EXPECT_TRUE(shape.verify());
    size_t keys = 0;
    std::string last;
    int rc = index.find("", BTree::kAtOrAfter);
    for (; rc == 0; rc = index.next(false)) {
      EXPECT_LE(last, index.key());
      last = index.key();
      ++keys;
    }
    EXPECT_EQ(index.failure(), IndexFile::Failure::kNone);
    EXPECT_FALSE(index.damaged());
    EXPECT_EQ(keys, 7863u);
    ASSERT_EQ(index.close(), 0);
  }

  InstallObjectFactory();
  ClearObjectCache();
  win::ClearMessageBoxLog();
  {
    Ref<LocalDatabase> db = new LocalDatabase(CString("kxlocal:" + home + "/CRASH.CFG"));
    EXPECT_EQ(db->getError(), 0) << db->getErrorText().c_str();
  }
  ClearObjectCache();
}

}  // namespace
