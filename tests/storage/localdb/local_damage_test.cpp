// A database whose files were damaged behind its back is refused with an
// error that names the damaged file only where what it holds cannot be
// reached at all (its index cut before its tree, its records cut short, a
// journal that is not its own). Any other damage of the index leaves the
// rest of it in reach: the data set opens, says so once, answers every
// question that does not need the damaged part as the whole index would,
// refuses (with one box naming the file) those that do, never serves a
// deleted object, and takes no change. It never opens empty and silent.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/stores/store_registry.h"
#include "storage/index/btree_node.h"
#include "storage/index/index_journal.h"
#include "storage/localdb/local_database.h"
#include "support/asked.h"
#include "support/local_db.h"
#include "support/temp_dir.h"
#include "win/user.h"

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
  const char* file;  // the file named in the refusal or the box
  bool opens;        // the rest of the data set is in reach
  std::function<void(const std::string& dir)> apply;
};

TEST(LocalDatabaseDamage, DamagedFilesAreRefusedByNameOrServedRightAndToldOnce) {
  const Damage cases[] = {
      {"index cut to its header", "DOVIREV.IDX", false,
       [](const std::string& d) { cutFile(d + "/DOVIREV.IDX", blockSizeOf(d + "/DOVIREV.IDX")); }},
      {"index cut in the middle", "DOVIREV.IDX", false,
       [](const std::string& d) { cutFile(d + "/DOVIREV.IDX", std::filesystem::file_size(d + "/DOVIREV.IDX") / 2); }},
      {"index cut to nothing", "DOVIREV.IDX", false, [](const std::string& d) { cutFile(d + "/DOVIREV.IDX", 0); }},
      // Its last record's end: the records all begin within the file.
      {"record file cut short", "DOVIREV.SDO", true,
       [](const std::string& d) { cutFile(d + "/DOVIREV.SDO", std::filesystem::file_size(d + "/DOVIREV.SDO") - 20); }},
      {"a block of noise in the tree", "DOVIREV.IDX", true,
       [](const std::string& d) {
         const std::uint32_t size = blockSizeOf(d + "/DOVIREV.IDX");
         overwrite(d + "/DOVIREV.IDX", size, std::string(size, '\x5A'));
       }},
      {"a forged journal, taken back", "DOVIREV.IDX", true,
       [](const std::string& d) { writeJournal(d + "/DOVIREV.IDX", 1); }},
      // 4 GiB and one block in: in 32 bits, block 1 again.
      {"a journal naming a block beyond the index", "DOVIREV.IDX", false,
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

    const localdb_testing::QuietLogbook logbook;
    ClearObjectCache();
    win::ClearMessageBoxLog();
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + local.config())));
    const std::vector<win::MessageBoxRecord> told = win::MessageBoxLog();
    if (db->getError() != 0) {
      EXPECT_FALSE(c.opens) << "refused";
      const std::string text = db->getErrorText().str();
      EXPECT_NE(text.find(c.file), std::string::npos) << text;
      EXPECT_NE(text.find("damaged"), std::string::npos) << text;
      continue;
    }
    EXPECT_TRUE(c.opens) << "opened";
    // Opened: what is in reach is served whole, the rest refused; damage
    // met at the open is told there, once.
    ASSERT_LE(told.size(), 1u);
    if (!told.empty()) EXPECT_NE(told[0].text.find(c.file), std::string::npos) << told[0].text;
    Ref<KXObject> back = objectForRecord(db->getRecord(CString(shelfId)), Ref<Store>(db.get()));
    if (back) {
      const std::unique_ptr<ResultSet> members = db->relations(back, kRequestMembers);
      EXPECT_TRUE(!members || members->total() == 3) << "members answered short";
    }
    const std::unique_ptr<ResultSet> stars = db->query("Keyword=star", false);
    EXPECT_TRUE(!stars || stars->total() == 3) << "stars answered short";
    // Damage met takes every change away; a data set without any takes them.
    const bool damaged = db->keyedStore()->damaged();
    EXPECT_EQ(damaged, !back || !stars || !told.empty());
    Ref<KXObject> doc(createObject("Type=Document\nDocumentType=text\nName=delta\n"));
    doc->setStore(Ref<Store>(db.get()));
    EXPECT_EQ(db->insertObject(doc, back, 0), !damaged);
  }
}

}  // namespace

namespace tree_damage {

using localdb_testing::Answer;
using localdb_testing::LocalDb;
using localdb_testing::Opened;
using localdb_testing::Question;

constexpr int kDocuments = 2000;

// A database whose index has inner nodes, one in twenty of its documents
// deleted, closed, and its index's bytes; of 1024-byte blocks, as older
// data sets have, for a tree two levels deep. Its files are readable by a
// program that may not write them.
struct Built {
  LocalDb local{"dovirev", "rootcollection", 1024};
  std::string index;
  std::string bytes;
  std::string shelf;
  std::vector<std::string> ids;
  std::set<std::string> deleted;
  Built() {
    Ref<KXObject> shelfObject = local.collection("shelf", nullptr);
    std::vector<Ref<KXObject>> gone;
    for (int i = 0; i < kDocuments; ++i) {
      Ref<KXObject> doc = local.insert("Type=Document\nDocumentType=text\nName=doc" + std::to_string(i) +
                                           "\nKeyword=star\nTitle=en:word" + std::to_string(i) + " common\n",
                                       shelfObject);
      ids.push_back(doc->getObjectIdText().str());
      if (i % 20 == 7) gone.push_back(doc);
    }
    deleted = localdb_testing::DeleteEach(local.db(), gone);
    shelf = shelfObject->getObjectIdText().str();
    shelfObject = nullptr;
    local.close();
    index = local.dir().path().string() + "/DOVIREV.IDX";
    bytes = testing_support::TempDir::read(index);
    namespace fs = std::filesystem;
    fs::permissions(local.dir().path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
  }

  // The members, a long chain of values, a walk of the leaves, single
  // look-ups and records, deleted objects among them; with `everyName`,
  // a look-up of each document's name down the inner nodes too.
  std::vector<Question> questions(bool everyName) const {
    std::vector<Question> q = {{kRequestMembers, ""},
                               {kRequestKeyQuery, "Keyword=star"},
                               {kRequestKeyQuery, "Name=doc1*"},
                               {kRequestKeyQuery, "Title=en:word19*"}};
    for (int i : {0, 7, 500, 1000, 1007, 1500, 1999}) {
      q.push_back({kRequestKeyQuery, "Name=doc" + std::to_string(i)});
      q.push_back({0, ids[static_cast<size_t>(i)]});
    }
    for (int i = 0; everyName && i < kDocuments; ++i) q.push_back({kRequestKeyQuery, "Name=doc" + std::to_string(i)});
    return q;
  }
};

// Opens the database as it is (as a program that may only read it, with
// `reader`) and asks every question: the open is never refused, tells the
// damage at most once, naming the index; each answer is the undamaged
// index's or a refusal with one box naming it, and no deleted object is
// served. How often the damage was told: at the open, and by questions
// refused. The objects a request finds are taken by their ids, not read:
// what is asked is the index.
int rightOrRefused(const Built& b, const std::vector<Question>& qs, const std::vector<Answer>& whole, bool reader) {
  const localdb_testing::QuietLogbook logbook;
  const Opened got = reader ? localdb_testing::OpenAndAskAsReader(b.local.config(), b.shelf, qs, false)
                            : localdb_testing::OpenAndAsk(b.local.config(), b.shelf, qs, false);
  EXPECT_FALSE(got.refused) << got.error;
  EXPECT_LE(got.boxes, 1u);
  int refused = 0;
  for (size_t i = 0; i < got.answers.size(); ++i) {
    const Answer& a = got.answers[i];
    EXPECT_FALSE(localdb_testing::HoldsAnyOf(a, b.deleted)) << qs[i].text;
    if (a.refused()) {
      ++refused;
      // Members of a collection the damage took are asked of none.
      if (a.boxes != 1 && qs[i].kind != kRequestMembers) ADD_FAILURE() << qs[i].text << ": " << a.boxes << " boxes";
      continue;
    }
    EXPECT_EQ(a.boxes, 0u) << qs[i].text;
    EXPECT_EQ(a.got, whole[i].got) << qs[i].kind << " '" << qs[i].text << "' answered " << a.got.size() << " of "
                                   << whole[i].got.size();
  }
  EXPECT_EQ(got.answers.size(), got.refused ? 0 : qs.size());
  return refused + static_cast<int>(got.boxes);
}

std::vector<Answer> wholeAnswers(const Built& b, const std::vector<Question>& qs) {
  b.local.dir().write("DOVIREV.IDX", b.bytes);
  const Opened whole = localdb_testing::OpenAndAsk(b.local.config(), b.shelf, qs, false);
  EXPECT_FALSE(whole.refused) << whole.error;
  EXPECT_EQ(whole.answers.at(0).got.size(), static_cast<size_t>(kDocuments) - b.deleted.size());
  return whole.answers;
}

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

// Damage that leaves every block well formed but the tree out of shape: the
// open tells it, or a question that meets it is refused; every other
// question is answered whole.
TEST(LocalDatabaseDamage, ATreeOutOfShapeIsToldAndEveryQuestionAnsweredRightOrRefused) {
  Built built;
  const WORD root = wordAt(built.bytes, 4);
  const WORD firstLeaf = wordAt(built.bytes, 6);
  ASSERT_NE(root, 0) << "the index needs inner nodes";
  const std::vector<Question> qs = built.questions(true);
  const std::vector<Answer> whole = wholeAnswers(built, qs);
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
    EXPECT_GT(rightOrRefused(built, qs, whole, false), 0) << "the damage was not told";
  }
}

// A block of noise anywhere in the index, trial after trial (a few of them
// opened by a program that may only read the files): every question is
// answered whole or refused with one box, never with a deleted object.
TEST(LocalDatabaseDamage, ABlockOfNoiseLeavesEveryQuestionAnsweredWholeOrRefused) {
  Built built;
  const std::vector<Question> qs = built.questions(false);
  const std::vector<Answer> whole = wholeAnswers(built, qs);
  const size_t size = wordAt(built.bytes, 2);
  const size_t blocks = built.bytes.size() / size;
  std::mt19937 random(20261212);
  int told = 0;
  for (int trial = 0; trial < 40; ++trial) {
    std::string bytes = built.bytes;
    const size_t block = 1 + random() % (blocks - 1);
    for (size_t i = 0; i < size; ++i) bytes[block * size + i] = static_cast<char>(random());
    SCOPED_TRACE("noise in block " + std::to_string(block));
    built.local.dir().write("DOVIREV.IDX", bytes);
    std::filesystem::remove(IndexJournal::pathFor(built.index));
    told += rightOrRefused(built, qs, whole, trial % 10 == 3);
  }
  // The trials reach blocks that are read.
  EXPECT_GT(told, 0);
}

}  // namespace tree_damage
