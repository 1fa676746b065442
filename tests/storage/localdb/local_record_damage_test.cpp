// Damage in a data set's record file, and values of its index that name no
// object. A record read through its object's record key must read as that
// object's record: its first line "ObjectID=" and the id, its end mark
// before its data ends, no control character in it. One that does not, or
// a value that names an id which neither a record key nor a record knows,
// is damage: the question that meets it is refused with one box naming the
// file (never answered one object short), and the data set takes no
// change. What every writer leaves (records without a record key, as a
// writer that files one only for a changed record leaves them; tabs,
// escapes and Latin-1 letters; records longer than the reader's cap) is
// served as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/stores/store_registry.h"
#include "storage/index/support/format_reading.h"
#include "storage/localdb/local_database.h"
#include "storage/localdb/local_names.h"
#include "support/asked.h"
#include "support/local_db.h"
#include "support/temp_dir.h"
#include "support/tools.h"
#include "win/user.h"

namespace record_damage {

namespace fs = std::filesystem;
using localdb_testing::Answer;
using localdb_testing::Ask;
using localdb_testing::LocalDb;
using localdb_testing::Question;
using testing_support::HaveTool;
using testing_support::TempDir;

constexpr std::uint32_t kRecordsBase = 0x100;  // where a new data set's record file begins

void overwrite(const std::string& path, size_t at, const std::string& bytes) {
  std::string all = TempDir::read(path);
  ASSERT_LE(at + bytes.size(), all.size());
  all.replace(at, bytes.size(), bytes);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(all.data(), 1, all.size(), f);
  std::fclose(f);
}

std::string noise(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

std::uint32_t idOf(const std::string& idText) {
  std::uint32_t id = 0;
  EXPECT_TRUE(localdb::parseId(idText, id)) << idText;
  return id;
}

// A collection "shelf" of three documents, closed: each document's record
// where its id says, the shelf's members a chain of values.
struct Shelf {
  LocalDb local;
  std::string shelf;
  std::vector<std::string> docs;  // alpha, beta, gamma

  Shelf() {
    Ref<KXObject> s = local.collection("shelf", nullptr);
    for (const char* name : {"alpha", "beta", "gamma"})
      docs.push_back(local
                         .insert(std::string("Type=Document\nDocumentType=text\nName=") + name +
                                     "\nKeyword=star\nTitle=en:" + name + " word\n",
                                 s)
                         ->getObjectIdText()
                         .str());
    shelf = s->getObjectIdText().str();
    s = nullptr;
    local.close();
  }
  std::string file(const char* name) const { return local.dir().file(name); }
  // Where document i's record begins in the record file.
  size_t at(size_t i) const { return idOf(docs[i]) - kRecordsBase; }
  std::vector<Question> questions() const {
    std::vector<Question> q = {{kRequestMembers, ""}, {kRequestKeyQuery, "Keyword=star"}};
    for (const char* name : {"alpha", "beta", "gamma"}) q.push_back({kRequestKeyQuery, std::string("Name=") + name});
    for (const std::string& d : docs) q.push_back({0, d});
    return q;
  }
};

// What one open of a data set gave: the boxes of the open, each answer and
// the texts of its boxes, and whether a change was then taken (with the
// store's error text when not).
struct Asked {
  std::vector<std::string> openBoxes;
  std::vector<Answer> answers;
  std::vector<std::vector<std::string>> boxes;
  bool changeTaken = false;
  std::string changeRefusal;
};

std::vector<std::string> boxTexts() {
  std::vector<std::string> out;
  for (const win::MessageBoxRecord& r : win::MessageBoxLog()) out.push_back(r.text);
  return out;
}

Asked openAndAsk(const std::string& config, const std::string& collection, const std::vector<Question>& qs) {
  const localdb_testing::QuietLogbook logbook;
  InstallObjectFactory();
  ClearObjectCache();
  win::ClearMessageBoxLog();
  Asked out;
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
  EXPECT_EQ(db->getError(), 0) << db->getErrorText().c_str();
  out.openBoxes = boxTexts();
  {
    const Ref<KXObject> shelf = objectForRecord(db->getRecord(CString(collection)), Ref<Store>(db.get()));
    for (const Question& q : qs) {
      out.answers.push_back(Ask(*db, shelf, q));
      out.boxes.push_back(boxTexts());
    }
    Ref<KXObject> doc(createObject("Type=Document\nDocumentType=text\nName=omega\n"));
    doc->setStore(Ref<Store>(db.get()));
    win::ClearMessageBoxLog();
    out.changeTaken = db->insertObject(doc, shelf, 0);
    out.changeRefusal = db->getErrorText().str();
  }
  ClearObjectCache();
  db = nullptr;
  ClearObjectCache();
  return out;
}

// Every answer the whole one or refused with one box that names `file` as
// damaged, in a question's words (not the refusal of an open); at most one
// box at the open, naming it too. How many questions were refused.
int wholeOrRefused(const Asked& got, const Asked& whole, const std::vector<Question>& qs, const std::string& file) {
  EXPECT_LE(got.openBoxes.size(), 1u);
  for (const std::string& box : got.openBoxes) EXPECT_NE(box.find(file), std::string::npos) << box;
  int refused = 0;
  for (size_t i = 0; i < qs.size(); ++i) {
    SCOPED_TRACE(qs[i].text);
    const Answer& a = got.answers.at(i);
    if (!a.refused()) {
      EXPECT_EQ(a.got, whole.answers.at(i).got) << "answered otherwise";
      EXPECT_TRUE(got.boxes[i].empty()) << got.boxes[i].front();
      continue;
    }
    ++refused;
    // The members of a shelf whose own record was taken are asked of none.
    if (qs[i].kind == kRequestMembers && got.boxes[i].empty()) continue;
    EXPECT_EQ(got.boxes[i].size(), 1u);
    if (got.boxes[i].empty()) continue;
    const std::string& box = got.boxes[i][0];
    EXPECT_NE(box.find(file), std::string::npos) << box;
    EXPECT_NE(box.find("damaged"), std::string::npos) << box;
    EXPECT_EQ(box.find("could not be repaired"), std::string::npos) << box;
  }
  return refused;
}

TEST(LocalRecordDamage, ARecordThatDoesNotReadAsOneRefusesTheQuestionsThatMeetIt) {
  struct Case {
    const char* what;
    const char* file;  // named in the boxes and in the refusal of a change
    std::function<void(Shelf&)> damage;
  };
  const Case cases[] = {
      {"noise inside beta's record", "DOVIREV.SDO",
       [](Shelf& s) { overwrite(s.file("DOVIREV.SDO"), s.at(1) + 24, noise(40, 1)); }},
      {"noise over beta's first line", "DOVIREV.SDO",
       [](Shelf& s) { overwrite(s.file("DOVIREV.SDO"), s.at(1), noise(16, 2)); }},
      {"one letter of beta's id changed", "DOVIREV.SDO",
       [](Shelf& s) { overwrite(s.file("DOVIREV.SDO"), s.at(1) + 17, "z"); }},
      {"noise over beta's end mark and gamma's first line", "DOVIREV.SDO",
       [](Shelf& s) { overwrite(s.file("DOVIREV.SDO"), s.at(2) - 4, noise(16, 3)); }},
      {"the record file cut inside gamma's record", "DOVIREV.SDO",
       [](Shelf& s) { fs::resize_file(s.file("DOVIREV.SDO"), s.at(2) + 30); }},
      {"a member that is no object", "DOVIREV.IDX",
       [](Shelf& s) {
         s.local.reopen();
         KeyedStore& store = *s.local.db().keyedStore();
         EXPECT_TRUE(store.insertKey(s.local.db().defaultDataSet(),
                                     localdb::idKey(localdb::KeyKind::kChild, idOf(s.shelf)), DataItem::kText,
                                     idOf(s.docs[2]) + 4));
         s.local.close();
       }},
      // Read as it stands, the first member would be skipped as deleted.
      {"the first slot of the members' chain marked both deleted and continuation", "DOVIREV.IDX",
       [](Shelf& s) {
         const std::string path = s.file("DOVIREV.IDX");
         const index_testing::FormatTree tree(TempDir::read(path));
         const std::string key = localdb::idKey(localdb::KeyKind::kChild, idOf(s.shelf));
         for (const auto& [leaf, entries] : tree.leaves())
           for (const index_testing::FormatEntry& e : entries)
             if (e.key == key && (e.flags & 2)) {
               const size_t slot = e.value >> 16;
               overwrite(path, tree.offsetOf(static_cast<WORD>(e.value & 0xFFFF), 4 + 6 * slot), "\x03");
               return;
             }
         ADD_FAILURE() << "the members are no chain";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shelf s;
    const std::vector<Question> qs = s.questions();
    const Asked whole = openAndAsk(s.local.config(), s.shelf, qs);
    ASSERT_EQ(whole.answers.at(0).got.size(), 3u);
    EXPECT_TRUE(whole.changeTaken);
    Shelf damaged;
    c.damage(damaged);
    const Asked got = openAndAsk(damaged.local.config(), damaged.shelf, qs);
    // The same data set but for the damage: the ids are the same.
    ASSERT_EQ(damaged.docs, s.docs);
    EXPECT_GT(wholeOrRefused(got, whole, qs, c.file), 0) << "the damage was not met";
    EXPECT_FALSE(got.changeTaken);
    EXPECT_NE(got.changeRefusal.find(c.file), std::string::npos) << got.changeRefusal;
    EXPECT_NE(got.changeRefusal.find("part of it was found damaged"), std::string::npos) << got.changeRefusal;
  }
}

TEST(LocalRecordDamage, RecordsEveryWriterLeavesAreServedAsTheyAre) {
  Shelf s;
  s.local.reopen();
  LocalDatabase& db = s.local.db();
  KeyedStore& store = *db.keyedStore();
  const int set = db.defaultDataSet();
  // Tabs, an escape (as some encodings of text use) and Latin-1 letters.
  const std::string odd = "Title=en:d\xe9lta\ttab \x1b(Bend";
  const std::string delta =
      s.local
          .insert("Type=Document\nDocumentType=text\nName=delta\nKeyword=star\n" + odd + "\n", s.local.fetch(s.shelf))
          ->getObjectIdText()
          .str();
  // A record as a writer leaves it that files a record key only when a
  // record changes: found by its keys, read at its id's place.
  WriteItem write;
  ASSERT_TRUE(store.openAppend(set, WriteItem::kRecords, write));
  const std::uint32_t epsilon = write.position;
  const std::string record =
      "ObjectID=" + localdb::formatId(epsilon) + "\nType=Document\nDocumentType=text\nName=epsilon\nKeyword=star\n\n";
  ASSERT_TRUE(store.append(write, record.data(), static_cast<long>(record.size())));
  store.close(write);
  ASSERT_TRUE(store.insertKey(set, "NAME=EPSILON", DataItem::kWord, epsilon));
  ASSERT_TRUE(store.insertKey(set, "KEYWORD=STAR", DataItem::kWord, epsilon));
  ASSERT_TRUE(store.insertKey(set, localdb::idKey(localdb::KeyKind::kChild, idOf(s.shelf)), DataItem::kText, epsilon));
  const std::string epsilonId = localdb::formatId(epsilon) + "@dovirev";
  s.local.close();

  const std::vector<Question> qs = {{kRequestMembers, ""},
                                    {kRequestKeyQuery, "Keyword=star"},
                                    {kRequestKeyQuery, "Name=epsilon"},
                                    {0, epsilonId},
                                    {0, delta}};
  const Asked got = openAndAsk(s.local.config(), s.shelf, qs);
  EXPECT_TRUE(got.openBoxes.empty());
  std::vector<std::string> all = {s.docs[0], s.docs[1], s.docs[2], delta, epsilonId};
  std::sort(all.begin(), all.end());
  EXPECT_EQ(got.answers.at(0).got, all);
  EXPECT_EQ(got.answers.at(1).got, all);
  EXPECT_EQ(got.answers.at(2).got, std::vector<std::string>{epsilonId});
  EXPECT_NE(got.answers.at(3).got.at(0).find("Name=epsilon @dovirev\n"), std::string::npos);
  EXPECT_NE(got.answers.at(4).got.at(0).find(odd + "\n"), std::string::npos);
  for (const auto& boxes : got.boxes) EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_TRUE(got.changeTaken) << got.changeRefusal;
}

// The first line names the record's object in every form a writer uses,
// and nothing else passes for it; a record cut by the end of its data, or
// holding a control character, is its object's but damaged.
TEST(LocalRecordDamage, ARecordIsItsObjectsByItsFirstLine) {
  LocalDb local;
  LocalDatabase& db = local.db();
  KeyedStore& store = *db.keyedStore();
  const int set = db.defaultDataSet();
  using Read = LocalDatabase::StoredRecord;
  struct Case {
    const char* first;  // "%x": the record's id
    std::string rest;
    Read read;
  };
  const Case cases[] = {
      {"ObjectID=0x%08x", "Type=Document\n\n", Read::kWhole},
      {"ObjectID=0x%08X", "Type=Document\n\n", Read::kWhole},
      {"ObjectID=0x%x@dovirev", "Type=Document\n\n", Read::kWhole},
      {"ObjectID= 0x%08x ", "Type=Document\n\n", Read::kWhole},
      {"ObjectID=%u", "Type=Document\n\n", Read::kWhole},
      {"ObjectID=0x%08x", "\n", Read::kWhole},
      {"ObjectID=0x%08x", "Title=en:tab\tescape\x1b\r\n\r\n", Read::kWhole},
      {"ObjectID=0x%08x1", "Type=Document\n\n", Read::kNotThere},
      {"ObjectID=0x%08xz", "Type=Document\n\n", Read::kNotThere},
      {"objectid=0x%08x", "Type=Document\n\n", Read::kNotThere},
      {"Type=Document\nObjectID=0x%08x", "\n\n", Read::kNotThere},
      {"ObjectID=0x%08x", "Title=en:a\x01z\n\n", Read::kDamaged},
      {"ObjectID=0x%08x", std::string("Title=en:a\0z\n\n", 14), Read::kDamaged},
      // Last: nothing follows it in the file.
      {"ObjectID=0x%08x", "Type=Document\n", Read::kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.rest);
    WriteItem write;
    ASSERT_TRUE(store.openAppend(set, WriteItem::kRecords, write));
    char first[64];
    std::snprintf(first, sizeof first, c.first, write.position);
    const std::string record = std::string(first) + "\n" + c.rest;
    ASSERT_TRUE(store.append(write, record.data(), static_cast<long>(record.size())));
    store.close(write);
    std::string text;
    EXPECT_EQ(db.readStoredRecord(set, write.position, write.position, text), c.read);
    if (c.read == Read::kWhole) EXPECT_EQ(text.substr(0, 8), "ObjectID");
  }
}

TEST(LocalRecordDamage, TheWriterStoresNoRecordAReaderWouldTakeForDamage) {
  Shelf s;
  s.local.reopen();
  const std::string records = TempDir::read(s.file("DOVIREV.SDO"));
  LocalDatabase& db = s.local.db();
  const Ref<KXObject> shelf = s.local.fetch(s.shelf);
  Ref<KXObject> doc = s.local.make(std::string("Type=Document\nDocumentType=text\nName=bell\nTitle=en:a\x07z\n"));
  EXPECT_FALSE(db.insertObject(doc, shelf, 0));
  EXPECT_EQ(db.getError(), LocalDatabase::kErrRecordRefused);
  EXPECT_NE(db.getErrorText().str().find("control character"), std::string::npos);
  const Ref<KXObject> alpha = s.local.fetch(s.docs[0]);
  EXPECT_FALSE(db.modifyAttributes(alpha, "", CString(std::string("Keyword=a\x01z").c_str())));
  EXPECT_FALSE(db.modifyAttributes(alpha, "ObjectID", CString("ObjectID=0x00000999")));
  EXPECT_EQ(db.getError(), LocalDatabase::kErrRecordRefused);
  // Nothing was written; what is there still reads whole.
  EXPECT_EQ(TempDir::read(s.file("DOVIREV.SDO")), records);
  EXPECT_FALSE(db.keyedStore()->damaged());
  EXPECT_EQ(s.local.results(shelf, kRequestMembers).size(), 3u);
}

// An open refused for a data file says which file and what is wrong with
// it, in the box and in the store's error text after the open.
TEST(LocalRecordDamage, ARefusedOpenNamesTheFileAndTheDamage) {
  struct Case {
    const char* what;
    std::function<void(Shelf&)> damage;
  };
  const Case cases[] = {
      {"the record file cut 5,000 bytes short",
       [](Shelf& s) {
         const std::string path = s.file("DOVIREV.SDO");
         fs::resize_file(path, fs::file_size(path) > 5000 ? fs::file_size(path) - 5000 : 0);
       }},
      {"a record key past the end of the record file",
       [](Shelf& s) {
         s.local.reopen();
         const std::uint32_t past = kRecordsBase + static_cast<std::uint32_t>(fs::file_size(s.file("DOVIREV.SDO")));
         EXPECT_TRUE(s.local.db().keyedStore()->insertKey(s.local.db().defaultDataSet(),
                                                          localdb::idKey(localdb::KeyKind::kRecord, idOf(s.docs[2])),
                                                          DataItem::kText, past + 100));
         s.local.close();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shelf s;
    c.damage(s);
    const localdb_testing::QuietLogbook logbook;
    ClearObjectCache();
    win::ClearMessageBoxLog();
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + s.local.config())));
    ASSERT_NE(db->getError(), 0) << "opened";
    const std::string text = db->getErrorText().str();
    EXPECT_NE(text.find("DOVIREV.SDO"), std::string::npos) << text;
    EXPECT_NE(text.find("damaged or cut short"), std::string::npos) << text;
    db = nullptr;
    ClearObjectCache();
  }
}

// Data sets this program's writer left, damaged afterwards: 64 bytes of
// noise in the last live record of one object, and ten bytes of a chain of
// values (a collection's 3,349 members) set to random values. Each tells
// its damage where a question meets it, and takes no change.
TEST(LocalRecordDamage, KeptDataSetsTellTheirDamage) {
  ZEMRA_SKIP_WITHOUT(HaveTool("tar") && HaveTool("xz"), "tar and xz unpack the data sets");
  struct Kept {
    const char* archive;
    const char* folder;
    const char* file;
    Question question;
  };
  const Kept kept[] = {
      {"record-noise.tar.xz", "recd", "CRASH.SDO", {kRequestKeyQuery, "Name=n*"}},
      {"record-noise.tar.xz", "recd", "CRASH.SDO", {0, "0x000118b5@crash"}},
      {"chain-cut.tar.xz", "fix47", "CRASH.IDX", {kRequestMembers, ""}},
  };
  for (const Kept& k : kept) {
    SCOPED_TRACE(std::string(k.archive) + " " + k.question.text);
    TempDir dir;
    const std::string unpack = "tar -xJf '" + std::string(ZEMRA_SOURCE_DIR "/tests/data/storage/") + k.archive +
                               "' -C '" + dir.path().string() + "'";
    ASSERT_EQ(std::system(unpack.c_str()), 0) << unpack;
    const std::string config = dir.file(std::string(k.folder) + "/CRASH.CFG");
    const Asked got = openAndAsk(config, "0x00000100@crash", {k.question});
    EXPECT_TRUE(got.openBoxes.empty());
    ASSERT_TRUE(got.answers.at(0).refused()) << got.answers[0].got.size() << " answered";
    ASSERT_EQ(got.boxes.at(0).size(), 1u);
    EXPECT_NE(got.boxes[0][0].find(k.file), std::string::npos) << got.boxes[0][0];
    EXPECT_FALSE(got.changeTaken);
    EXPECT_NE(got.changeRefusal.find(k.file), std::string::npos) << got.changeRefusal;
  }
}

}  // namespace record_damage
