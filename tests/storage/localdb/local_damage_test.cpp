// A database whose files were damaged behind its back either opens with
// everything its last finished operation left, or is refused with an error
// that names the damaged file. It never opens empty and silent.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/stores/store_registry.h"
#include "storage/index/btree_node.h"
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

// The block size an index's header gives.
std::uint32_t blockSizeOf(const std::string& index) {
  const std::string head = testing_support::TempDir::read(index);
  return head.size() < 4 ? 0 : static_cast<std::uint8_t>(head[2]) | static_cast<std::uint8_t>(head[3]) << 8;
}

void writeJournal(const std::string& index, std::uint32_t block) {
  const std::uint32_t blockSize = blockSizeOf(index);
  FILE* f = std::fopen(IndexJournal::pathFor(index).c_str(), "wb");
  ASSERT_TRUE(f);
  const std::string j = forgedJournal(blockSize, static_cast<std::uint32_t>(std::filesystem::file_size(index)), block);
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
      {"index cut to its header", "DOVIREV.IDX",
       [](const std::string& d) { cutFile(d + "/DOVIREV.IDX", blockSizeOf(d + "/DOVIREV.IDX")); }},
      {"index cut in the middle", "DOVIREV.IDX",
       [](const std::string& d) { cutFile(d + "/DOVIREV.IDX", std::filesystem::file_size(d + "/DOVIREV.IDX") / 2); }},
      {"index cut to nothing", "DOVIREV.IDX", [](const std::string& d) { cutFile(d + "/DOVIREV.IDX", 0); }},
      {"record file cut short", "DOVIREV.SDO",
       [](const std::string& d) { cutFile(d + "/DOVIREV.SDO", std::filesystem::file_size(d + "/DOVIREV.SDO") - 20); }},
      {"a block of noise in the tree", "DOVIREV.IDX",
       [](const std::string& d) {
         const std::uint32_t size = blockSizeOf(d + "/DOVIREV.IDX");
         overwrite(d + "/DOVIREV.IDX", size, std::string(size, '\x5A'));
       }},
      {"a forged journal", "DOVIREV.IDX", [](const std::string& d) { writeJournal(d + "/DOVIREV.IDX", 1); }},
      // 4 GiB and one block in: in 32 bits, block 1 again.
      {"a journal naming a block beyond the index", "DOVIREV.IDX",
       [](const std::string& d) {
         writeJournal(d + "/DOVIREV.IDX", (1ull << 32) / blockSizeOf(d + "/DOVIREV.IDX") + 1);
       }},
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

namespace tree_damage {

using localdb_testing::LocalDb;

constexpr int kDocuments = 2000;

// A database whose index has inner nodes, closed, and its index's bytes;
// of 1024-byte blocks, as older data sets have, for a tree two levels deep.
struct Built {
  LocalDb local{"dovirev", "rootcollection", 1024};
  std::string index;
  std::string bytes;
  Built() {
    Ref<KXObject> shelf = local.collection("shelf", nullptr);
    for (int i = 0; i < kDocuments; ++i)
      local.insert("Type=Document\nDocumentType=text\nName=doc" + std::to_string(i) + "\nKeyword=star\nTitle=en:word" +
                       std::to_string(i) + " common\n",
                   shelf);
    shelf = nullptr;
    local.close();
    index = local.dir().path().string() + "/DOVIREV.IDX";
    bytes = testing_support::TempDir::read(index);
  }
};

WORD wordAt(const std::string& bytes, size_t at) {
  return static_cast<WORD>(static_cast<BYTE>(bytes[at]) | static_cast<BYTE>(bytes[at + 1]) << 8);
}
void putWord(std::string& bytes, size_t at, WORD value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}
BTreeNode nodeAt(std::string& bytes, WORD block) {
  const int size = wordAt(bytes, 2);
  return BTreeNode(reinterpret_cast<BYTE*>(bytes.data()) + static_cast<size_t>(block) * size, size);
}

// Opening either refuses the database naming the index, or serves every
// object; the number of objects an opened database serves, else -1.
int openAndCount(const LocalDb& local) {
  ClearObjectCache();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + local.config())));
  if (db->getError() != 0) {
    const std::string text = db->getErrorText().str();
    EXPECT_NE(text.find("DOVIREV.IDX"), std::string::npos) << text;
    return -1;
  }
  // Through one long chain of values, through a walk of the leaves, and
  // through a look-up of each name down the inner nodes.
  auto count = [&db](const std::string& query) {
    std::unique_ptr<ResultSet> hits = db->query(query, false);
    return hits ? hits->total() : 0;
  };
  int served = std::min(count("Keyword=star"), count("Name=doc*"));
  int named = 0;
  for (int i = 0; i < kDocuments; ++i) named += count("Name=doc" + std::to_string(i)) == 1 ? 1 : 0;
  served = std::min(served, named);
  EXPECT_FALSE(db->keyedStore()->damaged());
  return served;
}

// Damage that leaves every block well formed but the tree out of shape: the
// walk through the leaves at opening does not see it, look-ups do.
TEST(LocalDatabaseDamage, ATreeOutOfShapeIsRefusedByName) {
  Built built;
  const WORD root = wordAt(built.bytes, 4);
  const WORD firstLeaf = wordAt(built.bytes, 6);
  ASSERT_NE(root, 0) << "the index needs inner nodes";
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"a child of the root leads where its neighbour leads",
       [root](std::string& b) {
         BTreeNode n = nodeAt(b, root);
         ASSERT_GE(n.count(), 3);
         const size_t at = static_cast<size_t>(root) * wordAt(b, 2) + static_cast<size_t>(n.entryOffset(2));
         putWord(b, at, n.child(3));
       }},
      {"the first leaf's link to the next one cut", [firstLeaf](std::string& b) { nodeAt(b, firstLeaf).setNext(0); }},
      {"a leaf's link skips the next leaf",
       [firstLeaf](std::string& b) {
         const WORD second = nodeAt(b, firstLeaf).next();
         ASSERT_NE(second, 0);
         nodeAt(b, firstLeaf).setNext(nodeAt(b, second).next());
       }},
      {"the first leaf's link leads back to itself",
       [firstLeaf](std::string& b) { nodeAt(b, firstLeaf).setNext(firstLeaf); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = built.bytes;
    c.damage(bytes);
    built.local.dir().write("DOVIREV.IDX", bytes);
    std::filesystem::remove(IndexJournal::pathFor(built.index));
    const int served = openAndCount(built.local);
    EXPECT_TRUE(served == -1 || served == kDocuments) << "opened with error 0, serving " << served;
  }
}

// A block of noise anywhere in the index, trial after trial: refused or
// harmless, never part of the objects in silence.
TEST(LocalDatabaseDamage, ABlockOfNoiseIsRefusedOrHarmless) {
  Built built;
  const size_t size = wordAt(built.bytes, 2);
  const size_t blocks = built.bytes.size() / size;
  std::mt19937 random(20261212);
  for (int trial = 0; trial < 60; ++trial) {
    std::string bytes = built.bytes;
    const size_t block = 1 + random() % (blocks - 1);
    for (size_t i = 0; i < size; ++i) bytes[block * size + i] = static_cast<char>(random());
    SCOPED_TRACE("noise in block " + std::to_string(block));
    built.local.dir().write("DOVIREV.IDX", bytes);
    std::filesystem::remove(IndexJournal::pathFor(built.index));
    const int served = openAndCount(built.local);
    EXPECT_TRUE(served == -1 || served == kDocuments) << "opened with error 0, serving " << served;
  }
}

}  // namespace tree_damage
