// Dictionaries in the local database: a library object lists a dictionary's
// first level, inner entries list their children, leaves read as documents
// whose bodies are their texts, parents lead back up; searches find entries
// through the dictionary's indexes or, without them, by scanning its texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/records/attr_record.h"
#include "core/services/paths.h"
#include "core/stores/store.h"
#include "core/stores/store_registry.h"
#include "net/open/open_by_address.h"
#include "storage/dictionary/dictionary_writer.h"
#include "storage/index/record_file.h"
#include "storage/localdb/local_database.h"
#include "support/local_db.h"
#include "win/user.h"

namespace {

using localdb_testing::LocalDb;
using Strings = std::vector<std::string>;

DictionarySourceEntry Node(const std::string& heading, const std::string& text,
                           std::vector<DictionarySourceEntry> children = {}) {
  DictionarySourceEntry e;
  e.text = "<H1>" + heading + "</H1>\n<P>" + text + "\n";
  e.children = std::move(children);
  return e;
}

// Two letters; Algol has a sub-term; German entries for stems and sounds.
DictionarySourceEntry StarTree() {
  DictionarySourceEntry root;
  root.children = {
      Node("A", "Stars under A.",
           {Node("Aldebaran", "The red eye of the Bull, seen by Mira Oskalund."),
            Node("Algol", "The winking demon star.", {Node("Algol, minimum", "The star dims for ten hours.")}),
            Node("Abendstern", "Der helle Planet am Abend; die Abendsterne.")}),
      Node("B", "Stars under B.",
           {Node("Bedeckung", "Ein Stern verdeckt den anderen."), Node("Comet", "A tailed visitor of the Sun.")}),
  };
  return root;
}

class LocalLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [code, index] : {std::pair{"stars", true}, std::pair{"starscan", false}}) {
      DictionaryLayout layout;
      layout.code = code;
      layout.title = "Stars";
      layout.heading = "Star book";
      layout.withIndex = index;
      DictionaryWritten w = WriteDictionary(local.dir().path().string(), layout, StarTree());
      ASSERT_TRUE(w.ok) << w.error;
    }
    library = Library("books", "stars");
    // Opened as browsing a library object opens them.
    ASSERT_GE(local.db().libraryDataSet("stars"), 0);
    ASSERT_GE(local.db().libraryDataSet("starscan"), 0);
  }
  Ref<KXObject> Library(const std::string& name, const std::string& code) {
    return local.insert("Type=Document\nDocumentType=collection\nName=" + name + "\nPCLibraryType=" + code +
                            "\nTitle=en:" + name + "\n",
                        nullptr);
  }
  // The objects of a request: their id texts and titles.
  std::vector<Ref<KXObject>> Objects(const Ref<KXObject>& object, int kind, const std::string& text = {}) {
    std::vector<Ref<KXObject>> out;
    for (const std::string& id : local.results(object, kind, text)) out.push_back(local.fetch(id));
    return out;
  }
  static std::string Title(const Ref<KXObject>& o) {
    return o ? AttrRecord(o->recordText()).getAttribute("Title=").str() : "<none>";
  }
  Strings Titles(const Ref<KXObject>& object, int kind, const std::string& text = {}) {
    Strings out;
    for (const Ref<KXObject>& o : Objects(object, kind, text)) out.push_back(Title(o));
    return out;
  }
  Ref<KXObject> Child(const Ref<KXObject>& parent, const std::string& title) {
    for (const Ref<KXObject>& o : Objects(parent, kRequestMembers))
      if (Title(o) == "??:" + title) return o;
    return Ref<KXObject>();
  }
  Strings Found(const std::string& query, bool fullText = true) {
    Strings out = Titles(Ref<KXObject>(), fullText ? kRequestFullText : kRequestKeyQuery, query);
    std::sort(out.begin(), out.end());
    return out;
  }

  LocalDb local;
  Ref<KXObject> library;
};

TEST_F(LocalLibrary, ALibraryObjectIsBrowsedDownAndUpItsTree) {
  EXPECT_EQ(Titles(library, kRequestMembers), (Strings{"??:A", "??:B"}));
  Ref<KXObject> a = Child(library, "A");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->getAttribute("DocumentType="), "collection");
  EXPECT_EQ(a->getObjectIdText().str().substr(a->getObjectIdText().str().find('@')), "@stars");
  // An inner entry's own text comes first, then its terms.
  EXPECT_EQ(Titles(a, kRequestMembers), (Strings{"??:A", "??:Aldebaran", "??:Algol", "??:Abendstern"}));
  Ref<KXObject> algol = Child(a, "Algol");
  ASSERT_TRUE(algol);
  EXPECT_EQ(Titles(algol, kRequestMembers), (Strings{"??:Algol", "??:Algol, minimum"}));
  Ref<KXObject> minimum = Child(algol, "Algol, minimum");
  ASSERT_TRUE(minimum);
  EXPECT_EQ(minimum->getAttribute("DocumentType="), "text");
  // Up again: sub-term, term, letter, the library object.
  EXPECT_EQ(Titles(minimum, kRequestParents), Strings{"??:Algol"});
  EXPECT_EQ(Titles(algol, kRequestParents), Strings{"??:A"});
  EXPECT_EQ(local.results(a, kRequestParents), Strings{library->getObjectIdText().str()});
  // The root entry numbers -10002 and is titled by the dictionary.
  Ref<KXObject> root = local.fetch("0xffffd8ee@stars");
  ASSERT_TRUE(root);
  EXPECT_EQ(Title(root), "??:Stars");
  EXPECT_EQ(Titles(root, kRequestMembers), (Strings{"??:A", "??:B"}));
  EXPECT_EQ(local.results(root, kRequestParents), Strings{library->getObjectIdText().str()});
}

TEST_F(LocalLibrary, OnlyACollectionOfBooksCountsItsBooks) {
  Ref<KXObject> shelf =
      local.insert("Type=Document\nDocumentType=collection\nName=shelf\nPCBIBType=BOOKS\nTitle=en:Shelf\n", nullptr);
  local.collection("one", shelf);
  local.collection("two", shelf);
  Ref<KXObject> plain = local.collection("plain", nullptr);
  local.collection("three", plain);
  EXPECT_EQ(local.db().collectionCount(shelf), 2);
  EXPECT_EQ(local.db().collectionCount(plain), 0);
  EXPECT_EQ(local.db().collectionCount(library), 0) << "a library is not a collection of books";
}

TEST_F(LocalLibrary, ALeafReadsAsItsTextAfterTheDictionarysHeading) {
  Ref<KXObject> aldebaran = Child(Child(library, "A"), "Aldebaran");
  ASSERT_TRUE(aldebaran);
  const std::string text = "<H1>Aldebaran</H1>\n<P>The red eye of the Bull, seen by Mira Oskalund.\n";
  EXPECT_EQ(local.body(aldebaran), "Star book @ STARS " + text);
  // In pieces smaller than the heading the text comes out the same.
  StoreEntry* request = local.db().openRequest(aldebaran, kRequestRead, nullptr, CString());
  ASSERT_TRUE(request);
  std::string pieces;
  char buffer[5];
  for (std::int32_t n; (n = local.db().readRequest(request, buffer, sizeof buffer)) > 0;) pieces.append(buffer, n);
  local.db().closeRequest(request);
  EXPECT_EQ(pieces, "Star book @ STARS " + text);
}

TEST_F(LocalLibrary, EntriesOutsideTheTreeHaveNoRecord) {
  KeyedStore& store = *local.db().keyedStore();
  const int stars = store.dataSetNumber("stars");
  ASSERT_GE(stars, 0);
  KeyedStore::EntryInfo info;
  EXPECT_TRUE(store.entryInfo(stars, RecordFile::kFirstInnerNumber, info));
  EXPECT_EQ(info.depth, 0);
  EXPECT_FALSE(info.hasParent);
  EXPECT_FALSE(store.entryInfo(stars, 5, info)) << "no entry's text begins there";
  EXPECT_TRUE(local.db().getRecord("0x00000005@stars").IsEmpty());
  // The outermost record holds the root alone: the address of its entry 1
  // (the entry count) names nothing.
  RecordFile* tree = store.dictionary().recordFile(stars);
  ASSERT_TRUE(tree);
  EXPECT_TRUE(tree->node(0));
  EXPECT_FALSE(tree->node(1));
}

// readItem in each of its modes, over a dictionary's texts and over
// links.dat (data set 0, in the local data directory).
TEST_F(LocalLibrary, ItemsAreReadInEveryMode) {
  KeyedStore& store = *local.db().keyedStore();
  DataItem item;
  item.dataSet = static_cast<std::uint8_t>(store.dataSetNumber("stars"));
  item.position = kDictionaryTextBase + 2;  // the first text, after its "@1"
  char buffer[64];
  auto text = [&](long n) { return std::string(buffer, static_cast<size_t>(std::max(n, 0L))); };
  EXPECT_EQ(text(store.readItem(item, buffer, 9, KeyedStore::kReadStart)), "<H1>A</H1");
  EXPECT_EQ(item.state, 1);
  EXPECT_EQ(text(store.readItem(item, buffer, 4, KeyedStore::kReadStartOrOn)), ">\n<P") << "on from there";
  EXPECT_EQ(text(store.readItem(item, buffer, 3, KeyedStore::kReadOn)), ">St");
  EXPECT_EQ(text(store.readItem(item, buffer, 3, KeyedStore::kReadAt, 4)), "A</");
  EXPECT_EQ(text(store.readItem(item, buffer, 22, KeyedStore::kReadWithHeading)), "Star book @ STARS <H1>");
  // A start before the data's first byte reads from it, and says how far
  // before it lay.
  long start = -1;
  EXPECT_EQ(text(store.readItem(item, buffer, 4, KeyedStore::kReadAt, -300, &start)), "@1<H");
  EXPECT_EQ(start, 0);
  EXPECT_EQ(item.leadIn, 298u);
  EXPECT_EQ(store.readItem(item, buffer, 4, 2), -1) << "no such mode";
  EXPECT_EQ(store.kindOf(item.dataSet, item.position), DataItem::kText);

  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(local.dir().path());
  ForgetPathDirectories();
  local.dir().write("LINKS.DAT", "relation records");
  DataItem link;
  link.dataSet = KeyedStore::kLinksDataSet;
  link.position = 9;
  EXPECT_EQ(text(store.readItem(link, buffer, 7, KeyedStore::kReadStart)), "records");
  std::filesystem::current_path(before);
  ForgetPathDirectories();
}

// The same words found through the indexes and by scanning the texts.
TEST_F(LocalLibrary, SearchesFindTheSameEntriesThroughTheIndexesAndByScanning) {
  Ref<KXObject> scanned = Library("scanned", "starscan");
  ASSERT_EQ(Titles(scanned, kRequestMembers).size(), 2u);
  struct Case {
    const char* query;
    bool fullText;
    Strings titles;
  } cases[] = {
      {"en:aldebaran", true, {"??:Aldebaran"}},
      {"en:star", true, {"??:Algol", "??:Algol, minimum"}},
      {"en:algol&minimum", true, {"??:Algol, minimum"}},
      {"en:algol&!minimum", true, {"??:Algol"}},
      {"en:oskalund|tailed", true, {"??:Aldebaran", "??:Comet"}},
      {"en:demo*", true, {"??:Algol"}},
      // Stems of a word that is not indexed as it stands.
      {"ge:bedeckungen", true, {"??:Bedeckung"}},
      {"ge:abendsternen", true, {"??:Abendstern"}},
      // By sound when nothing else is found: K sounds as C.
      {"ge:komet", true, {"??:Comet"}},
      // Attribute queries reach a dictionary in their German form only.
      {"Title=ge:bedeckung", false, {"??:Bedeckung"}},
      {"Title=en:bedeckung", false, {}},
      {"en:nowhere", true, {}},
  };
  KeyedStore& store = *local.db().keyedStore();
  for (const Case& c : cases) {
    for (const char* code : {"stars", "starscan"}) {
      ASSERT_TRUE(store.setScope(2, code));
      EXPECT_EQ(Found(c.query, c.fullText), c.titles) << c.query << " in " << code;
    }
  }
  ASSERT_TRUE(store.setScope(1));
  // Both dictionaries answer a search of every data set.
  EXPECT_EQ(Found("en:aldebaran"), (Strings{"??:Aldebaran", "??:Aldebaran"}));
}

// A hit found by scanning a dictionary's texts says where its words
// matched: each place is where a matched word begins in the entry's text as
// the entry reads (after the dictionary's heading). The words of a term
// whose hits are taken away are not marked. An index knows the entries of a
// word, not its places in them.
TEST_F(LocalLibrary, AScanHitSaysWhereInTheEntryItsWordsMatched) {
  using Marks = std::map<std::string, Strings>;  // entry title -> words at its places
  struct Case {
    const char* query;
    Marks marks;
  } cases[] = {
      {"en:oskalund|tailed", {{"??:Aldebaran", {"Oskalund"}}, {"??:Comet", {"tailed"}}}},
      {"en:algol&minimum", {{"??:Algol, minimum", {"Algol", "minimum"}}}},
      {"en:algol&!minimum", {{"??:Algol", {"Algol"}}}},
      {"en:demo*", {{"??:Algol", {"demon"}}}},
      // Stems and sounds mark the words they found, each once.
      {"ge:abendsternen", {{"??:Abendstern", {"Abendstern", "Abendsterne"}}}},
      {"ge:komet", {{"??:Comet", {"Comet"}}}},
  };
  KeyedStore& store = *local.db().keyedStore();
  for (const Case& c : cases) {
    for (const char* code : {"starscan", "stars"}) {
      ASSERT_TRUE(store.setScope(2, code));
      std::unique_ptr<ResultSet> hits = local.db().query(c.query, true);
      ASSERT_TRUE(hits);
      Marks marks;
      for (int i = 1; i <= hits->total(); ++i) {
        const std::optional<ResultSet::Entry> hit = hits->entryAt(i);
        char id[32];
        std::snprintf(id, sizeof id, "0x%08x@%s", hit->pair.value, code);
        Ref<KXObject> entry = local.fetch(id);
        ASSERT_TRUE(entry) << id;
        const std::string lead = store.entryLead(store.dataSetNumber(code));
        const std::string text = local.body(entry).substr(lead.size());
        Strings& words = marks[Title(entry)];
        for (std::uint32_t at : hit->ids) {
          ASSERT_LT(at, text.size()) << c.query;
          size_t end = at;
          while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
          words.push_back(text.substr(at, end - at));
        }
      }
      if (std::string(code) == "starscan") {
        EXPECT_EQ(marks, c.marks) << c.query;
      } else {
        EXPECT_EQ(marks.size(), c.marks.size()) << c.query;
        for (const auto& [title, words] : marks) EXPECT_TRUE(words.empty()) << c.query << ": " << title;
      }
    }
  }
  ASSERT_TRUE(store.setScope(1));
}

// The texts are scanned in pieces, each cut back to a line end and the rest
// carried to the next: places stay exact across the cuts.
TEST_F(LocalLibrary, PlacesOfMatchesInALongEntryAreExactAcrossPieces) {
  std::string body;
  for (int line = 0; line < 2000; ++line)
    body += line % 150 == 7 ? "where Vortellan rises\n" : "filler words of the night log\n";
  DictionarySourceEntry root;
  root.children = {Node("L", "Long entries.", {Node("Long", body)})};
  DictionaryLayout layout;
  layout.code = "longscan";
  layout.withIndex = false;
  DictionaryWritten w = WriteDictionary(local.dir().path().string(), layout, root);
  ASSERT_TRUE(w.ok) << w.error;
  const int dataSet = local.db().libraryDataSet("longscan");
  ASSERT_GE(dataSet, 0);
  const std::string text = Node("Long", body).text;
  ASSERT_GT(text.size(), 4u * KeyedStore::kScanPiece);
  std::vector<std::uint32_t> expected;
  for (size_t at = text.find("Vortellan"); at != std::string::npos; at = text.find("Vortellan", at + 1))
    expected.push_back(static_cast<std::uint32_t>(at));

  KeyedStore& store = *local.db().keyedStore();
  ASSERT_TRUE(store.setScope(2, "longscan"));
  std::unique_ptr<ResultSet> hits = local.db().query("en:vortellan", true);
  ASSERT_TRUE(store.setScope(1));
  ASSERT_TRUE(hits);
  ASSERT_EQ(hits->total(), 1);
  const std::span<const std::uint32_t> places = hits->entryAt(1)->ids;
  EXPECT_EQ(std::vector<std::uint32_t>(places.begin(), places.end()), expected);
}

TEST_F(LocalLibrary, ADictionaryThatIsNotThereIsSaidSo) {
  Ref<KXObject> missing = Library("missing", "nowhere");
  win::ClearMessageBoxLog();
  EXPECT_TRUE(local.results(missing, kRequestMembers).empty());
  ASSERT_EQ(win::MessageBoxLog().size(), 1u);
  EXPECT_EQ(win::MessageBoxLog()[0].caption, "!!! Error !!!");
  EXPECT_NE(win::MessageBoxLog()[0].text.find("NOWHERE.CFG"), std::string::npos);

  // A dictionary whose texts are gone: its entry does not read, and the
  // message names the dictionary.
  Ref<KXObject> aldebaran = Child(Child(library, "A"), "Aldebaran");
  ASSERT_TRUE(aldebaran);
  local.db().keyedStore()->closeAll();
  std::filesystem::remove(local.dir().file("STARS.DAT"));
  win::ClearMessageBoxLog();
  EXPECT_EQ(local.body(aldebaran), "");
  ASSERT_EQ(win::MessageBoxLog().size(), 1u);
  EXPECT_EQ(win::MessageBoxLog()[0].text.rfind("Some part", 0), 0u);
  EXPECT_NE(win::MessageBoxLog()[0].text.find("STARS.CFG"), std::string::npos);

  // An index that is gone is said once; the other one still answers.
  std::filesystem::remove(local.dir().file("STARS.HDX"));
  win::ClearMessageBoxLog();
  ASSERT_TRUE(local.db().keyedStore()->setScope(2, "stars"));
  EXPECT_EQ(local.results(Ref<KXObject>(), kRequestFullText, "en:oskalund").size(), 1u);
  EXPECT_EQ(local.results(Ref<KXObject>(), kRequestFullText, "en:oskalund").size(), 1u);
  ASSERT_EQ(win::MessageBoxLog().size(), 1u);
  EXPECT_EQ(win::MessageBoxLog()[0].text.rfind("Some part", 0), 0u);
}

// A list file opens the data sets it names; one whose configuration is
// missing is said and skipped. A configuration without its end line, with
// "D" lines of three fields, is read whole.
TEST_F(LocalLibrary, AListOpensTheDataSetAndHandMadeConfigurations) {
  std::string plain = testing_support::TempDir::read(local.dir().file("STARS.CFG"));
  plain.erase(plain.find("E\n"));
  // The writer's "D" lines have three fields: a name and two numbers.
  ASSERT_NE(plain.find("\nDSTARS.DAT 256 "), std::string::npos);
  local.dir().write("HAND.CFG", "Khand\n" + plain.substr(plain.find('\n', plain.find("\nK") + 1) + 1));
  const std::string list = local.dir().write(
      "SETS.ML", "33 " + local.config().substr(local.config().find_last_of('/') + 1) + "\n40 GONE.CFG\n41 HAND.CFG\n");
  local.close();
  win::ClearMessageBoxLog();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + list)));
  EXPECT_EQ(db->getError(), 0);
  ASSERT_EQ(win::MessageBoxLog().size(), 1u);
  EXPECT_NE(win::MessageBoxLog()[0].text.find("GONE.CFG"), std::string::npos);
  KeyedStore& store = *db->keyedStore();
  const int hand = store.dataSetNumber("hand");
  ASSERT_EQ(hand, 41);
  ASSERT_TRUE(store.isDictionary(hand));
  EXPECT_EQ(store.dictionary().dictionary(hand)->dataFiles[1].width, 16);
  EXPECT_EQ(store.dictionary().dictionary(hand)->dataFiles[1].step, 1);
  std::unique_ptr<ResultSet> letters;
  DataItem root;
  root.dataSet = static_cast<std::uint8_t>(hand);
  root.position = static_cast<std::uint32_t>(RecordFile::kFirstInnerNumber);
  ASSERT_TRUE(store.entryChildren(root, letters));
  EXPECT_EQ(letters->total(), 2);
  KeyedStore::DictionaryTerm term;
  term.text = "ENALDEBARAN";
  EXPECT_EQ(store.dictionaryTermHits(hand, term).size(), 1u);
}

// The shipped sample: its list file opens the sample data set and both
// dictionaries; the glossary is searched through its indexes, the night log
// by scanning its texts, each hit a leaf of its tree.
TEST(SampleDictionaries, TheListOpensThemAndEachIsSearched) {
  InstallObjectFactory();
  ClearObjectCache();
  testing_support::TempDir dir;
  std::error_code ec;
  std::filesystem::copy(ZEMRA_BINARY_DIR "/data/localdb", dir.path(), std::filesystem::copy_options::recursive, ec);
  ASSERT_FALSE(ec) << ec.message();
  win::ClearMessageBoxLog();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + dir.file("SAMPLE.ML"))));
  ASSERT_EQ(db->getError(), 0);
  EXPECT_TRUE(win::MessageBoxLog().empty());
  KeyedStore& store = *db->keyedStore();
  ASSERT_EQ(store.dataSetNumber("astro"), 40);
  ASSERT_EQ(store.dataSetNumber("nightlog"), 41);
  EXPECT_FALSE(store.isDictionary(33));
  struct Case {
    const char* query;
    const char* dataSet;
    Strings titles;
  } cases[] = {
      {"en:meteor", "astro", {"??:Bolide", "??:Fireball", "??:Meteor", "??:Meteor shower", "??:Sternschnuppe"}},
      {"en:meteor", "nightlog", {"??:Night of the falling stars"}},
      {"ge:doppelstern", "nightlog", {"??:Night of the double star"}},
      {"ge:sterne", "astro", {"??:Dunkelwolke", "??:Kugelsternhaufen", "??:Nebel, dunkler"}},
      {"ge:sternbilder", "astro", {"??:Sternbild"}},
      {"en:oskalund", "nightlog", {"??:Night of the first frost"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(store.setScope(2, c.dataSet));
    StoreEntry* request = db->openRequest(Ref<KXObject>(), kRequestFullText, nullptr, CString(c.query));
    ASSERT_TRUE(request) << c.query;
    List* list = db->getResults(request, -1, nullptr);
    Strings titles;
    for (ListElement* e = list ? list->first() : nullptr; e; e = e->next())
      titles.push_back(AttrRecord(ObjectOf(e)->recordText()).getAttribute("Title=").str());
    DeleteObjectList(list);
    db->closeRequest(request);
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, c.titles) << c.query << " in " << c.dataSet;
  }
  store.setScope(1);
  db = nullptr;
  ClearObjectCache();
}

// The local root of the shipped sample lists each data set of its list
// file; one whose files are not all there takes only itself out, and the
// box that says so names its configuration as this machine spells it.
TEST(SampleDictionaries, ADataSetThatCannotBeOpenedTakesOnlyItselfOutOfTheRoot) {
  struct Case {
    const char* missing;  // a file of the sample taken away, or none
    Strings titles;
    const char* config;  // the configuration the box names, or none
  } cases[] = {
      {nullptr, {"en:The Observatory", "??:The astronomer's glossary", "??:The night log"}, nullptr},
      {"ASTRO.DAT", {"en:The Observatory", "??:The night log"}, "ASTRO.CFG"},
      {"NIGHTLOG.DAT", {"en:The Observatory", "??:The astronomer's glossary"}, "NIGHTLOG.CFG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing ? c.missing : "intact");
    InstallObjectFactory();
    ClearObjectCache();
    testing_support::TempDir dir;
    std::error_code ec;
    std::filesystem::copy(ZEMRA_BINARY_DIR "/data/localdb", dir.path(), std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    if (c.missing) ASSERT_TRUE(std::filesystem::remove(dir.file(c.missing)));
    win::ClearMessageBoxLog();
    {
      Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + dir.file("SAMPLE.ML"))));
      ASSERT_EQ(db->getError(), 0);
      const Ref<KXObject> root = objectForRecord(db->getRecord(CString("LOCAL-DB-ROOT")), Ref<Store>(db.get()));
      ASSERT_TRUE(root);
      StoreEntry* request = db->openRequest(root, kRequestMembers, nullptr, CString());
      ASSERT_TRUE(request);
      List* list = db->getResults(request, -1, nullptr);
      Strings titles;
      for (ListElement* e = list ? list->first() : nullptr; e; e = e->next())
        titles.push_back(AttrRecord(ObjectOf(e)->recordText()).getAttribute("Title=").str());
      DeleteObjectList(list);
      db->closeRequest(request);
      EXPECT_EQ(titles, c.titles);
    }
    ClearObjectCache();
    const auto& boxes = win::MessageBoxLog();
    if (!c.config) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "Some part[s] of the local database \"" + dir.file(c.config) + "\" couldn't be opened.");
    }
  }
}

}  // namespace
