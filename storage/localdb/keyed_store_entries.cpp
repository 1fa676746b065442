// Reading dictionary data sets: items read from their data files (or from
// links.dat for data set 0), and their entry trees walked for children,
// parents and titles.
#include <algorithm>
#include <cstring>

#include "core/services/paths.h"
#include "storage/dictionary/dictionary_writer.h"
#include "storage/localdb/keyed_store.h"
#include "win/kernel.h"
#include "win/path_map.h"
#include "win/user.h"

namespace {

constexpr UINT kPartsMissing = 224;
constexpr const char* kErrorCaption = "!!! Error !!!";
// The bytes of an entry's text read for its title (its first line).
constexpr long kTitleBytes = 240;

// The first line of an entry's text without its markup: tags ("<...>") and
// the entry's control pairs ("@" and a character).
std::string titleOf(std::string_view text) {
  text = text.substr(0, text.find('\n'));
  std::string out;
  bool inTag = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<') inTag = true;
    if (inTag) {
      if (c == '>') inTag = false;
      continue;
    }
    if (c == '@') {
      ++i;
      continue;
    }
    out += c;
  }
  const size_t first = out.find_first_not_of(' ');
  const size_t last = out.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

}  // namespace

void KeyedStore::reportMissing(const std::string& config) {
  const char* resource = win_string_resource(kPartsMissing);
  std::string text = resource ? resource : "";
  const size_t hole = text.find("%s");
  if (hole != std::string::npos) text.replace(hole, 2, win::ShownPath(config));
  MessageBox(nullptr, text.c_str(), kErrorCaption, MB_OK | MB_ICONEXCLAMATION);
}

bool KeyedStore::isDictionary(int dataSet) const {
  const DictionaryRecord* r = record(dataSet);
  return r && !r->dataFiles.empty() && fileOfMode(dataSet, WriteItem::kRecords) < 0;
}

std::string KeyedStore::entryLead(int dataSet) const {
  const DictionaryRecord* r = record(dataSet);
  const std::string heading = r ? r->headingText() : std::string();
  return heading.empty() ? heading : heading + " ";
}

bool KeyedStore::openDataFileOf(const DataItem& item) {
  currentData_ = HFILE_ERROR;
  const DictionaryRecord* r = record(item.dataSet);
  const DictionaryDataFile* file = r ? r->dataFileAt(item.position) : nullptr;
  if (!file) return false;
  currentData_ = dataFile(item.dataSet, static_cast<size_t>(file - r->dataFiles.data()));
  return currentData_ != HFILE_ERROR;
}

// The data files stay open with the data set (appends share them); only
// the choice of the current one is dropped.
bool KeyedStore::closeDataFile() {
  currentData_ = HFILE_ERROR;
  return true;
}

long KeyedStore::seekDataFile(HFILE file, long offset) {
  if (file == HFILE_ERROR || file <= 0 || offset < 0) return -1;
  return _llseek(file, static_cast<LONG>(offset), 0);
}

long KeyedStore::readDataFile(HFILE file, char* buffer, long n) {
  if (file == HFILE_ERROR || file <= 0 || n < 0 || (!buffer && n > 0)) return -1;
  if (n == 0) return 0;
  const UINT got = _lread(file, buffer, static_cast<UINT>(n));
  return got == static_cast<UINT>(HFILE_ERROR) ? -1 : static_cast<long>(got);
}

bool KeyedStore::openLinks() {
  if (links_ == HFILE_ERROR) links_ = _lopen(localDataPath(kLinksFile, ""), OF_READ);
  return true;
}

bool KeyedStore::closeLinks() {
  if (links_ != HFILE_ERROR) _lclose(links_);
  links_ = HFILE_ERROR;
  return true;
}

long KeyedStore::readItem(DataItem& item, char* buffer, long n, int mode, long offset, long* start) {
  if (!buffer || n < 0) return -1;
  if (mode == kReadStartOrOn) mode = item.state == 1 ? kReadOn : kReadStart;
  if (mode != kReadStart && mode != kReadOn && mode != kReadAt && mode != kReadWithHeading) return -1;
  HFILE file = HFILE_ERROR;
  std::int64_t base = 0;
  if (item.dataSet == kLinksDataSet) {
    openLinks();
    file = links_;
  } else if (openDataFileOf(item)) {
    file = currentData_;
    base = record(item.dataSet)->dataFileAt(item.position)->first;
  }
  if (file == HFILE_ERROR) {
    const DictionaryRecord* r = record(item.dataSet);
    reportMissing(r ? r->configPath : std::string(kLinksFile));
    return -1;
  }
  // The heading goes first, cut to the buffer.
  long put = 0;
  if (mode == kReadWithHeading) {
    const std::string lead = entryLead(item.dataSet);
    put = std::min(n, static_cast<long>(lead.size()));
    std::memcpy(buffer, lead.data(), static_cast<size_t>(put));
  }
  std::int64_t at = static_cast<std::int64_t>(item.position) - base;
  if (mode == kReadAt) at += offset;
  if (mode == kReadOn) at += item.readOffset;
  item.leadIn = 0;
  if (at < 0) {
    item.leadIn = static_cast<std::uint32_t>(std::min<std::int64_t>(-at, 0xFFFFFFFF));
    at = 0;
  }
  long got = 0;
  if (at > 0x7FFFFFFF || seekDataFile(file, static_cast<long>(at)) != at) {
    got = -1;
  } else {
    got = readDataFile(file, buffer + put, n - put);
  }
  if (item.dataSet == kLinksDataSet) closeLinks();
  if (got < 0) return -1;
  if (start) *start = static_cast<long>(at);
  item.state = 1;
  item.readOffset = static_cast<std::uint32_t>(at - (static_cast<std::int64_t>(item.position) - base)) +
                    static_cast<std::uint32_t>(got);
  return put + got;
}

bool KeyedStore::entryInfo(int dataSet, std::int32_t number, EntryInfo& out) {
  if (!isDictionary(dataSet)) return false;
  RecordFile* tree = dict_.recordFile(dataSet);
  if (!tree) return false;
  std::optional<RecordNode> node = tree->findEntry(number);
  if (!node) return false;
  out = EntryInfo{};
  out.number = number;
  out.inner = node->inner;
  out.code = node->inner ? 0 : node->code();
  out.depth = node->depth;
  if (std::optional<RecordNode> parent = tree->parent(*node)) {
    out.hasParent = true;
    out.parent = tree->entryNumber(*parent);
  }
  // An inner entry is titled by its own text (its first child, of code 1),
  // the root by the dictionary's title.
  std::optional<RecordNode> titled = node;
  if (node->inner) titled = tree->child(*node, 0);
  if (!node->inner || (titled && !titled->inner && titled->code() == kOwnTextCode)) {
    // Quietly: a list of titles must not say a missing file once a title.
    char text[kTitleBytes];
    const long got = read(dataSet, static_cast<std::uint32_t>(tree->entryNumber(*titled)), text, kTitleBytes);
    if (got > 0) out.title = titleOf(std::string_view(text, static_cast<size_t>(got)));
  }
  if (out.title.empty() && node->depth == 0) out.title = dataSetTitle(dataSet);
  return true;
}

namespace {

// The children of an entry, or its first one, as hits.
bool addChildren(RecordFile& tree, int dataSet, const DataItem& item, bool firstOnly,
                 std::unique_ptr<ResultSet>& results) {
  std::optional<RecordNode> node = tree.findEntry(static_cast<std::int32_t>(item.position));
  if (!node || !node->inner) return false;
  if (!results) results = std::make_unique<ResultSet>();
  for (std::optional<RecordNode> c = tree.child(*node, 0); c; c = tree.nextSibling(*c)) {
    const int type = c->inner ? 0 : c->code();
    results->Add(ResultSet::Pair{ResultSet::makeKey(dataSet, type), static_cast<std::uint32_t>(tree.entryNumber(*c))});
    if (firstOnly || results->total() >= KeyedStore::kMaxHits) break;
  }
  return true;
}

}  // namespace

bool KeyedStore::entryChildren(const DataItem& item, std::unique_ptr<ResultSet>& results) {
  RecordFile* tree = isDictionary(item.dataSet) ? dict_.recordFile(item.dataSet) : nullptr;
  return tree && addChildren(*tree, item.dataSet, item, false, results);
}

bool KeyedStore::entryFirstChild(const DataItem& item, std::unique_ptr<ResultSet>& results) {
  RecordFile* tree = isDictionary(item.dataSet) ? dict_.recordFile(item.dataSet) : nullptr;
  return tree && addChildren(*tree, item.dataSet, item, true, results);
}
