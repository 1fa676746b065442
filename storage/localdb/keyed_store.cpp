#include "storage/localdb/keyed_store.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "mfc/cstring.h"
#include "storage/fulltext/fold.h"
#include "storage/index/block_io.h"
#include "storage/fulltext/language_file.h"
#include "win/kernel.h"
#include "win/path_map.h"

namespace {

// The data space of a new data set: records from 0x100 (so that no object
// has the id 0 of the store root), then text bodies, then binary bodies.
struct SpaceRange {
  const char* extension;
  std::uint32_t first;
  std::uint32_t count;
};
constexpr SpaceRange kRanges[] = {
    {"SDO", 0x00000100u, 0x2FFFFF00u},
    {"SDT", 0x30000000u, 0x30000000u},
    {"SDB", 0x60000000u, 0x1FFFFFFFu},
};
const char* const kExtensionOfMode[] = {"SDO", "SDT", "SDB"};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(upperLatin1(static_cast<unsigned char>(c)));
  return s;
}

// The extension after the last "." when it has exactly three letters.
std::string extensionOf(const std::string& path) {
  size_t dot = path.find_last_of(".\\/");
  if (dot == std::string::npos || path[dot] != '.' || path.size() - dot - 1 != 3) return {};
  return upper(path.substr(dot + 1));
}

bool writeWhole(const std::string& path, const std::string& bytes) {
  HFILE f = _lcreat(path.c_str(), 0);
  if (f == HFILE_ERROR) return false;
  bool ok = bytes.empty() || _lwrite(f, bytes.data(), static_cast<UINT>(bytes.size())) == bytes.size();
  return _lclose(f) != HFILE_ERROR && ok;
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  char last = dir.back();
  return dir + (last == '/' || last == '\\' ? "" : "/") + name;
}

}  // namespace

KeyedStore::~KeyedStore() { closeAll(); }

std::string KeyedStore::createDataSet(const std::string& directory, const std::string& code, const std::string& title,
                                      int indexBlockSize) {
  if (code.empty() || code.size() > DictionaryRecord::kCodeLength || !BlockPool::validBlockSize(indexBlockSize))
    return {};
  const std::string base = upper(code);
  std::string config = "K" + code + "\nA" + title + "\n";
  for (const SpaceRange& r : kRanges) {
    if (!writeWhole(joinPath(directory, base + "." + r.extension), {})) return {};
    config += "D" + base + "." + r.extension + " " + std::to_string(r.first) + " " + std::to_string(r.count) + "\n";
  }
  // Made as any index is, then given its larger blocks: the header block
  // grows to one block of the new size.
  const std::string indexPath = joinPath(directory, base + ".IDX");
  if (IndexFile::create(indexPath.c_str()) != 0) return {};
  IndexSummary::remove(indexPath);
  IndexHeader header;
  header.blockSize = static_cast<WORD>(indexBlockSize);
  std::string headerBlock(static_cast<size_t>(indexBlockSize), '\0');
  header.encode(reinterpret_cast<BYTE*>(headerBlock.data()));
  if (!writeWhole(indexPath, headerBlock)) return {};
  config += "I" + base + ".IDX\nE\n";
  const std::string path = joinPath(directory, base + ".CFG");
  return writeWhole(path, config) ? path : std::string();
}

int KeyedStore::openDataSet(const std::string& config, int number, const std::string& directory) {
  const std::string path = directory.empty() ? config : joinPath(directory, config);
  const int open = dict_.idOfConfig(path);
  if (open >= 0) return open;
  if (number < 1 || number > kMaxDataSetNumber || dict_.dictionary(number)) return -1;
  if (!dict_.openDictionary(config, number, false, false, directory)) return -1;
  files_.erase(number);
  loadTablesBeside(*dict_.dictionary(number));
  return number;
}

void KeyedStore::loadTablesBeside(const DictionaryRecord& record) {
  // Suffix tables not found where the program looks for them may lie
  // beside the data set.
  const std::string& configPath = record.configHostPath.empty() ? record.configPath : record.configHostPath;
  const size_t slash = configPath.find_last_of("\\/");
  const std::string beside = slash == std::string::npos ? std::string() : configPath.substr(0, slash + 1);
  const std::pair<int, const char*> suffixes[] = {{kEnglish, "SUFFIX.enu"}, {kGerman, "SUFFIX.deu"}};
  for (const auto& [language, name] : suffixes)
    if (!dict_.suffixes().table(language)) dict_.suffixes().load(language, (beside + name).c_str());
  const std::pair<int, const char*> sounds[] = {{kEnglish, "PHONEM.enu"}, {kGerman, "PHONEM.deu"}};
  for (const auto& [language, name] : sounds)
    if (!dict_.phonetic().table(language)) dict_.phonetic().load(language, (beside + name).c_str());
}

int KeyedStore::loadList(const std::string& listFile) {
  const int loaded = dict_.loadList(listFile);
  for (const DictionaryRecord& r : dict_.dictionaries()) loadTablesBeside(r);
  return loaded;
}

bool KeyedStore::hasDataSet(int number) const { return record(number) != nullptr; }

std::vector<int> KeyedStore::dataSets() const {
  std::vector<int> out;
  for (const DictionaryRecord& r : dict_.dictionaries())
    if (r.id >= 1 && r.id <= kMaxDataSetNumber) out.push_back(r.id);
  std::sort(out.begin(), out.end());
  return out;
}

int KeyedStore::dataSetNumber(std::string_view name) const {
  std::string wanted = upper(std::string(name));
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  size_t start = wanted.find_first_not_of(' ');
  if (start == std::string::npos) return -1;
  wanted = wanted.substr(start);
  for (const DictionaryRecord& r : dict_.dictionaries())
    if (r.id >= 1 && r.id <= kMaxDataSetNumber && upper(r.code) == wanted) return r.id;
  return -1;
}

std::string KeyedStore::dataSetName(int number) const {
  const DictionaryRecord* r = record(number);
  return r ? r->code : std::string();
}

std::string KeyedStore::dataSetTitle(int number) const {
  const DictionaryRecord* r = record(number);
  return r ? r->title() : std::string();
}

std::string KeyedStore::indexPathOf(int number) const {
  const DictionaryRecord* r = record(number);
  return r && !r->indexFiles.empty() ? r->indexFiles.front().path : std::string();
}

const DictionaryRecord* KeyedStore::record(int dataSet) const {
  if (dataSet < 1 || dataSet > kMaxDataSetNumber) return nullptr;
  return dict_.dictionary(dataSet);
}

int KeyedStore::fileOfMode(int dataSet, int mode) const {
  const DictionaryRecord* r = record(dataSet);
  if (!r || mode < 0 || mode > 2) return -1;
  for (size_t i = 0; i < r->dataFiles.size(); ++i)
    if (extensionOf(r->dataFiles[i].path) == kExtensionOfMode[mode]) return static_cast<int>(i);
  return -1;
}

HFILE KeyedStore::dataFile(int dataSet, size_t fileIndex) {
  const DictionaryRecord* r = record(dataSet);
  if (!r || fileIndex >= r->dataFiles.size()) return HFILE_ERROR;
  Files& f = files_[dataSet];
  auto it = f.data.find(static_cast<int>(fileIndex));
  if (it != f.data.end()) return it->second;
  const std::string& path = openName(r->dataFiles[fileIndex]);
  HFILE h = _lopen(path.c_str(), OF_READWRITE);
  if (h == HFILE_ERROR) h = _lopen(path.c_str(), OF_READ);
  if (h == HFILE_ERROR) return h;
  f.data[static_cast<int>(fileIndex)] = h;
  return h;
}

long KeyedStore::read(int dataSet, std::uint32_t position, char* buffer, long n) {
  const DictionaryRecord* r = record(dataSet);
  if (!r || n < 0) return -1;
  const DictionaryDataFile* file = r->dataFileAt(position);
  if (!file) return -1;
  HFILE h = dataFile(dataSet, static_cast<size_t>(file - r->dataFiles.data()));
  if (h == HFILE_ERROR) return -1;
  const std::uint32_t offset = position - static_cast<std::uint32_t>(file->first);
  if (offset > 0x7FFFFFFFu) return -1;
  // One positioned call: a record read while a document is stored costs
  // one system call, not a seek and a read.
  return block_io::readSomeAt(h, static_cast<LONG>(offset), buffer, static_cast<UINT>(n));
}

int KeyedStore::kindOf(int dataSet, std::uint32_t position) const {
  const DictionaryRecord* r = record(dataSet);
  const DictionaryDataFile* file = r ? r->dataFileAt(position) : nullptr;
  return file && file->path.size() > 4 && extensionOf(file->path) == "SDB" ? DataItem::kBinary : DataItem::kText;
}

bool KeyedStore::openAppend(int dataSet, int mode, WriteItem& out) {
  out = WriteItem{};
  const int fileIndex = fileOfMode(dataSet, mode);
  if (fileIndex < 0 || refusesChange(dataSet)) return false;
  // Appends go where the end of the file is now: only the program that
  // holds the index for writing may make them, or two would overwrite
  // each other's records.
  const IndexFile* idx = index(dataSet);
  if (!idx || idx->mode() != IndexFile::kReadWrite) return false;
  const DictionaryDataFile& file = record(dataSet)->dataFiles[static_cast<size_t>(fileIndex)];
  HFILE h = dataFile(dataSet, static_cast<size_t>(fileIndex));
  if (h == HFILE_ERROR) return false;
  std::map<int, LONG>& ends = files_[dataSet].dataEnd;
  const auto known = ends.find(fileIndex);
  const LONG end = known != ends.end() ? known->second : _llseek(h, 0, 2);
  if (end == HFILE_ERROR || static_cast<std::uint32_t>(end) >= static_cast<std::uint32_t>(file.second)) return false;
  ends[fileIndex] = end;
  out.mode = mode;
  out.dataSet = dataSet;
  out.file = h;
  out.fileStart = end;
  out.position = static_cast<std::uint32_t>(file.first) + static_cast<std::uint32_t>(end);
  return true;
}

bool KeyedStore::append(WriteItem& item, const char* data, long n) {
  if (item.file == HFILE_ERROR || n < 0) return false;
  const DictionaryRecord* r = record(item.dataSet);
  const DictionaryDataFile* file = r ? r->dataFileAt(item.position) : nullptr;
  // The data space of the file ends where the next file's begins.
  if (!file || static_cast<std::uint64_t>(item.fileStart) + item.written + static_cast<std::uint64_t>(n) >
                   static_cast<std::uint32_t>(file->second))
    return false;
  const LONG at = item.fileStart + static_cast<LONG>(item.written);
  SetLastError(ERROR_SUCCESS);
  if (at < 0) {
    noteFailure(file->path);
    return false;
  }
  if (n == 0) return true;
  std::map<int, LONG>& ends = files_[item.dataSet].dataEnd;
  const int fileIndex = static_cast<int>(file - r->dataFiles.data());
  // One positioned call, as the index's blocks are written.
  if (!block_io::writeAt(item.file, at, data, static_cast<UINT>(n))) {
    ends.erase(fileIndex);
    noteFailure(file->path);
    // Cut what a short write left, so the next append starts clean.
    if (_llseek(item.file, at, 0) == at) (void)_lwrite(item.file, "", 0);
    return false;
  }
  item.written += static_cast<std::uint32_t>(n);
  if (const auto end = ends.find(fileIndex); end != ends.end())
    end->second = std::max<LONG>(end->second, at + static_cast<LONG>(n));
  return true;
}

void KeyedStore::close(WriteItem& item) { item.file = HFILE_ERROR; }

void KeyedStore::discard(const WriteItem& item) {
  const DictionaryRecord* r = record(item.dataSet);
  const DictionaryDataFile* file = r ? r->dataFileAt(item.position) : nullptr;
  if (!file) return;
  HFILE h = dataFile(item.dataSet, static_cast<size_t>(file - r->dataFiles.data()));
  if (h == HFILE_ERROR || item.fileStart < 0) return;
  files_[item.dataSet].dataEnd.erase(static_cast<int>(file - r->dataFiles.data()));
  // Only the last append of the file is cut: another's bytes stay.
  const LONG end = _llseek(h, 0, 2);
  if (end < item.fileStart ||
      static_cast<std::uint64_t>(end) > static_cast<std::uint64_t>(item.fileStart) + item.written)
    return;
  if (_llseek(h, item.fileStart, 0) == item.fileStart) (void)_lwrite(h, "", 0);
}

void KeyedStore::noteFailure(const std::string& file, IndexFile* idx) {
  if (operationDepth_ > 0) operationFailed_ = true;
  // The first failure is the cause; what fails after it follows from it.
  if (!hasFailure_) {
    hasFailure_ = true;
    failure_.indexFull = idx && idx->pool().full();
    failure_.systemError = failure_.indexFull ? 0 : GetLastError();
    failure_.blockSize = idx ? idx->pool().blockSize() : 0;
    failure_.file = file;
  }
  if (operationDepth_ == 0) reportFailure();
}

bool KeyedStore::refusesChange(int dataSet) {
  const auto f = files_.find(dataSet);
  if (f == files_.end() || !f->second.damageFound) return false;
  if (operationDepth_ > 0) operationFailed_ = true;
  if (!hasFailure_) {
    hasFailure_ = true;
    failure_ = WriteFailure{};
    failure_.indexDamaged = true;
    failure_.file = f->second.damagedFile.empty() ? indexPathOf(dataSet) : f->second.damagedFile;
  }
  if (operationDepth_ == 0) reportFailure();
  return true;
}

void KeyedStore::reportFailure() {
  if (!hasFailure_) return;
  const WriteFailure failure = failure_;
  hasFailure_ = false;
  failure_ = WriteFailure{};
  if (reporter_) reporter_(failure);
}

std::string KeyedStore::indexPath(const IndexFile& idx) const {
  for (const auto& [n, f] : files_)
    if (f.index.get() == &idx) return indexPathOf(n);
  return {};
}

void KeyedStore::takeBack(IndexFile& idx) {
  for (auto& [n, f] : files_) {
    if (f.index.get() != &idx) continue;
    idx.pool().abandonChange();
    (void)idx.close();
    f.index.reset();
    f.summary.reset();
    f.deleted.reset();
    f.objects.reset();
    // Opened again now, so that the change is taken back before anything
    // reads the index; one that cannot be opened is damage.
    if (!index(n)) damaged_ = true;
    return;
  }
}

std::string KeyedStore::normalKey(std::string_view key) {
  return upper(std::string(key.substr(0, std::min<size_t>(key.size(), kMaxKeyBytes))));
}

std::string KeyedStore::foldWord(std::string_view word) { return foldText(word, kCapitalsAndDigits); }

IndexFile* KeyedStore::index(int dataSet) {
  const DictionaryRecord* r = record(dataSet);
  if (!r || r->indexFiles.empty()) return nullptr;
  Files& f = files_[dataSet];
  if (f.index && f.index->isOpen()) return f.index.get();
  if (f.indexFailed) return nullptr;
  f.index = std::make_unique<IndexFile>();
  f.damageTold = false;
  // Until this store holds the index for writing, another program may
  // append to the data files.
  f.dataEnd.clear();
  const std::string& path = r->indexFiles.front().path;
  // Opened within a question, it reads one state as the others do.
  f.index->holdState(readsDepth_ > 0);
  // Read-only only where the file cannot be written: an index another
  // program writes, or whose journal is not its own, is not opened at all.
  if (openIndex(*f.index, path, IndexFile::kReadWrite) != 0) {
    IndexFile::Refusal why = f.index->refusal();
    // A program that may not write reads; why that failed is its own: a
    // change a writer left half done keeps it out until a writer takes the
    // change back, which is no damage.
    if (why == IndexFile::kNotRefused) {
      if (openIndex(*f.index, path, IndexFile::kReadOnly) == 0) return f.index.get();
      why = f.index->refusal();
    }
    if (why == IndexFile::kInUse)
      refusal_ = win::ShownPath(path) + ": the database is in use by another program.";
    else if (why == IndexFile::kBusy)
      refusal_ = busyText(path);
    else if (why == IndexFile::kJournalDoesNotFit)
      refusal_ = win::ShownPath(IndexJournal::pathFor(path)) +
                 ": the journal is damaged or belongs to another state of the index; nothing was taken back.";
    f.indexFailed = true;
    f.index.reset();
    return nullptr;
  }
  return f.index.get();
}

std::string KeyedStore::busyText(const std::string& path) {
  return win::ShownPath(path) + ": another program is changing the database; ask again in a moment.";
}

int KeyedStore::openIndex(IndexFile& idx, const std::string& path, int mode) {
  // The pool holds so many bytes, whatever the size of the file's blocks.
  int blockSize = IndexHeader::kCreationBlockSize;
  const HFILE file = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
  BYTE bytes[IndexHeader::kSize];
  if (file != HFILE_ERROR && block_io::readAt(file, 0, bytes, IndexHeader::kSize)) {
    const IndexHeader header = IndexHeader::decode(bytes);
    if (BlockPool::validBlockSize(header.blockSize)) blockSize = header.blockSize;
  }
  if (file != HFILE_ERROR) _lclose(file);
  const int opened = idx.open(path.c_str(), mode, kIndexPoolBytes / blockSize);
  idx.pool().setPassingLimit(static_cast<size_t>(kIndexPassingBytes / blockSize));
  return opened;
}

void KeyedStore::beginOperation() {
  if (operationDepth_++ > 0) return;
  operationFailed_ = false;
  // A failure reported now is this operation's, not a stale one.
  hasFailure_ = false;
  failure_ = WriteFailure{};
}

void KeyedStore::joinOperation(IndexFile& idx) {
  if (operationDepth_ == 0 || std::find(inOperation_.begin(), inOperation_.end(), &idx) != inOperation_.end()) return;
  idx.pool().beginChange();
  inOperation_.push_back(&idx);
}

bool KeyedStore::endOperation() {
  if (operationDepth_ == 0 || --operationDepth_ > 0) return true;
  std::vector<IndexFile*> touched;
  touched.swap(inOperation_);
  bool ok = !operationFailed_;
  if (ok) {
    for (IndexFile* idx : touched) {
      SetLastError(ERROR_SUCCESS);
      if (idx->pool().endChange() == 0) continue;
      noteFailure(indexPath(*idx), idx);
      ok = false;
      break;
    }
  }
  operationFailed_ = false;
  if (ok) return true;
  // Every index the operation touched goes back to where it was.
  for (IndexFile* idx : touched) takeBack(*idx);
  reportFailure();
  return false;
}

std::string KeyedStore::checkFiles() {
  for (int number : dataSets()) {
    const DictionaryRecord* r = record(number);
    // A dictionary is read only and holds no records to reach.
    if (!r || r->indexFiles.empty() || isDictionary(number)) continue;
    IndexFile* idx = index(number);
    const std::string& path = r->indexFiles.front().path;
    if (!idx) return path;
    Files& f = files_[number];
    // A small index is read whole now, every node and every chain, so that
    // damage anywhere shows before anything is served. A larger one is not:
    // opening it would take as long as reading all of it. Its blocks are
    // checked as they are first read, and a search that meets damage says
    // so rather than answering; so is a small one that another program
    // keeps changing while it is read.
    std::optional<IndexSummary> summary;
    bool keptBeside = false;
    ReadTrouble checked = ReadTrouble::kChanged;
    if (readWhole(*idx)) checked = readWholeIndex(*idx, summary);
    if (checked == ReadTrouble::kBusy) {
      refusal_ = busyText(path);
      return path;
    }
    // Damage in one part of the index keeps the rest in reach: what needs
    // that part is refused as a question meets it, and the data set takes
    // no change.
    if (checked == ReadTrouble::kDamaged) noteDamage(number);
    if (checked != ReadTrouble::kNone) {
      // The record keys of a large index lie in chains spread over all of
      // it: what they hold is kept beside it while the index stays as it
      // was.
      if (checked != ReadTrouble::kDamaged) summary = IndexSummary::read(path);
      keptBeside = summary.has_value();
      // Read in one walk, as a rule; one that another program's change cut
      // short, or that met damage, goes on in pieces, and past the damage.
      if (!summary && checked != ReadTrouble::kDamaged) summary = readRecordKeys(*idx, false);
      if (!summary) summary = mapRecordKeys(number);
    }
    // Another program changed the index while its keys were read: what they
    // hold is not known, and any object may have been deleted.
    if (!summary) continue;
    if (!f.deleted) {
      if (summary->deletedKnown)
        f.deleted = DeletedObjects{summary->deleted, {}};
      else if (!summary->deletions)
        f.deleted.emplace();
      f.deletedAt = idx->pool().resyncs();
    }
    // Only the writer keeps it, and writes it beside the index when it
    // closes an index found whole: a reader's keys may be older than the
    // file's state by the time it would write them, while no other program
    // changes the index under the writer. One not kept beside it yet is
    // written then even after a session that changed nothing, or every
    // later open would read all the record keys again.
    if (idx->mode() == IndexFile::kReadWrite) {
      f.summary = summary;
      f.summaryStored = keptBeside;
    }
    if (const DictionaryDataFile* cut = cutDataFile(number, *summary)) return cut->path;
  }
  return {};
}

std::optional<IndexSummary> KeyedStore::mapRecordKeys(int dataSet) {
  if (!readDeletedObjects(dataSet)) return std::nullopt;
  const Files& f = files_[dataSet];
  IndexSummary out;
  out.anyRecord = f.recordKeys->furthestRecord(out.furthestRecord);
  out.deleted = f.deleted->ids;
  out.deletions = !out.deleted.empty();
  // What damage hides is not known: no summary of it is kept.
  out.deletedKnown = f.deleted->unknown.empty();
  return out;
}

void KeyedStore::noteDamage(int dataSet) {
  Files& f = files_[dataSet];
  damaged_ = true;
  f.damageFound = true;
  if (readsDepth_ > 0 || f.damageTold) return;
  f.damageTold = true;
  if (damageReporter_) damageReporter_(indexPathOf(dataSet));
}

KeyedStore::ReadTrouble KeyedStore::readWholeIndex(IndexFile& idx, std::optional<IndexSummary>& summary) {
  // Every node, the inner ones too (the walk of the keys reads the leaves
  // only, and a look-up that goes through a damaged inner node would miss
  // its keys in silence), then every key: all of it from one state of the
  // file. Another program's change met on the way is no damage: the
  // reading begins again on the state after it, a few times.
  for (int attempt = 1;; ++attempt) {
    summary.reset();
    // The look-up waits for a change in progress and brings what the pool
    // holds up to the file's last whole state.
    (void)idx.find("", BTree::kAtOrAfter);
    if (idx.failure() == IndexFile::Failure::kBusy) return ReadTrouble::kBusy;
    if (idx.failure() == IndexFile::Failure::kDamaged) return ReadTrouble::kDamaged;
    const std::uint64_t state = idx.stateStamp();
    BTree shape;
    shape.bind(&idx.pool());
    const bool sound = shape.verify();
    // Blocks read while a writer changed the file belong to no one state:
    // what the check concluded from them is forgotten.
    if (idx.readsWereOneState()) {
      if (!sound) return ReadTrouble::kDamaged;
      summary = readRecordKeys(idx, true);
      if (idx.damaged() || idx.failure() == IndexFile::Failure::kDamaged) return ReadTrouble::kDamaged;
      if (summary && idx.stateStamp() == state) return ReadTrouble::kNone;
      if (idx.failure() == IndexFile::Failure::kBusy) return ReadTrouble::kBusy;
    }
    if (attempt == kWholeAttempts) return ReadTrouble::kChanged;
  }
}

bool KeyedStore::readWhole(IndexFile& idx) {
  return static_cast<long>(idx.pool().lastBlock()) * idx.pool().blockSize() <= wholeCheckBytes_;
}

std::optional<IndexSummary> KeyedStore::readRecordKeys(IndexFile& idx, bool everyKey) {
  // Every version of every record is reached through its record key: the
  // data must reach as far as the furthest one begins. The record keys lie
  // together; with `everyKey` the walk reads every other key too, so that a
  // damaged block anywhere in the tree shows now rather than as missing
  // objects later. An object is deleted when the newest (the last) value of
  // its key is the deletion mark.
  const std::string recordPrefix = "%O0X";
  IndexSummary out;
  std::string key;
  bool lastDeleted = false;
  auto endOfKey = [&] {
    std::uint32_t id = 0;
    if (lastDeleted && recordKeyId(key, id)) out.deleted.push_back(id);
  };
  // One walk: a look at the file to begin with, not one at each step.
  const int walked =
      idx.walk(everyKey ? std::string_view() : std::string_view(recordPrefix),
               [&](const std::string& found, const IndexEntry& entry) {
                 if (found.compare(0, recordPrefix.size(), recordPrefix) != 0) return everyKey;
                 if (found != key) {
                   endOfKey();
                   key = found;
                 }
                 lastDeleted = entry.highFlags == DataItem::kDeleted;
                 out.deletions = out.deletions || lastDeleted;
                 if (entry.highFlags == DataItem::kText && (!out.anyRecord || entry.value > out.furthestRecord)) {
                   out.furthestRecord = entry.value;
                   out.anyRecord = true;
                 }
                 return true;
               });
  // A walk cut short by another program's change, or by damage, knows only
  // some of them.
  if (walked != 0) return std::nullopt;
  endOfKey();
  std::sort(out.deleted.begin(), out.deleted.end());
  out.deleted.erase(std::unique(out.deleted.begin(), out.deleted.end()), out.deleted.end());
  out.deletedKnown = true;
  return out;
}

const DictionaryDataFile* KeyedStore::cutDataFile(int dataSet, const IndexSummary& summary) {
  const DictionaryRecord* r = record(dataSet);
  const DictionaryDataFile* file = summary.anyRecord && r ? r->dataFileAt(summary.furthestRecord) : nullptr;
  if (!file) return nullptr;
  HFILE h = dataFile(dataSet, static_cast<size_t>(file - r->dataFiles.data()));
  const LONG length = h == HFILE_ERROR ? -1 : _llseek(h, 0, 2);
  const std::uint64_t offset = summary.furthestRecord - static_cast<std::uint32_t>(file->first);
  return length < 0 || offset >= static_cast<std::uint64_t>(length) ? file : nullptr;
}

void KeyedStore::noteRecordKey(int dataSet, std::string_view key, std::uint8_t kind, std::uint32_t value,
                               bool removed) {
  Files& f = files_[dataSet];
  if (!f.summary || key.compare(0, 4, "%O0X") != 0) return;
  // A value gone may have been the furthest: no longer known.
  if (removed) {
    f.summary.reset();
    return;
  }
  if (kind == DataItem::kDeleted) f.summary->deletions = true;
  if (kind == DataItem::kText && (!f.summary->anyRecord || value > f.summary->furthestRecord)) {
    f.summary->furthestRecord = value;
    f.summary->anyRecord = true;
  }
}

bool KeyedStore::insertKey(int dataSet, std::string_view key, std::uint8_t kind, std::uint32_t value, bool unique) {
  IndexFile* idx = index(dataSet);
  if (!idx || key.empty() || refusesChange(dataSet)) return false;
  // A key on its own is an operation of its own: whole or taken back.
  Operation own(*this);
  joinOperation(*idx);
  if (unique) {
    std::vector<Hit> present;
    collect(dataSet, key, false, present);
    for (const Hit& h : present)
      if (h.value == value && h.kind == kind) return true;
  }
  IndexEntry e;
  e.highFlags = kind;
  e.value = value;
  SetLastError(ERROR_SUCCESS);
  const std::string k = normalKey(key);
  files_[dataSet].summaryStored = false;
  const bool ok = idx->insert(k, e, false) == 0;
  if (idx->damaged()) noteTrouble(ReadTrouble::kDamaged, *idx);
  if (!ok) noteFailure(indexPath(*idx), idx);
  noteRecordKey(dataSet, k, kind, value, !ok);
  if (ok)
    noteDeleted(dataSet, k, kind, false);
  else
    files_[dataSet].deleted.reset();
  return own.end() && ok;
}

bool KeyedStore::removeKey(int dataSet, std::string_view key, std::uint32_t value) {
  IndexFile* idx = index(dataSet);
  if (!idx || key.empty() || refusesChange(dataSet)) return false;
  Operation own(*this);
  joinOperation(*idx);
  std::string k = normalKey(key);
  k = k.substr(0, std::min<size_t>(k.size(), static_cast<size_t>(idx->maxKeyLength())));
  bool removed = false;
  for (int rc = idx->find(k, BTree::kExact); rc == 0 && idx->key() == k; rc = idx->next(true)) {
    if (idx->entry().value == value) {
      SetLastError(ERROR_SUCCESS);
      files_[dataSet].summaryStored = false;
      removed = idx->remove() == 0;
      noteRecordKey(dataSet, k, 0, value, true);
      noteDeleted(dataSet, k, 0, true);
      // A key gone already is no failure; one that could not be marked is.
      if (!removed) noteFailure(indexPath(*idx), idx);
      break;
    }
  }
  noteRead(*idx);
  return own.end() && removed;
}

bool KeyedStore::lookupKey(int dataSet, std::string_view key, DataItem& out) {
  IndexFile* idx = index(dataSet);
  if (!idx || key.empty()) return false;
  if (idx->findNewest(normalKey(key)) != 0) {
    noteRead(*idx);
    return false;
  }
  noteRead(*idx);
  out.kind = idx->entry().highFlags;
  out.dataSet = static_cast<std::uint8_t>(dataSet);
  out.position = idx->entry().value;
  return true;
}

int KeyedStore::collect(int dataSet, std::string_view key, bool prefix, std::vector<Hit>& out, size_t limit) {
  IndexFile* idx = index(dataSet);
  if (!idx || key.empty()) return 0;
  return keySearch(*idx, std::string(key), prefix ? 2 : 1, out, limit);
}

void KeyedStore::collectIds(int dataSet, const std::string& key, bool prefix, std::vector<std::uint32_t>& out,
                            size_t lowest) {
  IndexFile* idx = index(dataSet);
  if (!idx || key.empty()) return;
  keyIds(*idx, key, prefix, out, lowest);
}

void KeyedStore::keyIds(IndexFile& idx, const std::string& key, bool prefix, std::vector<std::uint32_t>& out,
                        size_t lowest) {
  if (key.empty()) return;
  // As keySearch, but keeping only the ids: a common word has thousands,
  // read a chain block at a time. Every id is kept: a term's hits are
  // combined with the others' before the result is cut to kMaxHits, or an
  // AND would miss objects that lie beyond the cut of one term. The words of
  // a prefix share many objects, so the list is made distinct whenever it
  // has doubled since the last time: it never holds more than twice the
  // objects it names. A chain holds its values in the order they were
  // added, which for the words of new objects is ascending: the list is
  // sorted only when it is not so already. With `lowest`, each key gives
  // only its lowest values, and the list is cut to the lowest as it is made
  // distinct: the lowest of all are among them.
  std::string k = normalKey(key);
  k.resize(std::min<size_t>(k.size(), static_cast<size_t>(std::max(idx.maxKeyLength(), 1))));
  const size_t start = out.size();
  size_t distinctAt = start + static_cast<size_t>(kMaxHits);
  bool ascending = true;
  auto distinct = [&out, &ascending, start, lowest] {
    const auto from = out.begin() + static_cast<std::ptrdiff_t>(start);
    if (!ascending) std::sort(from, out.end());
    out.erase(std::unique(from, out.end()), out.end());
    if (out.size() - start > lowest) out.resize(start + lowest);
    ascending = true;
  };
  for (int rc = idx.find(k, prefix ? BTree::kAtOrAfter : BTree::kExact); rc == 0; rc = idx.next(false)) {
    const std::string& found = idx.key();
    if (prefix ? found.compare(0, k.size(), k) != 0 : found != k) break;
    const size_t had = out.size();
    const int read = lowest == kEveryHit ? idx.keyValues(DataItem::kDeleted, out)
                                         : idx.lowestValues(DataItem::kDeleted, lowest, out);
    if (read != 0) break;
    const auto added = out.begin() + static_cast<std::ptrdiff_t>(had);
    if (ascending &&
        ((had > start && added != out.end() && *added < out[had - 1]) || !std::is_sorted(added, out.end())))
      ascending = false;
    if (out.size() >= distinctAt) {
      distinct();
      distinctAt = start + 2 * std::max(out.size() - start, static_cast<size_t>(kMaxHits));
    }
  }
  distinct();
  noteRead(idx);
}

std::vector<std::uint32_t> KeyedStore::termHits(int dataSet, const std::string& term, bool prefix,
                                                const SearchOptions& options) {
  std::vector<std::uint32_t> ids = takeIdList();
  std::string key = options.fullText ? foldWord(term) : term;
  // The ids of one key come distinct and ascending; those of a fallback
  // are joined from several.
  collectIds(dataSet, key, prefix, ids, options.lowest);
  if (!ids.empty()) return ids;
  termFallback(dataSet, key, prefix, options, ids);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  if (ids.size() > options.lowest) ids.resize(options.lowest);
  return ids;
}

void KeyedStore::termFallback(int dataSet, const std::string& key, bool prefix, const SearchOptions& options,
                              std::vector<std::uint32_t>& ids) {
  std::vector<Hit> hits;
  if (options.fullText && !prefix && key.size() > 2) {
    // A word not indexed as it stands may be indexed in another form: its
    // stems (language code kept in front) begin the indexed words.
    std::string word = key.substr(2);
    std::vector<std::string> stems;
    dict_.suffixes().strip(word, -1, -1, options.language ? options.language : kEnglish, &stems);
    for (const std::string& stem : stems) collectIds(dataSet, key.substr(0, 2) + stem, true, ids);
    if (!ids.empty()) return;
  }
  if (options.fullText && !prefix && key.size() > 3)
    soundsLike(dataSet, key.substr(0, 2), key.substr(2), options.language ? options.language : kEnglish, hits);
  for (const Hit& h : hits)
    if (h.kind != DataItem::kDeleted) ids.push_back(h.value);
}

void KeyedStore::soundsLike(int dataSet, const std::string& tag, const std::string& word, int language,
                            std::vector<Hit>& out) {
  PhoneticTables& sounds = dict_.phonetic();
  if (!sounds.table(language) || !sounds.load(language)) return;
  std::string wanted = word;
  sounds.form(wanted, kCurrentLanguage);
  if (wanted.empty()) return;
  // Only words whose beginning may sound like the word's are compared.
  for (const auto& [code, spelling] : sounds.variants(word)) {
    if (spelling.empty()) continue;
    std::vector<Hit> candidates;
    collect(dataSet, tag + spelling, true, candidates, kMaxSoundsLikeCandidates);
    for (const Hit& h : candidates) {
      std::string form = h.key.substr(tag.size());
      sounds.form(form, kCurrentLanguage);
      if (form == wanted) out.push_back(h);
    }
  }
}

std::vector<std::uint32_t> KeyedStore::allObjects(int dataSet) {
  // Every record key, however many: a NOT is taken from all of them before
  // the result is cut. Read with the deleted objects, they are known for
  // the state the question reads when no damage hides any.
  std::vector<std::uint32_t> ids;
  IndexFile* idx = index(dataSet);
  if (!idx) return ids;
  // Read with them once: later questions need not walk them again.
  if (!knownObjects(dataSet)) (void)readDeletedObjects(dataSet);
  if (const std::vector<std::uint32_t>* known = knownObjects(dataSet)) {
    noteState(*idx);
    return *known;
  }
  const std::string prefix = "%O0X";
  for (int rc = idx->find(prefix, BTree::kAtOrAfter); rc == 0; rc = idx->next(false)) {
    const std::string& found = idx->key();
    if (found.compare(0, prefix.size(), prefix) != 0) break;
    const std::string hex = found.substr(prefix.size());
    char* end = nullptr;
    unsigned long id = std::strtoul(hex.c_str(), &end, 16);
    if (hex.size() == 8 && end && *end == '\0') ids.push_back(static_cast<std::uint32_t>(id));
  }
  noteRead(*idx);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

bool KeyedStore::noteRead(IndexFile& idx) {
  ReadTrouble trouble = ReadTrouble::kNone;
  switch (idx.failure()) {
    case IndexFile::Failure::kNone: break;
    case IndexFile::Failure::kChanged: trouble = ReadTrouble::kChanged; break;
    case IndexFile::Failure::kBusy: trouble = ReadTrouble::kBusy; break;
    case IndexFile::Failure::kDamaged: trouble = ReadTrouble::kDamaged; break;
  }
  if (trouble != ReadTrouble::kNone) noteTrouble(trouble, idx);
  return noteState(idx) && trouble == ReadTrouble::kNone;
}

bool KeyedStore::noteState(IndexFile& idx) {
  // A question reads one state of each index: an index that moved on to
  // another program's change since the question first read it may have
  // given its other reads from the state before.
  if (readsDepth_ == 0) return true;
  const auto seen =
      std::find_if(readStates_.begin(), readStates_.end(), [&idx](const auto& state) { return state.first == &idx; });
  if (seen == readStates_.end()) {
    readStates_.emplace_back(&idx, idx.stateStamp());
    return true;
  }
  if (seen->second == idx.stateStamp()) return true;
  noteTrouble(ReadTrouble::kChanged, idx);
  return false;
}

void KeyedStore::noteTrouble(ReadTrouble trouble, const IndexFile& idx) {
  std::string path = indexPath(idx);
  if (path.empty()) path = idx.path();
  if (trouble == ReadTrouble::kDamaged) {
    damaged_ = true;
    for (auto& [n, f] : files_)
      if (f.index.get() == &idx) f.damageFound = true;
  }
  if (trouble > readTrouble_) {
    readTrouble_ = trouble;
    troublePath_ = path;
  }
  // A question tells what it met as it ends; a read outside one, damage
  // only, once for each index as it was opened: whatever that read was
  // for, its caller hands out less than the index holds.
  if (readsDepth_ > 0 || trouble != ReadTrouble::kDamaged) return;
  for (auto& [n, f] : files_)
    if (f.index.get() == &idx) {
      if (f.damageTold) return;
      f.damageTold = true;
    }
  for (const auto& [n, indexes] : dictionaryIndexes_)
    if (std::any_of(indexes.begin(), indexes.end(),
                    [&](const std::unique_ptr<IndexFile>& i) { return i.get() == &idx; }))
      if (!dictionaryDamageTold_.insert(n).second) return;
  if (damageReporter_) damageReporter_(path);
}

void KeyedStore::noteIndexDamage(int dataSet) {
  if (IndexFile* idx = index(dataSet)) noteTrouble(ReadTrouble::kDamaged, *idx);
}

void KeyedStore::noteRecordDamage(int dataSet, std::uint32_t position) {
  const DictionaryRecord* r = record(dataSet);
  const DictionaryDataFile* file = r ? r->dataFileAt(position) : nullptr;
  // A record key that leads outside every data file is a value gone wrong.
  if (!file) {
    noteIndexDamage(dataSet);
    return;
  }
  Files& f = files_[dataSet];
  damaged_ = true;
  f.damageFound = true;
  if (f.damagedFile.empty()) f.damagedFile = file->path;
  if (readTrouble_ < ReadTrouble::kDamaged) {
    readTrouble_ = ReadTrouble::kDamaged;
    troublePath_ = file->path;
  }
  if (readsDepth_ > 0 || f.recordDamageTold) return;
  f.recordDamageTold = true;
  if (damageReporter_) damageReporter_(file->path);
}

void KeyedStore::beginReads() {
  if (readsDepth_++ > 0) return;
  readTrouble_ = ReadTrouble::kNone;
  troublePath_.clear();
  readStates_.clear();
  holdStates(true);
}

KeyedStore::ReadTrouble KeyedStore::endReads() {
  if (readsDepth_ == 0) return ReadTrouble::kNone;
  if (--readsDepth_ > 0) return readTrouble_;
  holdStates(false);
  readStates_.clear();
  const ReadTrouble met = readTrouble_;
  readTrouble_ = ReadTrouble::kNone;
  return met;
}

void KeyedStore::holdStates(bool hold) {
  // A question reads one state of each index, whatever another program
  // changes meanwhile, as far as the blocks it needs allow.
  for (auto& [n, f] : files_)
    if (f.index) f.index->holdState(hold);
  for (auto& [n, indexes] : dictionaryIndexes_)
    for (const std::unique_ptr<IndexFile>& i : indexes) i->holdState(hold);
}

bool KeyedStore::damaged() const {
  if (damaged_) return true;
  for (const auto& [n, f] : files_)
    if (f.indexFailed || (f.index && f.index->damaged())) return true;
  return false;
}

void KeyedStore::closeAll() {
  dictionaryIndexes_.clear();
  dictionaryDamageTold_.clear();
  currentData_ = HFILE_ERROR;
  closeLinks();
  // An operation still running is complete as far as it went.
  if (operationDepth_ > 0) {
    operationDepth_ = 1;
    (void)endOperation();
  }
  for (auto& [n, f] : files_) {
    for (auto& [i, h] : f.data) _lclose(h);
    f.data.clear();
    if (!f.index) continue;
    const bool large = !readWhole(*f.index);
    // Nothing is kept beside an index found damaged.
    const bool sound = !f.damageFound && !f.index->damaged();
    if (f.summary) {
      f.summary->deletedKnown = f.deleted && f.deleted->unknown.empty() && f.deletedAt == f.index->pool().resyncs();
      f.summary->deleted = f.summary->deletedKnown ? f.deleted->ids : std::vector<std::uint32_t>();
    }
    const bool wrote = f.index->mode() == IndexFile::kReadWrite && f.index->close() == 0;
    // Kept for the state the index was closed in: the next open need not
    // read every record key again.
    if (wrote && large && sound && f.summary && !f.summaryStored) (void)f.summary->write(indexPathOf(n));
    if (f.index->isOpen()) f.index->close();
  }
  files_.clear();
}
