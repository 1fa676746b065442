// The local database: a Store that serves collections, documents and
// anchors from data sets on the local disk, so that the client runs with no
// server. Every object is an attribute record appended to the record file
// of its data set; the index of the data set leads from keys to records
// (the record key "%O0X" to an object's newest record or its deletion
// mark), from objects to their members, parents and anchors, and from
// attribute terms and body words to objects. Records are never rewritten:
// a change appends a new version and moves the record key to it.
//
// Above the stored objects stand the store root ("korvexroot", id 0) and
// the local database root ("LOCAL-DB-ROOT", id -2), whose members are the
// home collections of the open data sets.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/objects/collection.h"
#include "core/objects/kx_object.h"
#include "core/search/result_set.h"
#include "core/stores/store.h"
#include "storage/localdb/data_item.h"
#include "storage/localdb/keyed_store.h"
#include "storage/localdb/local_names.h"

struct DocumentRequest;
struct QueryRequest;

class LocalDatabase : public Store, public CollectionCounter {
 public:
  struct SpecialRoot {
    std::int32_t sequence;
    std::string title;
    std::string name;
    std::int32_t id;
  };
  // (String 125, the database could not be opened, is kStrCannotConnect of
  // net/open/open_by_address.h.)
  enum : std::int32_t {
    kStrWrongProtocol = 142,
    kStrNotConnected = 225,
    kStrConnected = 226,
    kStrOnlyLocalUrl = 227,
    kStrNoLocalDatabase = 228,
    kStrSpecialUrl = 229,
    kStrNoRemoteObjects = 230,
    kErrNameTaken = 0xF006,
    // A change was refused because the index has no block number left; one
    // that failed without a system error.
    kErrIndexFull = 0xF007,
    kErrWriteFailed = 0xF008,
    // A record that a record of the local database cannot be: one holding
    // a control character, or a change of an object's id.
    kErrRecordRefused = 0xF009,
  };
  static constexpr std::int32_t kRootId = 0;
  static constexpr std::int32_t kFirstSpecialId = -2;
  // The most bytes of one stored record; a record without its end mark is
  // cut here.
  static constexpr size_t kMaxRecordBytes = 64 * 1024;
  // The most bytes of one dictionary entry (a body without a size, ended by
  // its mark "\n@1"); an entry without its mark is cut here.
  static constexpr std::int32_t kMaxEntryBytes = 1024 * 1024;

  // Opens the data set (a configuration, or a list of them ending in ".ML")
  // that the address names after "kxlocal:". Failures are left in the error
  // code: 142 for another scheme, 125 when the data set cannot be opened.
  explicit LocalDatabase(const CString& address, int flag = 1);
  ~LocalDatabase() override;
  static LocalDatabase* current();
  // How many questions of the local database were refused so far (each
  // told with its reason): a search that found nothing because its
  // question was refused found nothing to tell as "no match".
  static int refusedQuestions() { return refusedQuestions_; }
  // A user's action begins: the program's command loop runs a command.
  // Within one action the damage of a file is told in a box once (by the
  // open's check, or by a question refused) and then in the logbook
  // alone: a user who opened a damaged database sees one box, not one for
  // each question the first page asks, and a search asked in several
  // languages shows one. Before the first action (no command loop) every
  // refusal shows its box.
  static void beginUserAction();

  // --- Store ---
  CString getRecord(const CString& name) override;
  bool handlesUrl(const CString& name) override;
  bool login(const CString& name, const CString& pass, std::int32_t flag) override;
  bool isIdentified() override { return identified; }
  bool changePassword(const CString&, const CString&) override { return false; }
  StoreEntry* openRequest(const Ref<KXObject>& object, std::int32_t kind, List* collections,
                          const CString& text) override;
  bool closeRequest(StoreEntry* entry) override;
  std::int32_t readRequest(StoreEntry* entry, char* buffer, std::int32_t size) override;
  std::int32_t writeRequest(StoreEntry* entry, const char* buffer, std::int32_t size) override;
  List* getResults(StoreEntry* entry, std::int32_t n, List* list) override;
  bool insertObject(const Ref<KXObject>& object, const Ref<KXObject>& parent, std::int32_t flag) override;
  bool deleteObject(const Ref<KXObject>& object) override;
  bool moveObject(const Ref<KXObject>& object, const Ref<KXObject>& from, const Ref<KXObject>& to) override;
  bool addToCollection(const Ref<KXObject>& object, const Ref<KXObject>& collection) override;
  bool removeFromCollection(const Ref<KXObject>& object, const Ref<KXObject>& collection) override;
  bool lockObject(const Ref<KXObject>& object) override;
  bool unlockObject(const Ref<KXObject>& object) override;
  bool modifyAttributes(const Ref<KXObject>& object, const CString& removeLine, const CString& addLine) override;
  bool isRoot(const CString& name) override;
  // --- CollectionCounter ---
  std::int32_t collectionCount(const Ref<KXObject>& collection) override;

  // --- Naming ---
  static bool isLocalScheme(const CString& scheme);
  // The data set of an id text or name reference (the address's data set
  // when it names none); -1 when it names one that is not open.
  int dataSetOf(const std::string& reference) const;
  int dataSetOfObject(const Ref<KXObject>& object) const;
  // The id text with its data-set suffix for an object of this store,
  // else its "GOid=" value.
  std::string referenceOf(const Ref<KXObject>& object) const;
  int defaultDataSet() const { return defaultDataSet_; }
  KeyedStore* keyedStore() { return keyed_.get(); }
  const std::string& statusText() const { return status_; }

  // --- Records ---
  std::string storeRootRecord();
  std::string specialRootRecord(const SpecialRoot& root);
  const std::vector<SpecialRoot>& specialRoots() const { return specialRoots_; }
  bool isSpecialRootId(std::int32_t id) const;
  bool isSpecialRootName(const std::string& name) const;
  const SpecialRoot& specialRootById(std::int32_t id) const;
  const SpecialRoot& specialRootByName(const std::string& name) const;
  // The item moved to the object's newest record; false when the object is
  // deleted, or has neither a record key nor its record at its id's place.
  // With `fromKey` the id is a key's value, which names only objects: one
  // that is none is damage, met by the question asking (as a record that
  // does not read as one always is).
  bool currentVersion(DataItem& item, bool fromKey = false);
  // The same with the newest record's stored text; false too when that
  // record does not read as one (damage, met by the question asking).
  bool currentRecord(DataItem& item, std::string& out, bool fromKey = false);
  // The record of an item as it is handed out: with the data-set suffixes,
  // without "Parent=" lines when `dropParents`; `fromKey` as for
  // currentVersion.
  bool readRecord(DataItem item, std::string& out, bool dropParents, bool fromKey = false);
  // How a stored record read back: whole; not there (nothing, or not the
  // record of that object: a record begins with "ObjectID=" and its
  // object's id); or damaged (the object's record, but cut short where its
  // data ends, or holding bytes no record holds).
  enum class StoredRecord { kWhole, kNotThere, kDamaged };
  // The stored text of the record of object `id` at a position, up to its
  // end mark; a record longer than kMaxRecordBytes is cut there.
  StoredRecord readStoredRecord(int dataSet, std::uint32_t id, std::uint32_t position, std::string& out);
  // Whether a record's text holds only bytes a record may hold (no control
  // character but the tab, the line ends and the escape).
  static bool recordsForm(const std::string& record);
  static std::string addSuffixes(const std::string& record, const std::string& dataSetName, bool dropParents);
  // Lines of "ObjectID", "Parent", "Dest", "Src" and "Name" lose their
  // suffixes; every line ends with "\n"; lines with `skipKey` are left out.
  static std::string stripSuffixes(const std::string& record, const char* skipKey = nullptr);
  // The first object whose name is the reference's name (in the
  // reference's data set, else in every one).
  bool findByName(const std::string& reference, DataItem& out);

  // --- Library objects: dictionaries browsed as collections ---
  // Whether the object's record names a dictionary ("PCLibraryType=").
  static bool hasLibraryType(const Ref<KXObject>& object);
  // The data set of the dictionary with this code, opened (beside the
  // address's data set) when it is not open yet; -1, after the
  // dictionary's message, when it cannot be.
  int libraryDataSet(const std::string& code);
  // The children or parents of a library object or of a dictionary entry;
  // false for any other object.
  bool libraryRelations(const Ref<KXObject>& object, int kind, ResultSet& results);
  // The record of a dictionary entry: a collection for an inner entry, a
  // text document (its body the entry's text) for a leaf.
  bool entryRecord(int dataSet, std::uint32_t number, std::string& out, bool dropParents);
  // The number of books of a collection whose "PCBIBType=" is "BOOKS" (its
  // children); 0 for any other.
  std::int32_t booksCount(const Ref<KXObject>& object);

  // --- Writing ---
  // The message of a change that could not be stored: the database, the
  // cause, and that nothing of the change was kept.
  std::string writeFailureText(const KeyedStore::WriteFailure& failure) const;
  // The path of the database as it was opened.
  std::string databaseName() const;
  // Appends a record to the data set's record file and adds its record key
  // and its attribute keys; the new object's id, or 0 when something could
  // not be written.
  std::uint32_t appendRecord(int dataSet, const std::string& body, std::uint32_t& position);
  // With `newObject` the keys are added without looking for the id first.
  bool indexRecord(int dataSet, std::uint32_t id, const std::string& record, bool newObject);
  void unindexRecord(int dataSet, std::uint32_t id, const std::string& record);
  static std::vector<std::string> attributeKeys(const std::string& record);
  // Whether the reference and another name different data sets.
  bool differentDataSets(const std::string& a, const std::string& b) const;
  // Children (2), parents (3), anchors from (4) and to (5) of an object;
  // null when the question met damage or the database stayed busy (then
  // the user was told).
  std::unique_ptr<ResultSet> relations(const Ref<KXObject>& object, int kind);
  // Objects matching an attribute query (`fullText` false) or a full-text
  // search; null when the query cannot be read or the search met a damaged
  // index (then the message names the file, and no part of an answer is
  // given as if it were whole).
  std::unique_ptr<ResultSet> query(const std::string& text, bool fullText, std::string* error = nullptr);

 private:
  bool openDataSet(const CString& address);
  // Sets the error code (the system's, or kErrIndexFull) and text, and
  // shows the message.
  void reportWriteFailure(const KeyedStore::WriteFailure& failure);
  // Whether a record may be stored as it is: a reader takes a record with
  // a control character in it for damage. When not, the error code and
  // text say why.
  bool storable(const std::string& record);
  bool filesSound();
  // The sentence that names a file found damaged, refusing the open.
  static std::string damagedText(const std::string& path);
  // The sentence that refuses a question for damage in a file.
  static std::string refusedText(const std::string& path);
  // Damage met outside a question, the open's check among them: said once
  // in a message box and in the logbook, with what it means for the rest.
  static void tellDamaged(const std::string& path);
  // A message box and the same line in the logbook.
  static void tellUser(const std::string& text);
  // The same, the box once in a user's action for each `subject` (the
  // damaged file, or the text itself).
  static void tellOncePerAction(const std::string& subject, const std::string& text);
  // Runs `question`, the reads of one answer, until it reads one state of
  // every index whole: asked again on the new state when another program
  // changed an index meanwhile, for as long as a reader waits for a change.
  // False when it met damage or the database stayed busy: the reason is
  // then told once (in `error` when given, else in a box and the logbook),
  // and no part of what the question found may be handed out. Within
  // another question it runs once and leaves asking again to that one.
  bool askWhole(const std::function<void()>& question, std::string* error = nullptr);
  // One reading of a query, or of an object's relations, as query() and
  // relations() ask them.
  std::unique_ptr<ResultSet> queryOnce(const std::string& text, bool fullText, std::string* error);
  std::unique_ptr<ResultSet> relationsOnce(const Ref<KXObject>& object, int kind);
  // The objects of the next `left` results of a request, read from their
  // records (one that cannot be read is left out); `delivered` counts the
  // results gone through.
  void fetchResults(const QueryRequest& request, int left, int& delivered, std::vector<Ref<KXObject>>& objects);
  std::string homeLine(bool storeRoot);
  std::string recordOfLocation(const std::string& upperName, const std::string& name);
  bool recordOfId(const std::string& name, std::string& out);
  void checkResults(ResultSet& results);
  // What checkResults does with a hit: keeps it as it is (a dictionary's
  // entry), keeps it as an object, or drops it (the object is deleted, or
  // is none: damage the question then refuses for).
  enum class HitState { kAsItIs, kObject, kDeleted };
  HitState hitState(int dataSet, std::uint32_t id);
  // The same from the deleted objects of the data set where they are known
  // (an object with no record key is then taken for one that has).
  HitState knownHitState(int dataSet, std::uint32_t id);
  int storeBody(DocumentRequest& request, const Ref<KXObject>& object, const CString& sizeText);
  bool locateBody(DocumentRequest& request, const Ref<KXObject>& object);
  std::int32_t readEntry(DocumentRequest& request, char* buffer, std::int32_t capacity);
  void collectWords(DocumentRequest& request, const std::string& line);
  static void distinctWords(DocumentRequest& request);
  bool finishBody(DocumentRequest& request);
  bool insertDocument(const Ref<KXObject>& object, const Ref<KXObject>& container);
  bool insertAnchor(const Ref<KXObject>& object, const Ref<KXObject>& container);
  void adopt(const Ref<KXObject>& object, int dataSet, std::uint32_t id);
  bool nameTaken(int dataSet, const Ref<KXObject>& object);
  int parentCount(const Ref<KXObject>& object);
  // Memberships between data sets: the relation records that name the
  // reference as child (kParent: its parents) or as parent (kChild: its
  // members), with the reference at the other end.
  struct CrossRelation {
    int dataSet;
    std::uint32_t record;
    std::string other;
  };
  std::vector<CrossRelation> crossRelations(const std::string& reference, localdb::KeyKind kind);

  std::unique_ptr<KeyedStore> keyed_;
  std::vector<SpecialRoot> specialRoots_;
  std::string status_;
  std::string homeReference_;
  bool listLoaded_ = false;
  int defaultDataSet_ = -1;
  int nextLocationNumber_ = localdb::kFirstLocationDataSet;
  // Whether the last question asked whole was refused (and told why).
  bool lastRefused_ = false;
  static inline int refusedQuestions_ = 0;
  static inline bool inAction_ = false;
  static inline std::set<std::string> toldInAction_;
  // The library object through which each dictionary was opened last.
  std::map<int, std::string> libraryOwners_;
};

// Makes the "kxlocal:" maker of the program the local database's.
void InstallLocalDatabaseMaker();
