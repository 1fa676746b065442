// Questions asked of a database while another program changes it: every
// answer is the data set as it was before or after each change, or a
// refusal; never a mix of the two, nor a walk cut short by the change.
//
// The writer opens the database first and keeps it; the reader then opens
// it read-only, as a second program must, and asks a round of questions
// again and again. Before each question the reader lets the writer make
// its next change (deleting low-numbered documents, inserting new ones,
// storing bodies), so that the changes land while questions run.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/records/attr_record.h"
#include "core/stores/store_registry.h"
#include "storage/localdb/local_database.h"
#include "storage/localdb/local_names.h"
#include "support/local_db.h"
#include "support/temp_dir.h"

namespace local_changing {

using localdb_testing::LocalDb;
using Ids = std::vector<std::uint32_t>;

constexpr int kDocuments = 1200;
constexpr int kChanges = 90;

std::string docRecord(const std::string& name, int w) {
  return "Type=Document\nDocumentType=text\nName=" + name + "\nKeyword=star\nTitle=en:w" + std::to_string(w) +
         " common\n";
}

// The questions of each round: attribute queries through a long chain, a
// NOT, a walk of many keys, the members of the collection, and full-text
// words alone and as a NOT over every object.
struct Question {
  enum Kind { kAttributes, kFullText, kMembers } kind;
  std::string text;
};
const std::vector<Question>& questions() {
  static const std::vector<Question> q = {
      {Question::kAttributes, "Keyword=star"},
      {Question::kAttributes, "Title=en:common&!Title=en:w1"},
      {Question::kAttributes, "Name=doc1*"},
      {Question::kMembers, ""},
      {Question::kFullText, "en:body"},
      {Question::kFullText, "en:!body"},
      {Question::kAttributes, "Keyword=star&!Name=doc2*"},
  };
  return q;
}

// What the reader hands the parent: one line per answer, "<question> <ids...>"
// or "<question> refused".
std::string answerLine(LocalDatabase& db, const Ref<KXObject>& shelf, size_t q) {
  const Question& question = questions()[q];
  std::unique_ptr<ResultSet> hits;
  if (question.kind == Question::kMembers)
    hits = db.relations(shelf, kRequestMembers);
  else
    hits = db.query(question.text, question.kind == Question::kFullText, nullptr);
  std::string line = std::to_string(q);
  if (!hits) return line + " refused\n";
  Ids ids;
  for (int i = 1; i <= hits->total(); ++i) ids.push_back(hits->entryAt(i)->pair.value);
  std::sort(ids.begin(), ids.end());
  for (std::uint32_t id : ids) line += " " + std::to_string(id);
  return line + "\n";
}

void writeAll(int fd, const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n <= 0) return;
    at += static_cast<size_t>(n);
  }
}

// The objects of the data set as the model knows them.
struct Object {
  std::uint32_t id = 0;
  bool document = true;
  std::string name;
  int w = 0;
  bool alive = true;
  bool body = false;
};

// The answers each question has in one state of the data set.
std::vector<Ids> answersOf(const std::vector<Object>& objects) {
  std::vector<Ids> out(questions().size());
  auto beginsWith = [](const std::string& s, const char* p) { return s.rfind(p, 0) == 0; };
  for (const Object& o : objects) {
    if (!o.alive) continue;
    if (o.document) {
      out[0].push_back(o.id);
      if (o.w != 1) out[1].push_back(o.id);
      if (beginsWith(o.name, "doc1")) out[2].push_back(o.id);
      out[3].push_back(o.id);
      if (o.body) out[4].push_back(o.id);
      if (!beginsWith(o.name, "doc2")) out[6].push_back(o.id);
    }
    if (!o.body) out[5].push_back(o.id);
  }
  for (Ids& ids : out) std::sort(ids.begin(), ids.end());
  return out;
}

std::uint32_t idOf(const Ref<KXObject>& object) {
  std::uint32_t id = 0;
  localdb::parseId(object->getObjectIdText().str(), id);
  return id;
}

// The writer: opens the database, says "ready", then makes one change for
// each byte the reader sends, telling each: "D id", "I id name w" or "B id".
[[noreturn]] void writerProcess(const std::string& config, const std::vector<std::string>& docIds,
                                const std::string& shelfId, int goes, int log) {
  ClearObjectCache();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
  if (db->getError() != 0) _exit(2);
  Ref<Store> store(db.get());
  Ref<KXObject> shelf = objectForRecord(db->getRecord(CString(shelfId)), store);
  if (!shelf) _exit(3);
  writeAll(log, "ready\n");
  char go;
  for (int c = 0; c < kChanges && read(goes, &go, 1) == 1; ++c) {
    std::string told;
    const int step = c / 3;
    if (c % 3 == 0) {
      Ref<KXObject> doc = objectForRecord(db->getRecord(CString(docIds[static_cast<size_t>(step)])), store);
      if (!doc || !db->deleteObject(doc)) _exit(4);
      told = "D " + std::to_string(idOf(doc));
    } else if (c % 3 == 1) {
      const std::string name = "new" + std::to_string(c);
      Ref<KXObject> doc(createObject(CString(docRecord(name, c % 4))));
      doc->setStore(store);
      if (!db->insertObject(doc, shelf, 0)) _exit(5);
      told = "I " + std::to_string(idOf(doc)) + " " + name + " " + std::to_string(c % 4);
    } else {
      const std::string& id = docIds[docIds.size() - 1 - static_cast<size_t>(step)];
      Ref<KXObject> doc = objectForRecord(db->getRecord(CString(id)), store);
      const std::string body = "a body of words " + std::to_string(c) + "\nthe end\n";
      char size[16];
      std::snprintf(size, sizeof size, "0x%08x", static_cast<unsigned>(body.size()));
      StoreEntry* entry = doc ? db->openRequest(doc, kRequestWrite, nullptr, CString(size)) : nullptr;
      if (!entry || db->writeRequest(entry, body.data(), static_cast<std::int32_t>(body.size())) < 0 ||
          !db->closeRequest(entry))
        _exit(6);
      told = "B " + std::to_string(idOf(doc));
    }
    writeAll(log, told + "\n");
  }
  db = nullptr;
  ClearObjectCache();
  _exit(0);
}

// The reader: without the right to write the database's files (so that it
// opens the index read-only), asks the round of questions until the parent
// says stop, letting the writer go before each question.
[[noreturn]] void readerProcess(const std::string& config, const std::string& shelfId, int goes, int out, int stop) {
  std::signal(SIGPIPE, SIG_IGN);
  if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)) _exit(2);
  ClearObjectCache();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
  if (db->getError() != 0) _exit(3);
  Ref<KXObject> shelf = objectForRecord(db->getRecord(CString(shelfId)), Ref<Store>(db.get()));
  if (!shelf) _exit(4);
  for (;;) {
    for (size_t q = 0; q < questions().size(); ++q) {
      pollfd p{stop, POLLIN, 0};
      if (poll(&p, 1, 0) != 0) {
        shelf = nullptr;
        db = nullptr;
        ClearObjectCache();
        _exit(0);
      }
      (void)write(goes, "g", 1);
      writeAll(out, answerLine(*db, shelf, q));
    }
  }
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(LocalDatabaseChanging, EveryAnswerIsAStateBeforeOrAfterEachChange) {
  LocalDb local;
  std::vector<Object> objects;
  std::vector<std::string> docIds;
  std::string shelfId;
  {
    Ref<KXObject> shelf = local.collection("shelf", nullptr);
    shelfId = shelf->getObjectIdText().str();
    objects.push_back(Object{idOf(shelf), false, "shelf", 0});
    for (int i = 0; i < kDocuments; ++i) {
      Ref<KXObject> doc = local.insert(docRecord("doc" + std::to_string(i), i % 4), shelf);
      docIds.push_back(doc->getObjectIdText().str());
      objects.push_back(Object{idOf(doc), true, "doc" + std::to_string(i), i % 4});
    }
  }
  local.close();
  // The reader may not write the files, but reads them.
  const std::string dir = local.dir().path().string();
  const std::string index = local.dir().file("DOVIREV.IDX");
  std::filesystem::permissions(
      dir, std::filesystem::perms::all ^ std::filesystem::perms::group_write ^ std::filesystem::perms::others_write);

  int goes[2], log[2], answers[2], stop[2];
  ASSERT_EQ(pipe(goes), 0);
  ASSERT_EQ(pipe(log), 0);
  ASSERT_EQ(pipe(answers), 0);
  ASSERT_EQ(pipe(stop), 0);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    close(goes[1]);
    close(log[0]);
    writerProcess(local.config(), docIds, shelfId, goes[0], log[1]);
  }
  close(goes[0]);
  close(log[1]);
  std::string changes;
  char buffer[65536];
  while (changes.find('\n') == std::string::npos) {
    const ssize_t n = read(log[0], buffer, sizeof buffer);
    ASSERT_GT(n, 0) << "the writer did not open the database";
    changes.append(buffer, static_cast<size_t>(n));
  }
  ASSERT_EQ(changes, "ready\n");
  changes.clear();
  // Opened by the writer already: a program without write access now gets
  // it read-only.
  std::filesystem::permissions(index, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                          std::filesystem::perms::others_read);
  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    close(log[0]);
    close(answers[0]);
    close(stop[1]);
    readerProcess(local.config(), shelfId, goes[1], answers[1], stop[0]);
  }
  close(goes[1]);
  close(answers[1]);
  close(stop[0]);

  // The writer's log until it ends, the reader's answers until it ends.
  std::string said;
  bool writerDone = false, readerDone = false;
  while (!readerDone) {
    pollfd p[2] = {{writerDone ? -1 : log[0], POLLIN, 0}, {answers[0], POLLIN, 0}};
    ASSERT_GT(poll(p, 2, -1), 0);
    if (p[0].revents) {
      const ssize_t n = read(log[0], buffer, sizeof buffer);
      if (n > 0) {
        changes.append(buffer, static_cast<size_t>(n));
      } else {
        writerDone = true;
        close(log[0]);
        ASSERT_EQ(write(stop[1], "s", 1), 1);
      }
    }
    if (p[1].revents) {
      const ssize_t n = read(answers[0], buffer, sizeof buffer);
      if (n > 0)
        said.append(buffer, static_cast<size_t>(n));
      else
        readerDone = true;
    }
  }
  close(answers[0]);
  close(stop[1]);
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer failed: " << status;
  ASSERT_EQ(waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader failed: " << status;

  // Every state the data set went through, in order.
  std::vector<std::vector<Ids>> states{answersOf(objects)};
  const std::vector<std::string> told = linesOf(changes);
  ASSERT_EQ(told.size(), static_cast<size_t>(kChanges));
  for (const std::string& line : told) {
    std::istringstream in(line);
    char what = 0;
    std::uint32_t id = 0;
    in >> what >> id;
    if (what == 'I') {
      Object o;
      o.id = id;
      in >> o.name >> o.w;
      objects.push_back(o);
    } else {
      auto it = std::find_if(objects.begin(), objects.end(), [id](const Object& o) { return o.id == id; });
      ASSERT_NE(it, objects.end()) << line;
      if (what == 'D') it->alive = false;
      if (what == 'B') it->body = true;
    }
    states.push_back(answersOf(objects));
  }

  int asked = 0, refused = 0, wrong = 0;
  for (const std::string& line : linesOf(said)) {
    std::istringstream in(line);
    size_t q = 0;
    in >> q;
    ASSERT_LT(q, questions().size()) << line;
    ++asked;
    if (line.find("refused") != std::string::npos) {
      ++refused;
      continue;
    }
    Ids ids;
    for (std::uint32_t id; in >> id;) ids.push_back(id);
    const bool aState =
        std::any_of(states.begin(), states.end(), [&](const std::vector<Ids>& s) { return s[q] == ids; });
    if (!aState) {
      if (++wrong <= 5)
        ADD_FAILURE() << "'" << questions()[q].text << "' (question " << q << ") answered " << ids.size()
                      << " objects, which no state of the data set holds";
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << asked << " answers (" << refused << " refused)";
  // The changes came while questions ran, and most questions were answered.
  EXPECT_GE(asked, kChanges);
  EXPECT_LT(refused, asked / 2);
}

}  // namespace local_changing
