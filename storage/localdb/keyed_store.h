// The index engine of the local database: the data sets the dictionary
// context has open, each with its data files (records "SDO", text bodies
// "SDT", binary bodies "SDB", each owning a range of the data set's data
// space) and its B-tree index of upper-case keys. It reads and appends
// data, adds, removes and looks up keys, and evaluates search queries over
// the keys of the data sets in scope.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/search/result_set.h"
#include "storage/dictionary/dictionary_context.h"
#include "storage/index/index_file.h"
#include "storage/localdb/data_item.h"
#include "storage/localdb/index_summary.h"
#include "storage/localdb/record_key_map.h"

class KeyedStore {
 public:
  enum : int {
    kMaxHits = 32752,         // the most hits a search or a cursor serves
    kMaxDataSetNumber = 254,  // 255 means "no data set" in a hit
    kMaxKeyBytes = 200,
    kMaxSoundsLikeCandidates = 5000,  // words compared per spelling variant
    // The blocks of an index kept in memory (16 MB at most, taken as they
    // are used): the blocks a search or an insert walks again and again
    // stay there instead of being read each time.
    kIndexPoolBytes = 16 * 1024 * 1024,
    // The blocks of chains read whole kept beside the pool for the next
    // question (4 MB at most): the chain of a common word is read from
    // memory when it is asked again.
    kIndexPassingBytes = 4 * 1024 * 1024,
    // The blocks of the index of a new data set. Block numbers are 16 bits,
    // so the block size sets how much an index holds: 65535 blocks of 1024
    // bytes take some 8,000 to 56,000 documents of 30-300 words (the more
    // different words, the fewer). Every change writes each block it
    // touches twice, whole (the journal's copy, then the block), so larger
    // blocks make building an index dearer: with 4096 bytes it took some
    // 1.5 times as long, past the goal beside SQLite. createDataSet still
    // takes larger blocks where capacity counts: 4096 holds 1.8 to 4.7
    // times as many documents.
    kNewIndexBlockSize = 1024,
  };
  // One value of a key.
  struct Hit {
    std::string key;
    std::uint8_t kind = 0;
    std::uint32_t value = 0;
  };
  // A term's hits kept whole: a search combines its terms before it cuts
  // its result.
  static constexpr size_t kEveryHit = SIZE_MAX;
  // How searched terms are matched beyond their exact keys.
  struct SearchOptions {
    bool fullText = false;  // words of bodies: folded, stemmed as a fallback
    int language = 0;       // for stemming and phonetic forms
    // Only the lowest ids this many are wanted (by a search that keeps
    // every one of them up to its cap, in id order, and no others).
    size_t lowest = kEveryHit;
  };

  KeyedStore() = default;
  KeyedStore(const KeyedStore&) = delete;
  KeyedStore& operator=(const KeyedStore&) = delete;
  ~KeyedStore();

  // Writes the configuration, the empty data files and the index (of blocks
  // of `indexBlockSize` bytes) of a new data set `code` into `directory`;
  // the configuration's path, or "" when a file cannot be written.
  static std::string createDataSet(const std::string& directory, const std::string& code, const std::string& title,
                                   int indexBlockSize = kNewIndexBlockSize);

  // Opens a data set's configuration under `number` (1..254). The same
  // configuration open already keeps its number, which is returned; -1 when
  // the number is out of range, taken by another data set, or the
  // configuration cannot be read.
  int openDataSet(const std::string& config, int number, const std::string& directory = {});
  int loadList(const std::string& listFile);
  bool hasDataSet(int number) const;
  // The open data sets, by number.
  std::vector<int> dataSets() const;
  // By the data set's code, in any case; -1 when none is open so.
  int dataSetNumber(std::string_view name) const;
  std::string dataSetName(int number) const;
  std::string dataSetTitle(int number) const;
  // The path of the data set's (first) index; empty when it has none.
  std::string indexPathOf(int number) const;
  DictionaryContext& dictionary() { return dict_; }

  // Reads up to `n` bytes at `position` of the data set's data space; the
  // bytes read (0 at the end of the data), -1 when no file holds it.
  long read(int dataSet, std::uint32_t position, char* buffer, long n);
  // 32 when the position lies in the binary-body file, else 16.
  int kindOf(int dataSet, std::uint32_t position) const;

  // An append to the data set's file of `mode` (WriteItem::Mode).
  [[nodiscard]] bool openAppend(int dataSet, int mode, WriteItem& out);
  // All of the bytes or none: a short write is cut off again, and the
  // failure is kept (lastFailure) and fails the running operation.
  [[nodiscard]] bool append(WriteItem& item, const char* data, long n);
  void close(WriteItem& item);
  // Cuts off what the append wrote, when nothing was appended after it:
  // the bytes of a store that failed take no room on a full disk.
  void discard(const WriteItem& item);

  // Why the last write failed: the system's error code of the failing
  // write (0 when it was no system error), whether the index had no block
  // number left, and the file written.
  struct WriteFailure {
    DWORD systemError = 0;
    bool indexFull = false;
    int blockSize = 0;  // of the index that was full
    // The data set's index was found damaged: it takes no change until it
    // is opened again whole.
    bool indexDamaged = false;
    std::string file;
  };
  // Told once of each failed write: when an operation that met it ends (all
  // of it taken back), or at once for an append outside any operation.
  using FailureReporter = std::function<void(const WriteFailure&)>;
  void setFailureReporter(FailureReporter reporter) { reporter_ = std::move(reporter); }

  // Keys are upper-cased alike for every operation. A second value of a key
  // joins its chain; with `unique`, a value the key holds live already is
  // not added again.
  [[nodiscard]] bool insertKey(int dataSet, std::string_view key, std::uint8_t kind, std::uint32_t value,
                               bool unique = false);
  // Deletes the live value `value` of the key; false when there is none.
  [[nodiscard]] bool removeKey(int dataSet, std::string_view key, std::uint32_t value);
  // The newest live value of the key.
  bool lookupKey(int dataSet, std::string_view key, DataItem& out);
  // Every live value of the key (or, with `prefix`, of every key beginning
  // with it), in key order and chain order, at most `limit`.
  int collect(int dataSet, std::string_view key, bool prefix, std::vector<Hit>& out, size_t limit = kMaxHits);

  // The object ids a search term finds in one data set, ascending: the
  // values of its key (every key beginning with it for a prefix term), the
  // lowest `options.lowest` of them. Full-text terms are folded; one that
  // finds nothing is tried again by its stems, then by the indexed words
  // that sound like it.
  std::vector<std::uint32_t> termHits(int dataSet, const std::string& term, bool prefix, const SearchOptions& options);
  // A list for ids, empty, with the room of one given back before: a
  // search asked again fills the lists of the last one instead of taking
  // new memory, whose pages the system clears for it each time.
  std::vector<std::uint32_t> takeIdList();
  // A search is done with a list (a few of the largest are kept).
  void giveBackIdList(std::vector<std::uint32_t>&& ids);
  // Every object of the data set that has a record key.
  std::vector<std::uint32_t> allObjects(int dataSet);

  // The folded form of a full-text word: upper case, accents and
  // separators gone.
  static std::string foldWord(std::string_view word);
  static std::string normalKey(std::string_view key);

  // ---- Dictionary data sets: read only, their entries a tree ----
  // (keyed_store_entries.cpp, keyed_store_search.cpp)

  // How readItem starts: at the item's position, going on where the last
  // read stopped, at the position plus an offset, the first or going on
  // (by the item's state), or with the dictionary's heading first.
  enum ReadMode : int { kReadStart = 0, kReadOn = 1, kReadAt = 3, kReadStartOrOn = 5, kReadWithHeading = 6 };
  // The data set of links.dat, the plain data file of the local data
  // directory.
  static constexpr int kLinksDataSet = 0;
  static constexpr const char* kLinksFile = "links.dat";

  // A dictionary: data that has no record file ("SDO"), whose first data
  // file holds its entry tree.
  bool isDictionary(int dataSet) const;
  // Reads up to `n` bytes of the item's data (ReadMode); the bytes put into
  // the buffer (with the heading in mode 6), or -1 when the data file
  // cannot be opened (after the dictionary's message) or the mode is
  // unknown. `start`, when given, receives the file offset read from.
  long readItem(DataItem& item, char* buffer, long n, int mode, long offset = 0, long* start = nullptr);
  // The data file that holds the item's position, made current; false when
  // there is none or it does not open.
  bool openDataFileOf(const DataItem& item);
  HFILE currentDataFile() const { return currentData_; }
  bool closeDataFile();
  long seekDataFile(HFILE file, long offset);
  long readDataFile(HFILE file, char* buffer, long n);
  bool openLinks();
  bool closeLinks();
  // The text the dictionary puts before an entry read whole (its heading,
  // " @ " and its code, then one blank); empty when it has no heading.
  std::string entryLead(int dataSet) const;

  // One entry of a dictionary's tree: entry numbers 0 and up name leaves
  // (the position of their texts), -10002 and below inner entries.
  struct EntryInfo {
    std::int32_t number = 0;
    bool inner = false;
    int code = 0;
    int depth = 0;
    bool hasParent = false;
    std::int32_t parent = 0;
    std::string title;
  };
  bool entryInfo(int dataSet, std::int32_t number, EntryInfo& out);
  // The children (or the first child) of the item's entry (its position an
  // entry number) added to `results`, which is made when null. Each hit's
  // key is the data set with the child's code as its type, its value the
  // child's entry number. False when the entry is not there or has none.
  bool entryChildren(const DataItem& item, std::unique_ptr<ResultSet>& results);
  bool entryFirstChild(const DataItem& item, std::unique_ptr<ResultSet>& results);

  // ---- Searching dictionaries, scope and cursor ----
  struct DictionaryTerm {
    std::string text;  // as the query writes it ("ENSTERN", "TITLE=GESTERN")
    bool prefix = false;
    bool attributes = false;    // an attribute query: only "...=GE" terms count
    bool phonetic = false;      // compare every word by its sound
    size_t lowest = kEveryHit;  // as SearchOptions::lowest
  };
  // Where words matched in the entries a scan found, by entry number: the
  // offsets of the matched words from the first byte of the entry's text
  // (the heading a whole entry is read with does not count), ascending.
  using EntryMatches = std::map<std::uint32_t, std::vector<std::uint32_t>>;
  // The entry numbers a term finds in a dictionary, ascending (the lowest
  // `term.lowest` of them): through each of its indexes, or by scanning its
  // texts when it has none. A term that finds nothing is tried again by its
  // stems, then by sound. A scan also adds where the words matched to
  // `matches`; an index knows the entries of a word, not its places in
  // them, and adds nothing.
  std::vector<std::uint32_t> dictionaryTermHits(int dataSet, const DictionaryTerm& term,
                                                EntryMatches* matches = nullptr);
  // The values of the index entries whose keys match `key` (matchMode 1
  // exact, else prefix) in one index, at most `limit`.
  int keySearch(IndexFile& index, const std::string& key, int matchMode, std::vector<Hit>& out, size_t limit);
  // Entries whose words sound like `key` (matchMode 1: the same form, else
  // forms beginning with the key's): the index is searched from each
  // spelling that sounds like the key's beginning, and only words with an
  // allowed character after that spelling are compared.
  int phoneticSearch(IndexFile& index, const std::string& key, int matchMode, int language, std::vector<Hit>& out,
                     size_t limit);
  // One hit per entry of the data set's texts in which every word of
  // `words` occurs (a word ending in "*" begins words; with `phonetic` the
  // words are compared by their sound in `language`), with where the
  // matched words begin. False when `words` holds none.
  struct ScanHit {
    std::uint32_t entry = 0;
    std::vector<std::uint32_t> matches;  // offsets in the entry's text, ascending
  };
  enum : long { kScanPiece = 0x2000, kScanLookBack = 1000 };
  bool scanDataFiles(int dataSet, const std::string& words, std::vector<ScanHit>& out, bool phonetic = false,
                     int language = 0, size_t limit = kMaxHits);

  // Restricts searches: 1 every data set, 2 the one of that name, 3 the one
  // item. False for another mode (or an unknown name).
  bool setScope(int mode, const std::string& name = {}, const DataItem* item = nullptr);
  // Whether the data set, and the position in it, lie in the scope.
  bool inScope(int dataSet) const { return scopeSet_ < 0 || dataSet == scopeSet_; }
  bool inScope(int dataSet, std::uint32_t position) const;
  // Whether the scope is one object, which leaves out every other one of
  // its data set.
  bool scopeIsOneObject() const { return scopeItem_; }
  // Moves the cursor of the results (0 first, 1 next, 2 back, 3 to n, 4 by
  // n) and gives the item there. The index is kept to 1..hits and to
  // kMaxHits; a move beyond them leaves it at the limit and fails.
  bool moveCursor(ResultSet* results, std::unique_ptr<DataItem>& out, int how, int n = 0);
  int cursorIndex() const { return cursor_; }
  static int count(const ResultSet* results, bool withHits = true, bool withEntries = false);
  // The first `limit` (0: all) hits ranked by their word (the text each
  // hit carries), in a new result set.
  static std::unique_ptr<ResultSet> sortedCopy(const ResultSet& results, int limit);
  // Adds a hit to `to` as it is, with its text and its ids.
  static void addCopy(ResultSet& to, const ResultSet::Entry& hit);

  // Groups the index writes of one operation of the database: every key
  // added or removed between the outermost begin and its end belongs to one
  // change of each index it touches, so a process killed in between leaves
  // none of them (the index's journal takes them back on the next open).
  // Operations nest; the outermost end completes them. A write that failed
  // within the operation (a key, an append) fails all of it: the end takes
  // back every change, in memory and on disk, and is false; so is an end
  // whose change could not be completed.
  void beginOperation();
  [[nodiscard]] bool endOperation();
  // An operation for the life of a scope; end() reports how it completed.
  class Operation {
   public:
    explicit Operation(KeyedStore& store) : store_(&store) { store.beginOperation(); }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;
    ~Operation() { (void)end(); }
    [[nodiscard]] bool end() {
      if (!store_) return ok_;
      ok_ = store_->endOperation();
      store_ = nullptr;
      return ok_;
    }

   private:
    KeyedStore* store_;
    bool ok_ = true;
  };

  // Opens the index of every open data set, as a write will, and checks that
  // every record the index leads to lies inside its data file. An empty
  // string when all is sound; otherwise the path of the first file that is
  // not: an index that cannot be opened (missing, cut short, its journal not
  // to be taken back), or a data file shorter than its index says.
  std::string checkFiles();
  // Why an index was refused, as a sentence that names the file, when the
  // file itself is sound: another program writes it, or its journal does not
  // belong to it. Empty otherwise.
  const std::string& refusal() const { return refusal_; }
  // The sentence that says another program is changing an index (or left
  // a change half done that no writer has taken back yet).
  static std::string busyText(const std::string& path);

  // Up to how large an index checkFiles reads whole (every node, key and
  // value); a larger one is checked as its blocks are read.
  static constexpr long kWholeCheckBytes = 1L << 20;
  static void setWholeCheckBytes(long bytes) { wholeCheckBytes_ = bytes; }

  // The objects of a data set whose newest record value is the deletion
  // mark, ascending (`ids`), and the ids whose record keys lie in a damaged
  // part of the index, so that whether they are deleted is not known
  // (`unknown`: first and last of each stretch, ascending): a look-up of
  // one of them meets the damage.
  struct DeletedObjects {
    std::vector<std::uint32_t> ids;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> unknown;
    bool holds(std::uint32_t id) const { return std::binary_search(ids.begin(), ids.end(), id); }
    bool unknownFor(std::uint32_t id) const;
  };
  // The deleted objects of the data set as the index is now; null when
  // they are not known. They are known from the open on (read with the
  // record keys, or from what is kept beside the index), kept up to date
  // with this store's own changes, and forgotten when another program
  // changes the index (or this store's change is taken back): until
  // readDeletedObjects reads them again.
  const DeletedObjects* deletedObjects(int dataSet);
  // Reads the deleted objects from the record keys: all of them the first
  // time, then those another program's change can have touched; false when
  // the walk met another program's change (what it read whole is kept for
  // the next try) or stayed busy. Damage in the record keys leaves the ids
  // it hides unknown.
  bool readDeletedObjects(int dataSet);
  // Every object of the data set that has a record key, ascending, read
  // with the deleted objects; null when they are not known whole (damage
  // hides some, or another program changed the index since).
  const std::vector<std::uint32_t>* knownObjects(int dataSet);

  // Told the path of an index the first time a read outside a question
  // (below) meets damage in it, once for each time the index is opened:
  // the check of the files at open among them, which serves the rest of
  // the data set. A question tells what it met through its end.
  using DamageReporter = std::function<void(const std::string& indexPath)>;
  void setDamageReporter(DamageReporter reporter) { damageReporter_ = std::move(reporter); }

  // ---- Questions: reads that answer from one state of the indexes ----
  // What the reads of a question met beyond the keys they looked for, the
  // worst of it: another program's change of an index (asked again, the
  // question reads the new state), a change in progress for longer than a
  // reader waits, or damage. With any of them the answer is not whole.
  enum class ReadTrouble : int { kNone = 0, kChanged, kBusy, kDamaged };
  // The reads between the outermost begin and its end form one question:
  // an index another program changed between two of them counts as
  // changed, though each read saw a whole state of it. Questions nest;
  // the outermost end gives what all of it met.
  void beginReads();
  [[nodiscard]] ReadTrouble endReads();
  // What the question running met so far, and the index it met it in.
  ReadTrouble readTrouble() const { return readTrouble_; }
  const std::string& troublePath() const { return troublePath_; }
  bool inQuestion() const { return readsDepth_ > 0; }
  // A question for the life of a scope.
  class Reads {
   public:
    explicit Reads(KeyedStore& store) : store_(&store) { store.beginReads(); }
    Reads(const Reads&) = delete;
    Reads& operator=(const Reads&) = delete;
    ~Reads() { (void)end(); }
    [[nodiscard]] ReadTrouble end() {
      if (store_) trouble_ = store_->endReads();
      store_ = nullptr;
      return trouble_;
    }

   private:
    KeyedStore* store_;
    ReadTrouble trouble_ = ReadTrouble::kNone;
  };

  // Whether an index met damage (a block that is not what it should be) or
  // could not be opened, or a record was met that does not read as one.
  bool damaged() const;
  // Damage met outside the index's own checks, as noteRead notes what the
  // index met: a value of the data set's index that names no object (the
  // index is damaged), or a record that does not read as one (the data
  // file holding `position` is; the index, when no data file holds it).
  // The data set takes no change from now on; the question running
  // refuses, naming the file; outside a question it is told once.
  void noteIndexDamage(int dataSet);
  void noteRecordDamage(int dataSet, std::uint32_t position);
  // Writes every index and data file out and closes them.
  void closeAll();

 private:
  struct Files {
    std::map<int, HFILE> data;  // by file index in the dictionary record
    // Where each data file ends, by file index, while this store holds the
    // index for writing and so makes every append to them: a document
    // stored takes no call to find the ends again.
    std::map<int, LONG> dataEnd;
    std::unique_ptr<IndexFile> index;
    bool indexFailed = false;
    // The deleted objects (see deletedObjects), as the index was when its
    // pool had dropped its blocks `deletedAt` times, and every object when
    // the record keys were read whole.
    std::optional<DeletedObjects> deleted;
    std::optional<std::vector<std::uint32_t>> objects;
    std::uint64_t deletedAt = 0;
    // The record keys they are read from, kept to be read again in part.
    std::unique_ptr<RecordKeyMap> recordKeys;
    // What the record keys hold, while it is known for the index as this
    // store writes it: kept beside the index when the store closes it.
    std::optional<IndexSummary> summary;
    // Whether the summary beside the index is the one kept here, for the
    // index as it is: nothing to write at close.
    bool summaryStored = false;
    // Whether damage met in the index as it is open was told.
    bool damageTold = false;
    // A data file found damaged (a record in it that does not read as
    // one), and whether that was told.
    std::string damagedFile;
    bool recordDamageTold = false;
    // Whether damage was met in the index since it was opened (by this
    // store, from its state then or any later): writing into it might
    // spread the damage, so the data set takes no change until it is
    // opened again whole.
    bool damageFound = false;
  };
  const DictionaryRecord* record(int dataSet) const;
  IndexFile* index(int dataSet);
  // Opens an index with a pool of kIndexPoolBytes of its blocks.
  static int openIndex(IndexFile& index, const std::string& path, int mode);
  // Keeps why a write failed (the system's last error now, or the index's
  // block numbers running out) and fails the running operation.
  void noteFailure(const std::string& file, IndexFile* index = nullptr);
  // Whether the data set was found damaged: then a change of it fails (the
  // running operation with it), for that reason.
  bool refusesChange(int dataSet);
  // Drops the index's unfinished change: the file is closed and opened
  // again, which takes back through the journal what reached the disk.
  void takeBack(IndexFile& index);
  std::string indexPath(const IndexFile& index) const;
  // The index's writes join the running operation, if any.
  void joinOperation(IndexFile& index);
  HFILE dataFile(int dataSet, size_t fileIndex);
  // The data file of the data set that is shorter than a record key says,
  // or null.
  // Whether an index is small enough to be read whole when it is opened.
  static bool readWhole(IndexFile& index);
  // Checks every node of a small index and reads every key, from one state
  // of the file, into `summary`: kNone when all of it is whole, kDamaged
  // when the file is not, kBusy when a change in progress lasted longer
  // than a reader waits, kChanged when another program changed it during
  // each of kWholeAttempts readings.
  static ReadTrouble readWholeIndex(IndexFile& index, std::optional<IndexSummary>& summary);
  static constexpr int kWholeAttempts = 3;
  // What the record keys of the index hold, read from them; with
  // `everyKey` every other key and value is read too. None when the walk
  // did not reach their end (the index's failure() says why).
  static std::optional<IndexSummary> readRecordKeys(IndexFile& index, bool everyKey);
  // The same read through the data set's map of its record keys (in
  // pieces, past damage, which leaves what it hides unknown); the deleted
  // objects are known from them. None when the walk did not get through.
  std::optional<IndexSummary> mapRecordKeys(int dataSet);
  // Damage was met in the data set's index: it takes no change from now
  // on, and a read outside a question tells it, once.
  void noteDamage(int dataSet);
  // The object id of a record key ("%O0X" and 8 hex digits).
  static bool recordKeyId(std::string_view key, std::uint32_t& id);
  // The data file of the data set that is shorter than the furthest
  // record begins, or null.
  const DictionaryDataFile* cutDataFile(int dataSet, const IndexSummary& summary);
  // Keeps the summary of a data set's index up to date with a key this
  // store added or removed.
  void noteRecordKey(int dataSet, std::string_view key, std::uint8_t kind, std::uint32_t value, bool removed);
  // Keeps the deleted objects up to date with a record key value this store
  // added (of `kind`) or removed.
  void noteDeleted(int dataSet, std::string_view key, std::uint8_t kind, bool removed);
  int fileOfMode(int dataSet, int mode) const;
  // The dictionary's message for data it cannot open (string 224).
  static void reportMissing(const std::string& config);
  // The language tables beside a configuration, for languages that have none.
  void loadTablesBeside(const DictionaryRecord& record);
  // After a read of the index (a walk, a look-up): what it met beyond the
  // end of its keys is kept for the question, and damage outside a
  // question told when it is new. False when the read failed so.
  bool noteRead(IndexFile& index);
  // The same for the state the read saw alone: within a question, an index
  // that moved on since the question first read it is a change met.
  bool noteState(IndexFile& index);
  void noteTrouble(ReadTrouble trouble, const IndexFile& index);
  // The indexes open read one state each, from their next read on, until
  // the hold ends.
  void holdStates(bool hold);
  void soundsLike(int dataSet, const std::string& tag, const std::string& word, int language, std::vector<Hit>& out);
  // The live values of a key (or of every key beginning with it) appended
  // to `out`, every one of them, or the `lowest` of them: a search cuts its
  // result, not its terms, unless it keeps all it finds up to its cap.
  void collectIds(int dataSet, const std::string& key, bool prefix, std::vector<std::uint32_t>& out,
                  size_t lowest = kEveryHit);
  // The same in one index: the live values, made distinct and ascending
  // (from where `out` ended before), with no cap but the index's own size
  // and `lowest`.
  void keyIds(IndexFile& index, const std::string& key, bool prefix, std::vector<std::uint32_t>& out,
              size_t lowest = kEveryHit);
  // A term that found nothing as it stands: its stems, then the words that
  // sound like it (full-text words only).
  void termFallback(int dataSet, const std::string& key, bool prefix, const SearchOptions& options,
                    std::vector<std::uint32_t>& ids);

  static inline long wholeCheckBytes_ = kWholeCheckBytes;

  DictionaryContext dict_;
  std::map<int, Files> files_;
  // Lists given back, largest room last.
  std::vector<std::vector<std::uint32_t>> spareIdLists_;
  bool damaged_ = false;
  DamageReporter damageReporter_;
  int readsDepth_ = 0;
  ReadTrouble readTrouble_ = ReadTrouble::kNone;
  std::string troublePath_;
  // The state of each index the question read, as it first read it (a
  // question reads an index or two: looked for in passing).
  std::vector<std::pair<const IndexFile*, std::uint64_t>> readStates_;
  // The dictionaries whose damage was told.
  std::set<int> dictionaryDamageTold_;

  // Dictionaries: their indexes, opened read only; the data file read
  // last; links.dat; the search scope; the cursor.
  std::vector<IndexFile*> dictionaryIndexes(int dataSet);
  std::map<int, std::vector<std::unique_ptr<IndexFile>>> dictionaryIndexes_;
  HFILE currentData_ = HFILE_ERROR;
  HFILE links_ = HFILE_ERROR;
  int scopeSet_ = -1;  // -1 every data set
  bool scopeItem_ = false;
  DataItem scopeFilter_;
  int cursor_ = 0;
  int operationDepth_ = 0;
  std::vector<IndexFile*> inOperation_;
  bool operationFailed_ = false;
  bool hasFailure_ = false;
  WriteFailure failure_;
  FailureReporter reporter_;
  // Tells the reporter of the failure kept, once.
  void reportFailure();
  std::string refusal_;
};
