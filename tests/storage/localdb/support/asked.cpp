#include "asked.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/services/logbook.h"
#include "core/stores/store_registry.h"
#include "storage/localdb/local_names.h"
#include "win/user.h"

namespace localdb_testing {

namespace {

// One line of the text a reader hands back.
std::string escaped(std::string text) {
  std::replace(text.begin(), text.end(), '\n', '\x01');
  return text;
}

std::string said(const Opened& o) {
  std::string out = (o.refused ? "E " + escaped(o.error) : "O") + "\n" + std::to_string(o.boxes) + "\n";
  for (const Answer& a : o.answers) {
    out += std::to_string(a.boxes) + " " + std::to_string(a.got.size()) + "\n";
    for (const std::string& g : a.got) out += escaped(g) + "\n";
  }
  return out;
}

Opened heard(const std::string& text, size_t questions) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    std::string line = text.substr(at, end - at);
    std::replace(line.begin(), line.end(), '\x01', '\n');
    lines.push_back(line);
    at = end + 1;
  }
  size_t i = 0;
  auto next = [&]() { return i < lines.size() ? lines[i++] : std::string(); };
  Opened out;
  const std::string head = next();
  out.refused = head.rfind("E ", 0) == 0;
  out.error = out.refused ? head.substr(2) : std::string();
  out.boxes = std::strtoul(next().c_str(), nullptr, 10);
  for (size_t q = 0; !out.refused && q < questions && i < lines.size(); ++q) {
    Answer a;
    size_t count = 0;
    if (std::sscanf(next().c_str(), "%zu %zu", &a.boxes, &count) != 2) break;
    for (size_t k = 0; k < count; ++k) a.got.push_back(next());
    out.answers.push_back(std::move(a));
  }
  return out;
}

}  // namespace

Answer Ask(LocalDatabase& db, const Ref<KXObject>& collection, const Question& q, bool records) {
  win::ClearMessageBoxLog();
  Answer a;
  if (q.kind == 0) {
    const std::string record = db.getRecord(CString(q.text)).str();
    a.boxes = win::MessageBoxLog().size();
    a.got = {record.empty() && a.boxes > 0 ? kRefused : record};
    return a;
  }
  // The collection itself may be what damage took: its members are then
  // refused.
  if (!collection && q.kind == kRequestMembers) {
    a.got = {kRefused};
    return a;
  }
  if (!records) {
    const std::unique_ptr<ResultSet> found =
        q.kind <= kRequestReferrers ? db.relations(collection, q.kind) : db.query(q.text, q.kind == kRequestFullText);
    a.boxes = win::MessageBoxLog().size();
    if (!found) {
      a.got = {kRefused};
      return a;
    }
    // Named as the objects would be: the id, "@" and the data set.
    for (int i = 1; i <= found->total(); ++i) {
      const ResultSet::Pair pair = found->entryAt(i)->pair;
      a.got.push_back(localdb::formatId(pair.value) + "@" +
                      db.keyedStore()->dataSetName(ResultSet::dataSetOf(pair.key)));
    }
    std::sort(a.got.begin(), a.got.end());
    return a;
  }
  StoreEntry* entry = db.openRequest(collection, q.kind, nullptr, CString(q.text));
  List* list = entry ? db.getResults(entry, -1, nullptr) : nullptr;
  if (entry) db.closeRequest(entry);
  a.boxes = win::MessageBoxLog().size();
  if (!list) {
    a.got = {kRefused};
    return a;
  }
  for (ListElement* e = list->first(); e; e = e->next())
    if (KXObject* o = ObjectOf(e)) a.got.push_back(o->getObjectIdText().str());
  DeleteObjectList(list);
  std::sort(a.got.begin(), a.got.end());
  return a;
}

QuietLogbook::QuietLogbook() : before_(TheLogbook().FileName().str()) { TheLogbook().SetFileName("/dev/null"); }

QuietLogbook::~QuietLogbook() { TheLogbook().SetFileName(before_.c_str()); }

Opened OpenAndAsk(const std::string& config, const std::string& collection, const std::vector<Question>& questions,
                  bool records) {
  ClearObjectCache();
  win::ClearMessageBoxLog();
  Opened out;
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
  out.boxes = win::MessageBoxLog().size();
  if (db->getError() != 0) {
    out.refused = true;
    out.error = db->getErrorText().str();
    db = nullptr;
    ClearObjectCache();
    return out;
  }
  {
    const Ref<KXObject> shelf = objectForRecord(db->getRecord(CString(collection)), Ref<Store>(db.get()));
    for (const Question& q : questions) out.answers.push_back(Ask(*db, shelf, q, records));
  }
  // Closed before the caller changes the files: the objects a question
  // left in the cache hold the database open, and its close writes what
  // it keeps beside the index for the files as they are then.
  ClearObjectCache();
  db = nullptr;
  return out;
}

Opened OpenAndAskAsReader(const std::string& config, const std::string& collection,
                          const std::vector<Question>& questions, bool records) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    Opened none;
    none.refused = true;
    none.error = "no pipe";
    return none;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(2);
    // It cannot write this program's logbook.
    TheLogbook().SetFileName("/dev/null");
    const std::string text = said(OpenAndAsk(config, collection, questions, records));
    const bool whole = write(pipeFds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    _exit(whole ? 0 : 3);
  }
  close(pipeFds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader failed: " << status;
  return heard(text, questions.size());
}

std::set<std::string> DeleteEach(LocalDatabase& db, std::vector<Ref<KXObject>>& objects) {
  std::set<std::string> ids;
  for (const Ref<KXObject>& object : objects) {
    EXPECT_TRUE(db.deleteObject(object));
    ids.insert(object->getObjectIdText().str());
  }
  objects.clear();
  return ids;
}

bool HoldsAnyOf(const Answer& answer, const std::set<std::string>& deleted) {
  return std::any_of(answer.got.begin(), answer.got.end(), [&deleted](const std::string& g) {
    if (deleted.count(g)) return true;
    const size_t at = g.find("ObjectID=");
    if (at == std::string::npos) return false;
    const size_t end = g.find('\n', at);
    return deleted.count(g.substr(at + 9, end == std::string::npos ? std::string::npos : end - at - 9)) > 0;
  });
}

}  // namespace localdb_testing
