// Opening requests, handing their results out as objects, and the document
// transfers (reading a body, storing one with its full-text words).
#include "storage/localdb/local_requests.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/objects/kx_object.h"
#include "core/records/attr_record.h"
#include "core/records/object_id.h"
#include "core/stores/store_registry.h"
#include "core/types/type_registry.h"
#include "storage/localdb/body_path.h"
#include "storage/localdb/local_database.h"
#include "win/kernel.h"
#include "win/user.h"

using namespace localdb;

namespace {

constexpr const char* kLocalErrorCaption = "Local Database Error";

// "0x..." or decimal; -1 when the text holds no number.
std::int64_t parseSize(const std::string& text) {
  std::uint32_t v = 0;
  return parseId(text, v) ? static_cast<std::int64_t>(v) : -1;
}

bool isTextDocument(const std::string& record) {
  AttrRecord r{CString(record)};
  return r.getAttribute("Type=") == "Document" && r.getAttribute("DocumentType=") == "text";
}

}  // namespace

DocumentRequest::~DocumentRequest() {
  if (file != HFILE_ERROR) _lclose(file);
}

StoreEntry* LocalDatabase::openRequest(const Ref<KXObject>& object, std::int32_t kind, List*, const CString& text) {
  if (!keyed_) return nullptr;
  std::unique_ptr<StoreEntry> entry;
  if (kind == kRequestRead || kind == kRequestWrite) {
    auto request = std::make_unique<DocumentRequest>();
    request->object = object;
    bool ok = false;
    // The record that locates the body is read whole, or the request refused.
    if (!askWhole(
            [&] { ok = kind == kRequestRead ? locateBody(*request, object) : storeBody(*request, object, text) != 0; }))
      return nullptr;
    if (!ok) return nullptr;
    request->announcedSize = request->size;
    entry = std::move(request);
  } else if (kind >= kRequestMembers && kind <= kRequestFullText) {
    auto request = std::make_unique<QueryRequest>();
    request->query = text.str();
    if (kind <= kRequestReferrers)
      request->results = relations(object, kind);
    else
      request->results = query(request->query, kind == kRequestFullText);
    // A question that could not be answered whole is refused (the user was
    // told why), never served as an empty or a short list; one that cannot
    // be read is answered by nothing, after its message.
    if (!request->results && lastRefused_) return nullptr;
    if (!request->results) request->results = std::make_unique<ResultSet>();
    request->announcedSize = std::min(request->results->total(), static_cast<int>(KeyedStore::kMaxHits));
    entry = std::move(request);
  } else {
    return nullptr;
  }
  entry->kind = kind;
  entry->scheme = kStoreName;
  entry->object = object;
  return entry.release();
}

bool LocalDatabase::closeRequest(StoreEntry* entry) {
  if (!entry) return false;
  bool stored = true;
  if (entry->kind == kRequestWrite)
    if (auto* request = dynamic_cast<DocumentRequest*>(entry)) stored = finishBody(*request);
  delete entry;
  return stored;
}

List* LocalDatabase::getResults(StoreEntry* entry, std::int32_t n, List* list) {
  if (!keyed_ || !entry || entry->scheme != kStoreName) return nullptr;
  auto* request = dynamic_cast<QueryRequest*>(entry);
  if (!request || !request->results) return nullptr;
  ResultSet& results = *request->results;
  const int total = std::min(results.total(), static_cast<int>(KeyedStore::kMaxHits));
  int left = total - request->delivered;
  if (n >= 0) left = std::min(left, static_cast<int>(n));
  int delivered = 0;
  std::vector<Ref<KXObject>> objects;
  // The records of the results are read whole, or none of them is handed
  // out: a record that met damage would be left out in silence.
  if (!askWhole([&] {
        delivered = 0;
        objects.clear();
        fetchResults(*request, left, delivered, objects);
      }))
    return nullptr;
  if (!list) list = NewObjectList();
  if (!list) return nullptr;
  for (const Ref<KXObject>& object : objects) AppendObject(*list, object);
  request->delivered += delivered;
  return list;
}

void LocalDatabase::fetchResults(const QueryRequest& request, int left, int& delivered,
                                 std::vector<Ref<KXObject>>& objects) {
  const ResultSet& results = *request.results;
  for (int i = 0; i < left; ++i) {
    const std::optional<ResultSet::Entry> e = results.entryAt(request.delivered + i + 1);
    if (!e) break;
    Ref<KXObject> object;
    if (ResultSet::typeOf(e->pair.key) == DataItem::kTextItem) {
      object = fetchObject(CString(e->text), Ref<Store>(this));
    } else {
      DataItem item;
      item.kind = static_cast<std::uint8_t>(ResultSet::typeOf(e->pair.key));
      item.dataSet = static_cast<std::uint8_t>(ResultSet::dataSetOf(e->pair.key));
      item.position = e->pair.value;
      // A result that cannot be read (deleted since, its data set's files
      // not all there) is left out alone: those after it are still listed.
      // One whose record does not read as one, or that is no object at all,
      // is damage, which refuses the question.
      std::string record;
      if (readRecord(item, record, true, true)) {
        if (!record.empty() && record.back() != '\n') record += "\n";
        record += "Score=1000\n";
        object = objectForRecord(CString(record), Ref<Store>(this));
      }
    }
    ++delivered;
    if (object) objects.push_back(object);
  }
}

// ---- Reading bodies ----

bool LocalDatabase::locateBody(DocumentRequest& request, const Ref<KXObject>& object) {
  if (!object) return false;
  std::string record;
  if (!recordOfId(object->getObjectIdText().str(), record)) record = object->recordText().str();
  AttrRecord attrs{CString(record)};
  if (attrs.getAttribute("Type=") == "Document" && attrs.getAttribute("DocumentType=") == "Remote") {
    CString message;
    message.LoadString(kStrNoRemoteObjects);
    std::string where = attrs.getAttribute("Protocol=").str() + "://" + attrs.getAttribute("Host=").str() + ":" +
                        attrs.getAttribute("Port=").str() + "/" + attrs.getAttribute("Path=").str();
    for (size_t at = 0; (at = where.find(' ', at)) != std::string::npos; at += 3) where.replace(at, 1, "%20");
    const std::string text = message.str();
    const size_t hole = text.find("%s");
    const std::string shown = hole == std::string::npos ? text : text.substr(0, hole) + where + text.substr(hole + 2);
    MessageBox(nullptr, shown.c_str(), kLocalErrorCaption, MB_OK | MB_ICONSTOP);
    return false;
  }
  const std::optional<BodyPath> bodyPath = ParseBodyPath(attrs.getAttribute("Path=").str());
  if (!bodyPath) return false;
  if (bodyPath->inFile) {
    request.localFile = keyed_->dictionary().findFile(bodyPath->fileName);
    request.size = bodyPath->size;
    return true;
  }
  const int dataSet = dataSetOfObject(object);
  if (dataSet < 0) return false;
  request.hasItem = true;
  request.item.dataSet = static_cast<std::uint8_t>(dataSet);
  request.item.position = bodyPath->position;
  request.item.kind = static_cast<std::uint8_t>(keyed_->kindOf(dataSet, request.item.position));
  // A document whose body was never stored reads as empty; one without a
  // size is a dictionary entry, read up to its end mark.
  request.size = bodyPath->size;
  return true;
}

std::int32_t LocalDatabase::readRequest(StoreEntry* entry, char* buffer, std::int32_t capacity) {
  auto* request = dynamic_cast<DocumentRequest*>(entry);
  if (!request || !buffer || capacity <= 0 || request->writing) return 0;
  if (request->hasItem && request->size < 0) return readEntry(*request, buffer, capacity);
  if (request->position < 0) request->position = 0;
  std::int32_t count = std::min(capacity, request->size - request->position);
  if (count <= 0) return 0;
  if (!request->hasItem) {
    if (request->file == HFILE_ERROR) {
      request->file = _lopen(request->localFile.c_str(), OF_READ);
      if (request->file == HFILE_ERROR) return 0;
    }
    if (_llseek(request->file, request->position, 0) != request->position) return 0;
    UINT got = _lread(request->file, buffer, static_cast<UINT>(count));
    if (got == static_cast<UINT>(HFILE_ERROR) || got == 0) return 0;
    request->position += static_cast<std::int32_t>(got);
    return static_cast<std::int32_t>(got);
  }
  const std::uint32_t at = request->item.position + static_cast<std::uint32_t>(request->position);
  long got = keyed_->read(request->item.dataSet, at, buffer, count);
  if (got <= 0) return 0;
  if (request->item.kind == DataItem::kText)
    for (long i = 0; i < got; ++i)
      if (buffer[i] == '\r') buffer[i] = '\n';
  request->position += static_cast<std::int32_t>(got);
  return static_cast<std::int32_t>(got);
}

std::int32_t LocalDatabase::readEntry(DocumentRequest& request, char* buffer, std::int32_t capacity) {
  if (request.entryEnded) return 0;
  if (!request.leadLeft.empty()) {
    const std::int32_t n = std::min(capacity, static_cast<std::int32_t>(request.leadLeft.size()));
    std::memcpy(buffer, request.leadLeft.data(), static_cast<size_t>(n));
    request.leadLeft.erase(0, static_cast<size_t>(n));
    request.lead += n;
    request.position += n;
    return n;
  }
  const bool first = request.position < 0;
  if (first) request.position = 0;
  const std::int32_t count = std::min(capacity, kMaxEntryBytes - request.position);
  if (count <= 0) return 0;
  // The text read so far, without the heading a dictionary puts before it.
  const std::int32_t text = request.position - request.lead;
  const std::uint32_t at = request.item.position + static_cast<std::uint32_t>(text);
  if (at < request.item.position) return 0;  // past the end of the data space
  long got = 0;
  long head = 0;
  if (first && keyed_->isDictionary(request.item.dataSet)) {
    got = keyed_->readItem(request.item, buffer, count, KeyedStore::kReadWithHeading);
    const std::string lead = keyed_->entryLead(request.item.dataSet);
    head = std::min(got, static_cast<long>(lead.size()));
    if (got >= 0 && head < static_cast<long>(lead.size())) request.leadLeft = lead.substr(static_cast<size_t>(head));
  } else {
    got = keyed_->read(request.item.dataSet, at, buffer, count);
  }
  if (got <= 0) return 0;
  for (long i = head; i < got; ++i)
    if (buffer[i] == '\r') buffer[i] = '\n';
  // The entry ends after the newline of its mark "\n@1"; a newline at the
  // entry's very first byte does not end it. The mark's newline may lie in
  // the piece delivered before.
  long deliver = got;
  request.lead += static_cast<std::int32_t>(head);
  for (long i = head; i < got; ++i) {
    if (buffer[i] != '@') continue;
    const char before = i > head ? buffer[i - 1] : request.lastDelivered;
    if (before != '\n' || text + (i - head) < 2) continue;
    char next = 0;
    if (i + 1 < got)
      next = buffer[i + 1];
    else if (keyed_->read(request.item.dataSet, at + static_cast<std::uint32_t>(got - head), &next, 1) != 1)
      next = 0;
    if (next != '1') continue;
    request.entryEnded = true;
    deliver = i;
    break;
  }
  if (deliver > 0) request.lastDelivered = buffer[deliver - 1];
  request.position += static_cast<std::int32_t>(deliver);
  return static_cast<std::int32_t>(deliver);
}

// ---- Storing bodies ----

int LocalDatabase::storeBody(DocumentRequest& request, const Ref<KXObject>& object, const CString& sizeText) {
  if (!object) return 0;
  const int dataSet = dataSetOfObject(object);
  std::uint32_t id = 0;
  if (dataSet < 0 || !parseId(object->getObjectIdText().str(), id)) return 0;
  DataItem current;
  current.dataSet = static_cast<std::uint8_t>(dataSet);
  current.position = id;
  std::string record;
  if (!currentRecord(current, record)) return 0;
  const int mode = object->getClassCode() == kClassText || isTextDocument(record) ? WriteItem::kTextBodies
                                                                                  : WriteItem::kBinaryBodies;
  if (!keyed_->openAppend(dataSet, mode, request.write)) return 0;
  request.writing = true;
  request.size = static_cast<std::int32_t>(std::max<std::int64_t>(parseSize(sizeText.str()), 0));
  request.indexText = isTextDocument(record);
  request.outsideTag = true;
  request.item.dataSet = static_cast<std::uint8_t>(dataSet);
  request.item.position = id;
  return 1;
}

std::int32_t LocalDatabase::writeRequest(StoreEntry* entry, const char* buffer, std::int32_t size) {
  auto* request = dynamic_cast<DocumentRequest*>(entry);
  if (!request || !request->writing || request->failed || size < 0 || (!buffer && size > 0)) return -1;
  if (!keyed_->append(request->write, buffer, size)) {
    // The store is off: closing keeps the body that was there before.
    request->failed = true;
    return -1;
  }
  if (request->indexText) {
    std::string piece;
    for (std::int32_t i = 0; i < size; ++i) {
      const char c = buffer[i];
      if (c == '<') {
        piece += ' ';
        request->outsideTag = false;
      } else if (!request->outsideTag) {
        if (c == '>') request->outsideTag = true;
      } else if (c == '\n') {
        request->pendingLine += piece;
        piece.clear();
        collectWords(*request, request->pendingLine);
        request->pendingLine.clear();
      } else {
        piece += c;
      }
    }
    request->pendingLine += piece;
  }
  return size;
}

void LocalDatabase::collectWords(DocumentRequest& request, const std::string& line) {
  SortedStringArray terms;
  TypeRegistry::Dispatch("Title", CString("en:" + line), terms);
  for (int i = 0; i < terms.count(); ++i) {
    std::string word = KeyedStore::foldWord(terms.at(i).str());
    if (!word.empty()) request.words.push_back(std::move(word));
  }
  // A long text repeats its words from line to line: they are made distinct
  // again once they have doubled, so they take room for its distinct words.
  if (request.words.size() > 2 * request.distinctWords + 4096) distinctWords(request);
}

void LocalDatabase::distinctWords(DocumentRequest& request) {
  std::vector<std::string>& words = request.words;
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  request.distinctWords = words.size();
}

bool LocalDatabase::finishBody(DocumentRequest& request) {
  if (!request.writing) return false;
  request.writing = false;
  const WriteItem body = request.write;
  keyed_->close(request.write);
  // A body with a failed append is not stored at all: no record leads to
  // the part written, which gives its room back.
  if (request.failed) {
    keyed_->discard(body);
    return false;
  }
  if (request.indexText && !request.pendingLine.empty()) collectWords(request, request.pendingLine);
  request.pendingLine.clear();
  // The body is in place; only now does a record lead to it.
  const int dataSet = request.item.dataSet;
  const std::uint32_t id = request.item.position;
  DataItem current = request.item;
  std::string record;
  if (!currentRecord(current, record)) {
    keyed_->discard(body);
    return false;
  }
  record = stripSuffixes(record, "Score");
  char line[64];
  std::snprintf(line, sizeof line, "Path=LD0x%08x 0x%08x\n", body.position, body.written);
  std::string rebuilt;
  bool replaced = false;
  size_t at = 0;
  while (at < record.size()) {
    size_t nl = record.find('\n', at);
    if (nl == std::string::npos) nl = record.size() - 1;
    std::string one = record.substr(at, nl - at + 1);
    if (one.compare(0, 5, "Path=") == 0) {
      if (!replaced) rebuilt += line;
      replaced = true;
    } else {
      rebuilt += one;
    }
    at = nl + 1;
  }
  if (!replaced) rebuilt += line;
  // The words and the record that leads to the body form one change: a
  // search never finds a document whose record does not lead to its body,
  // nor misses one whose record does. Any part of it that fails takes all
  // of it back, and the record key still leads to the body from before.
  KeyedStore::Operation operation(*keyed_);
  WriteItem write;
  bool ok = keyed_->openAppend(dataSet, WriteItem::kRecords, write);
  const std::string stored = rebuilt + "\n";
  ok = ok && keyed_->append(write, stored.data(), static_cast<long>(stored.size()));
  keyed_->close(write);
  distinctWords(request);
  for (const std::string& word : request.words) {
    if (!ok) break;
    ok = keyed_->insertKey(dataSet, word, DataItem::kWord, id);
  }
  ok = ok && keyed_->insertKey(dataSet, idKey(KeyKind::kRecord, id), DataItem::kText, write.position);
  ok = operation.end() && ok;
  if (!ok) {
    keyed_->discard(write);
    keyed_->discard(body);
  }
  return ok;
}
