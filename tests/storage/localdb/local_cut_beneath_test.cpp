// A writer storing documents while another program cuts its index short at
// a moment of its own: every document the writer begins after the cut is
// refused, in words that say the file is damaged or cut short, and none is
// reported stored; with the writer's view of its index open and without it
// (a writer maps its index once it has written many blocks).
//
// Each trial is a child process storing documents and a parent that cuts
// the index at a random length once the child is going, then tells the
// child; a few trials of each kind run here, ZEMRA_CUT_TRIALS of each when
// it is set.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/stores/store_registry.h"
#include "net/open/open_by_address.h"
#include "storage/localdb/local_database.h"
#include "support/temp_dir.h"
#include "win/kernel.h"
#include "win/user.h"

namespace {

int TrialsOfEachKind() {
  const char* asked = std::getenv("ZEMRA_CUT_TRIALS");
  const int n = asked ? std::atoi(asked) : 0;
  return n > 0 ? n : 3;
}

// Whether this process maps the file.
bool MappedHere(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  const std::string name = std::filesystem::canonical(path).string();
  for (std::string line; std::getline(maps, line);)
    if (line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0) return true;
  return false;
}

// What the writer did with one document: whether it had been told of the
// cut before it began, whether it was stored, and the first line of the
// error text when it was refused.
struct Stored {
  bool afterCut = false;
  bool ok = false;
  std::string words;
};

// The child: stores `before` documents, then says so (and whether it maps
// its index) and goes on storing until three documents begun after the cut
// are through, one line each.
[[noreturn]] void Write(const std::string& config, const std::string& index, int before, int fromParent, FILE* out) {
  ClearObjectCache();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
  Ref<KXObject> box = objectForRecord(db->getRecord("box"), Ref<Store>(db.get()));
  if (db->getError() != 0 || !box) _exit(2);
  const int flags = fcntl(fromParent, F_GETFL);
  if (flags < 0 || fcntl(fromParent, F_SETFL, flags | O_NONBLOCK) != 0) _exit(3);
  bool cut = false;
  int afterCut = 0;
  for (int i = 0; i < before + 400 && afterCut < 3; ++i) {
    if (i == before) std::fprintf(out, "going %d\n", MappedHere(index) ? 1 : 0), std::fflush(out);
    char c;
    if (!cut && read(fromParent, &c, 1) == 1) cut = true;
    // Keywords of many words, so that a document writes blocks all over
    // the index, as a text's words do.
    std::string record = "Type=Document\nDocumentType=text\nName=doc" + std::to_string(i) + "\n";
    for (int k = 0; k < 12; ++k) record += "Keyword=w" + std::to_string((i * 7 + k * 131) % 997) + "\n";
    Ref<KXObject> doc(createObject(CString(record)));
    doc->setStore(Ref<Store>(db.get()));
    const bool ok = db->insertObject(doc, box, 0);
    std::string words = ok ? std::string() : db->getErrorText().str();
    words = words.substr(0, words.find('\n'));
    std::fprintf(out, "%d %d %s\n", cut ? 1 : 0, ok ? 1 : 0, words.c_str());
    std::fflush(out);
    if (cut) ++afterCut;
  }
  db = nullptr;
  box = nullptr;
  ClearObjectCache();
  std::fclose(out);
  _exit(0);
}

// One trial: the documents the writer handled after it got going.
std::vector<Stored> Trial(unsigned seed, bool view) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  testing_support::TempDir dir;
  const std::string config = KeyedStore::createDataSet(dir.path().string(), "cutset", "box");
  const std::string index = dir.file("CUTSET.IDX");
  InstallObjectFactory();
  {
    ClearObjectCache();
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
    Ref<KXObject> box(createObject("Type=Document\nDocumentType=collection\nName=box\n"));
    box->setStore(Ref<Store>(db.get()));
    EXPECT_TRUE(db->insertObject(box, nullptr, 0));
    ClearObjectCache();
  }
  std::mt19937 random(seed);
  // A writer maps its index after some thousand blocks written by calls,
  // a few dozen documents.
  const int before = view ? 500 : 1 + static_cast<int>(random() % 3);
  int up[2], down[2];
  if (pipe(up) != 0 || pipe(down) != 0) return {};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    close(up[0]);
    close(down[1]);
    Write(config, index, before, down[0], fdopen(up[1], "w"));
  }
  close(up[1]);
  close(down[0]);
  FILE* in = fdopen(up[0], "r");
  std::vector<Stored> handled;
  char line[512];
  auto readOne = [&]() {
    if (!std::fgets(line, sizeof line, in)) return false;
    int cut = 0, ok = 0, used = 0;
    if (std::sscanf(line, "%d %d %n", &cut, &ok, &used) < 2) return true;
    std::string words(line + used);
    if (!words.empty() && words.back() == '\n') words.pop_back();
    handled.push_back(Stored{cut != 0, ok != 0, words});
    return true;
  };
  int mapped = -1;
  while (std::fgets(line, sizeof line, in) && std::sscanf(line, "going %d", &mapped) != 1) {
  }
  EXPECT_EQ(mapped, view ? 1 : 0) << "whether the writer maps its index";
  // A document or a few more, then the cut, at any length past the header.
  const int more = static_cast<int>(random() % 4);
  while (static_cast<int>(handled.size()) < more && readOne()) {
  }
  const auto length = static_cast<long>(std::filesystem::file_size(index));
  const long to = 1024 + static_cast<long>(random() % static_cast<unsigned>(std::max(1L, length - 1024)));
  EXPECT_EQ(truncate(index.c_str(), to), 0);
  EXPECT_EQ(write(down[1], "c", 1), 1);
  while (readOne()) {
  }
  std::fclose(in);
  close(down[1]);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer failed: " << status;
  return handled;
}

TEST(LocalDatabaseCutBeneath, EveryDocumentBegunAfterAnotherProgramCutTheIndexIsRefusedInWordsThatSaySo) {
  const int trials = TrialsOfEachKind();
  for (const bool view : {false, true}) {
    int storedAfterCut = 0, refusedAfterCut = 0;
    std::set<std::string> told;
    for (int t = 0; t < trials; ++t) {
      SCOPED_TRACE(std::string(view ? "with the view" : "by calls") + ", trial " + std::to_string(t));
      const std::vector<Stored> handled = Trial(static_cast<unsigned>(1000 * view + t), view);
      int afterCut = 0;
      for (const Stored& s : handled) {
        if (!s.afterCut) continue;
        ++afterCut;
        if (s.ok) {
          ++storedAfterCut;
          continue;
        }
        ++refusedAfterCut;
        told.insert(s.words.substr(std::min(s.words.size(), s.words.find("could not"))));
        EXPECT_NE(s.words.find("the file is damaged or cut short"), std::string::npos) << s.words;
        EXPECT_EQ(s.words.find("system error"), std::string::npos) << s.words;
      }
      EXPECT_EQ(afterCut, 3);
    }
    EXPECT_EQ(storedAfterCut, 0) << "documents reported stored into an index cut short beneath the writer";
    std::printf("%s: %d trials, documents begun after the cut: %d stored, %d refused\n",
                view ? "with the view" : "by calls", trials, storedAfterCut, refusedAfterCut);
    for (const std::string& words : told) std::printf("  told: %s\n", words.c_str());
  }
}

}  // namespace
