// A database whose files were damaged behind its back either opens with
// everything its last finished operation left, or is refused with an error
// that names the damaged file. It never opens empty and silent.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/stores/store_registry.h"
#include "storage/index/index_journal.h"
#include "storage/localdb/local_database.h"
#include "support/local_db.h"
#include "support/temp_dir.h"

namespace {

using localdb_testing::LocalDb;
using Names = std::vector<std::string>;

void cutFile(const std::string& path, std::uintmax_t keep) { std::filesystem::resize_file(path, keep); }

void overwrite(const std::string& path, std::uintmax_t at, const std::string& bytes) {
  std::string all = testing_support::TempDir::read(path);
  ASSERT_LE(at + bytes.size(), all.size());
  all.replace(at, bytes.size(), bytes);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(all.data(), 1, all.size(), f);
  std::fclose(f);
}

// A journal that looks whole (magic, block size, length, checks) but puts
// back a block of noise as block `block`.
std::string forgedJournal(std::uint32_t blockSize, std::uint32_t length, std::uint32_t block) {
  auto fnv = [](const std::string& bytes) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
    return h;
  };
  auto le = [](std::uint32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    return out;
  };
  std::string head = "ZXJ1" + le(blockSize) + le(length);
  head += le(fnv(head));
  std::string record = le(block) + std::string(blockSize, '\x5A');
  record += le(fnv(record));
  return head + record;
}

void writeJournal(const std::string& index, std::uint32_t block) {
  FILE* f = std::fopen(IndexJournal::pathFor(index).c_str(), "wb");
  ASSERT_TRUE(f);
  const std::string j = forgedJournal(1024, static_cast<std::uint32_t>(std::filesystem::file_size(index)), block);
  std::fwrite(j.data(), 1, j.size(), f);
  std::fclose(f);
}

struct Damage {
  const char* what;
  const char* file;  // the file named in the refusal
  std::function<void(const std::string& dir)> apply;
};

TEST(LocalDatabaseDamage, DamagedFilesAreRecoveredOrRefusedByName) {
  const Damage cases[] = {
      {"index cut to its header", "DOVIREV.IDX", [](const std::string& d) { cutFile(d + "/DOVIREV.IDX", 1024); }},
      {"index cut in the middle", "DOVIREV.IDX",
       [](const std::string& d) { cutFile(d + "/DOVIREV.IDX", std::filesystem::file_size(d + "/DOVIREV.IDX") / 2); }},
      {"index cut to nothing", "DOVIREV.IDX", [](const std::string& d) { cutFile(d + "/DOVIREV.IDX", 0); }},
      {"record file cut short", "DOVIREV.SDO",
       [](const std::string& d) { cutFile(d + "/DOVIREV.SDO", std::filesystem::file_size(d + "/DOVIREV.SDO") - 20); }},
      {"a block of noise in the tree", "DOVIREV.IDX",
       [](const std::string& d) { overwrite(d + "/DOVIREV.IDX", 1024, std::string(1024, '\x5A')); }},
      {"a forged journal", "DOVIREV.IDX", [](const std::string& d) { writeJournal(d + "/DOVIREV.IDX", 1); }},
      // 0x400001 blocks of 1024 bytes lie 4 GiB and one block in: in 32 bits,
      // block 1 again.
      {"a journal naming a block beyond the index", "DOVIREV.IDX",
       [](const std::string& d) { writeJournal(d + "/DOVIREV.IDX", 0x400001); }},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    LocalDb local;
    Ref<KXObject> shelf = local.collection("shelf", nullptr);
    for (const char* name : {"alpha", "beta", "gamma"})
      local.insert(std::string("Type=Document\nDocumentType=text\nName=") + name + "\nKeyword=star\n", shelf);
    const std::string shelfId = shelf->getObjectIdText().str();
    shelf = nullptr;
    local.close();
    c.apply(local.dir().path().string());

    ClearObjectCache();
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + local.config())));
    if (db->getError() != 0) {
      const std::string text = db->getErrorText().str();
      EXPECT_NE(text.find(c.file), std::string::npos) << text;
      EXPECT_NE(text.find("damaged"), std::string::npos) << text;
      continue;
    }
    // Opened: then everything is there and it takes writes.
    Ref<KXObject> back = objectForRecord(db->getRecord(CString(shelfId)), Ref<Store>(db.get()));
    ASSERT_TRUE(back) << "opened with error 0 but the collection is gone";
    EXPECT_FALSE(db->keyedStore()->damaged());
    Ref<KXObject> doc(createObject("Type=Document\nDocumentType=text\nName=delta\n"));
    doc->setStore(Ref<Store>(db.get()));
    EXPECT_TRUE(db->insertObject(doc, back, 0));
  }
}

}  // namespace
